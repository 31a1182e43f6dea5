#include "conv_kernels.h"

namespace tarnel::conv {

void cmac(cfloat* acc, const cfloat* x, const cfloat* h, int32_t n) {
    for (int32_t i = 0; i < n; ++i) acc[i] += cmul(x[i], h[i]);
}

void dot256(const float* tapsL, const float* tapsR, const float* newest, float& outL, float& outR) {
    float l = 0, r = 0;
    for (int k = 0; k < 256; ++k) {
        l += tapsL[k] * newest[-k];
        r += tapsR[k] * newest[-k];
    }
    outL = l;
    outR = r;
}

void transform(const Fft& f, cfloat* x, bool inverse) { tarnel::transform(f, x, inverse); }

}  // namespace tarnel::conv
