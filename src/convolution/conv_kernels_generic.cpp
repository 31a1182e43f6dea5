#define KERNEL_NS generic_x86_64
#include "conv_kernels.inc"

namespace tarnel::conv {

const Table& generic() { return generic_x86_64::TABLE; }

}  // namespace tarnel::conv
