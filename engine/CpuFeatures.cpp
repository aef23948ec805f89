/*
 * Asks the CPU on the first call whether it has all four AVX-512 extensions and remembers the
 * answer.
 */
#include "engine/CpuFeatures.h"

namespace zelbo {

bool CpuHasAvx512Vbmi2() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool has =
        __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2");
    return has;
#else
    return false;
#endif
}

} // namespace zelbo
