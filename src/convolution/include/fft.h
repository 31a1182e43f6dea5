#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tarnel {

using cfloat = std::complex<float>;

// A read-only view of a table that every transform of one size shares.
template <class T>
class TableView {
public:
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    const T& operator[](size_t i) const { return p_[i]; }
    const T* data() const { return p_; }

private:
    friend struct Fft;
    const T* p_ = nullptr;
    size_t n_ = 0;
};

// The tables of one radix-2 transform size. They are built once per size and process
// and shared by every transform of that size (the synthesis's are megabytes).
struct Fft {
    int32_t n = 0;
    int32_t bits = 0;
    TableView<int32_t> rev;  // i with its lowest `bits` bits reversed
    TableView<cfloat> tw;    // e^(-2 pi i k / n), k < n/2
    // The same twiddles laid out stage by stage for the real-time transforms' vector code:
    // stage s (half = 2^s) holds tw[k * n / 2^(s+1)] for k < half, starting at entry
    // half - 1. Left empty for the synthesis's large transform, which runs in slices.
    TableView<cfloat> stageTw;
    static constexpr int32_t STAGE_TW_MAX = 65536;

    // Takes (building them if no transform has yet) the tables for a power of two n >= 1.
    void build(int32_t size);

private:
    std::shared_ptr<const void> tables_;  // keeps the shared tables alive
};

// Complex float product written out, so that it never goes through a library call.
inline cfloat cmul(cfloat a, cfloat b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The bit-reversal permutation of x (n entries), in place.
void reorder(const Fft& f, cfloat* x);

// The same permutation in tiles that stay in the first-level cache: with the index's bits
// split into a top, a middle and a bottom part, the entries of one middle value form a
// tile that trades places with the tile of the reversed middle value. Pairs of tiles
// from .. to-1 of reorderGroups(f) of them; any ranges, in any order or side by side.
// The tiles pass through `scratch`, of reorderScratch(f) entries.
int32_t reorderGroups(const Fft& f);
int32_t reorderScratch(const Fft& f);
void reorderTiled(const Fft& f, cfloat* x, int32_t from, int32_t to, cfloat* scratch);

// Butterflies j = from .. to-1 of stage `stage` (of n/2), forward or inverse. The
// butterflies of one stage are independent, so a stage may be run in chunks.
void butterflies(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse);

// The whole unscaled transform in place: X[k] = sum x[j] e^(-+2 pi i jk/n).
void transform(const Fft& f, cfloat* x, bool inverse);

}  // namespace tarnel
