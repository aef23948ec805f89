#include "engine/Keystream.h"
#include "engine/LargeBlock.h"
#include "engine/MakeTable.h"
#include "engine/Pool.h"
#include "engine/RandomSource.h"
#include "engine/TableStream.h"

#include "bench/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// The engine's "every core": as many threads as the system reports processors
// (on Linux all online ones, whatever the affinity; under wine the affinity).
unsigned Cores() {
    return std::max(1u, std::thread::hardware_concurrency());
}

// threads 0: every core.
void RunMakeTable(benchmark::State& state, const TTableRequest& request, unsigned threads) {
    const std::string pool = BuildPool(request);
    TRandomSource random;
    std::size_t size = 0;
    for (auto _ : state) {
        const TTableText text = MakeTable(request, pool, random, threads);
        benchmark::DoNotOptimize(text.Data());
        size = text.Size();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
    state.counters["threads"] = threads == 0 ? Cores() : threads;
}

TTableRequest BlankEvery5Request() {
    TTableRequest request = FullPoolRequest();
    request.ColSpaceOn = true;
    request.ColSpaceText = std::to_string(5);
    return request;
}

void BM_MakeTable(benchmark::State& state) {
    RunMakeTable(state, FullPoolRequest(), 1);
}

void BM_MakeTableAllCores(benchmark::State& state) {
    RunMakeTable(state, FullPoolRequest(), 0);
}

void BM_MakeTableBlankEvery5AllCores(benchmark::State& state) {
    RunMakeTable(state, BlankEvery5Request(), 0);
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
    for (auto _ : state) {
        std::unique_ptr<char[]> buffer(new char[kTableBytes]);
        bench::AdviseHugePages(buffer.get(), kTableBytes);
        std::memset(buffer.get(), 'x', kTableBytes);
        benchmark::DoNotOptimize(buffer.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTableBytes));
}

// A fresh block from the table's own allocator, each core memsetting its
// share: the bound on MakeTable on every core.
void BM_MemsetFreshAllocationAllCores(benchmark::State& state) {
    const unsigned threads = Cores();
    for (auto _ : state) {
        TLargeBytes block = AllocateLargeBytes(kTableBytes);
        {
            std::vector<std::jthread> workers;
            for (unsigned t = 0; t < threads; ++t) {
                const std::size_t begin = kTableBytes * t / threads;
                const std::size_t end = kTableBytes * (t + 1) / threads;
                workers.emplace_back(
                    [&block, begin, end] { std::memset(block.get() + begin, 'x', end - begin); });
            }
        }
        benchmark::DoNotOptimize(block.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kTableBytes));
    state.counters["threads"] = threads;
}

// 10 GB streamed to a sink that drops it. Run it in a process of its own:
// peak_rss_mib is the whole process's peak.
void BM_StreamTenGigabytes(benchmark::State& state) {
    TTableRequest request = FullPoolRequest();
    request.RowsText = std::to_string(100'000'000);
    const std::string pool = BuildPool(request);
    TRandomSource random;
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        StreamTable(request, pool, random, {}, [&](std::string_view chunk) {
            benchmark::DoNotOptimize(chunk.data());
            bytes += chunk.size();
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["peak_rss_mib"] = bench::PeakResidentMiB();
}

} // namespace

// The CSV output has columns only for the counters of the first benchmark it
// reports, and aborts on any other: bench/engine.sh runs the stream alone and
// then the rest, led by BM_MakeTable with its threads counter.
BENCHMARK(BM_StreamTenGigabytes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MakeTable)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTableAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTableBlankEvery5AllCores)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawIntoMappedBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Keystream)->UseRealTime();
BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemsetFreshAllocation)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemsetFreshAllocationAllCores)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
