#pragma once

// The inner loops of the real-time convolution, with a vector version chosen at run time.
#include "fft.h"

namespace tarnel::conv {

// acc[i] = (keep ? acc[i] : 0) + sum over p < parts of x[p][i] * h[p][i], for i < n
// (complex, single precision; n a multiple of 8).
void cmacSum(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n, bool keep);

// The same when every x[p] is the spectrum of a real signal stored as bins 0 .. n/2 only
// (bin k above n/2 is the conjugate of bin n - k), for bins from .. to-1 (multiples of
// 256; n a multiple of 512).
void cmacSumHalfX(cfloat* acc, const cfloat* const* x, const cfloat* const* h, int32_t parts, int32_t n,
                  int32_t from, int32_t to, bool keep);

// Both channels of a 256-tap FIR at once: sum of taps[k] * newest[-k] for k < 256, where
// newest[0] is `current` (its slot in memory is not read).
void dot256(const float* tapsL, const float* tapsR, const float* newest, float current, float& outL, float& outR);

// The same for a run of outputs: outL[j] and outR[j] are the sums of taps[k] * x[j - k] for
// k < 256, j < m (m a multiple of 8); x[-255 .. -1] are the samples before the run.
void firBlock(const float* tapsL, const float* tapsR, const float* x, int32_t m, float* outL, float* outR);

// Bins from .. to-1 (at most half) of the spectrum of 2 * half real samples, from z, the
// transform of their pairs (even samples in the real parts, odd ones in the imaginary
// parts), and tw, the twiddles of the transform of 2 * half: with E and O the even and odd
// samples' spectra, bin k is E[k] + tw[k] O[k], E[k] = (z[k] + conj z[half-k]) / 2 and
// O[k] = (z[k] - conj z[half-k]) / 2i.
void unpackReal(const cfloat* z, int32_t half, const cfloat* tw, int32_t from, int32_t to, cfloat* out);

// The unscaled transform in place, forward or inverse.
void transform(const Fft& f, cfloat* x, bool inverse);

// The same for data already in bit-reversed order: the butterflies alone. Filling a
// buffer through the permutation saves the transform's own reordering pass.
void transformPermuted(const Fft& f, cfloat* x, bool inverse);
// The same transform in pieces that may run at different times: part p of `parts`
// (a power of two, at most n/4) runs the stages that stay within its contiguous n/parts
// entries; once every part has run, stageSpan runs the remaining stages, in pieces if
// need be. The result is bit for bit the one transformPermuted gives.
void transformPermutedPart(const Fft& f, cfloat* x, int32_t part, int32_t parts, bool inverse);
// Butterflies from .. to-1 (multiples of 4) of one of those remaining stages.
void stageSpan(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse);
// Entries from .. to-1 (even) of a real window of 2n samples as n pairs (even samples in
// the real parts), in bit-reversed order, for its transform over pairs: the window's
// halves are `first` and `second`, n samples each.
void loadPairsPermuted(const Fft& f, cfloat* x, const float* first, const float* second, int32_t from, int32_t to);
// x[rev[i]] = src[i], for i < n.
void copyPermuted(const Fft& f, cfloat* x, const cfloat* src);

}  // namespace tarnel::conv
