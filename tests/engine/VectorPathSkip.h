#pragma once

namespace zelbo::test {

// Why a case that compares the AVX-512 kernels with the portable path skips:
// off x86 the kernels are not built at all, which is no fault of the CPU.
inline const char* NoVectorPathReason() {
#if defined(__x86_64__) || defined(__i386__)
    return "this CPU has no AVX-512 VBMI2";
#else
    return "the AVX-512 VBMI2 kernels are x86 code, not built for this architecture";
#endif
}

} // namespace zelbo::test
