#define KERNEL_NS generic_x86_64
#include "synth_kernels.inc"

namespace tarnel::kernels {

const Table& generic() { return generic_x86_64::TABLE; }

}  // namespace tarnel::kernels
