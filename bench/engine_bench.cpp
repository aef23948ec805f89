#include "engine/Keystream.h"
#include "engine/MakeTable.h"
#include "engine/Pool.h"
#include "engine/RandomSource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <sys/mman.h>

namespace {

using namespace zelbo;

constexpr std::int64_t kRows = 1'000'000;
constexpr std::int64_t kCols = 100;

TTableRequest FullPoolRequest() {
    TTableRequest request;
    request.UseDigits = request.UseUpper = request.UseLower = true;
    request.Symbols.fill(true);
    request.ColsText = std::to_string(kCols);
    request.RowsText = std::to_string(kRows);
    return request;
}

void RunMakeTable(benchmark::State& state, const TTableRequest& request) {
    const std::string pool = BuildPool(request);
    TRandomSource random;
    std::size_t size = 0;
    for (auto _ : state) {
        const TTableText text = MakeTable(request, pool, random);
        benchmark::DoNotOptimize(text.Data());
        size = text.Size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

void BM_MakeTable(benchmark::State& state) {
    RunMakeTable(state, FullPoolRequest());
}

void BM_MakeTableBlankEvery5(benchmark::State& state) {
    TTableRequest request = FullPoolRequest();
    request.ColSpaceOn = true;
    request.ColSpaceText = std::to_string(5);
    RunMakeTable(state, request);
}

// The table without separators has this many bytes.
constexpr std::size_t kTableBytes = kRows * kCols + 2 * (kRows - 1);

// The generator alone, into a buffer whose pages are already mapped.
void BM_DrawIntoMappedBuffer(benchmark::State& state) {
    const std::string pool = BuildPool(FullPoolRequest());
    TRandomSource random;
    std::unique_ptr<char[]> buffer(new char[kTableBytes]);
    std::memset(buffer.get(), 1, kTableBytes);
    for (auto _ : state) {
        random.Draw(pool, buffer.get(), kTableBytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTableBytes));
}

// The cipher alone: the bound on any generator that spends a byte per character.
void BM_Keystream(benchmark::State& state) {
    TKeystream stream;
    std::array<std::uint8_t, TKeystream::kKeySize> key{};
    stream.Rekey(key);
    std::array<std::uint8_t, 32 * 1024> buffer;
    for (auto _ : state) {
        stream.Fill(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}

void BM_Memset(benchmark::State& state) {
    std::unique_ptr<char[]> buffer(new char[kTableBytes]);
    std::memset(buffer.get(), 1, kTableBytes);
    for (auto _ : state) {
        std::memset(buffer.get(), 'x', kTableBytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTableBytes));
}

// memset into a fresh allocation with the same huge-page advice as MakeTable,
// so that both pay the same page faults.
void BM_MemsetFreshAllocation(benchmark::State& state) {
    constexpr std::uintptr_t kPage = 4096;
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[kTableBytes]);
        const auto address = reinterpret_cast<std::uintptr_t>(buffer.get());
        const auto begin = (address + kPage - 1) & ~(kPage - 1);
        const auto end = (address + kTableBytes) & ~(kPage - 1);
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
        std::memset(buffer.get(), 'x', kTableBytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTableBytes));
}

} // namespace

BENCHMARK(BM_MakeTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTableBlankEvery5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawIntoMappedBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Keystream)->UseRealTime();
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemsetFreshAllocation)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
