#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace tarnel {

using cfloat = std::complex<float>;

// The tables of one radix-2 transform size.
struct Fft {
    int32_t n = 0;
    int32_t bits = 0;
    std::vector<int32_t> rev;  // i with its lowest `bits` bits reversed
    std::vector<cfloat> tw;    // e^(-2 pi i k / n), k < n/2
    // The same twiddles laid out stage by stage for the real-time transforms' vector code:
    // stage s (half = 2^s) holds tw[k * n / 2^(s+1)] for k < half, starting at entry
    // half - 1. Left empty for the synthesis's large transform, which runs in slices.
    std::vector<cfloat> stageTw;
    static constexpr int32_t STAGE_TW_MAX = 65536;

    // Builds the tables for a power of two n >= 1.
    void build(int32_t size);
};

// Complex float product written out, so that it never goes through a library call.
inline cfloat cmul(cfloat a, cfloat b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The bit-reversal permutation of x (n entries), in place.
void reorder(const Fft& f, cfloat* x);

// Butterflies j = from .. to-1 of stage `stage` (of n/2), forward or inverse. The
// butterflies of one stage are independent, so a stage may be run in chunks.
void butterflies(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse);

// The whole unscaled transform in place: X[k] = sum x[j] e^(-+2 pi i jk/n).
void transform(const Fft& f, cfloat* x, bool inverse);

}  // namespace tarnel
