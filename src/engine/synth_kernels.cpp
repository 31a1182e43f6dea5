#include "synth_kernels.h"

namespace tarnel::kernels {

const Table& avx2Table();

const Table& best() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 ? avx2Table() : generic();
}

}  // namespace tarnel::kernels
