// Built with -mavx2 -mfma; only reached when the processor has both.
#define KERNEL_NS avx2_fma
#include "conv_kernels.inc"

namespace tarnel::conv {

const Table& avx2Table() { return avx2_fma::TABLE; }

}  // namespace tarnel::conv
