// Built with -mavx2 -mfma; only reached when the processor has both.
#define KERNEL_NS avx2_fma
#include "synth_kernels.inc"

namespace tarnel::kernels {

const Table& avx2Table() { return avx2_fma::TABLE; }

}  // namespace tarnel::kernels
