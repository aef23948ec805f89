#pragma once

namespace zelbo {

// Whether this CPU runs the engine's AVX-512 kernels (F, BW, VBMI, VBMI2):
// byte permutes, compress and expand. Always false off x86.
bool CpuHasAvx512Vbmi2();

} // namespace zelbo
