#include "fft.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "big_buffer.h"

namespace tarnel {

namespace {

struct Tables {
    BigVec<int32_t> rev;
    BigVec<cfloat> tw;
    std::vector<cfloat> stageTw;
};

std::shared_ptr<const Tables> makeTables(int32_t n, int32_t bits) {
    auto t = std::make_shared<Tables>();
    t->rev.assign(size_t(n), 0);
    // Reversing i is reversing i/2, shifted down one, with i's lowest bit on top.
    for (int32_t i = 1; i < n; ++i) t->rev[size_t(i)] = (t->rev[size_t(i >> 1)] >> 1) | ((i & 1) << (bits - 1));
    t->tw.resize(size_t(n / 2));
    // e^{-2 pi i k / n} as the product of a coarse and a fine turn, each from cos and
    // sin: one pair per 512 entries and 512 more instead of one per entry. The product
    // in double is within a few units of its last place, far below float's rounding.
    constexpr int32_t FINE = 512;
    std::vector<double> fineRe(size_t(std::min(FINE, n / 2))), fineIm(fineRe.size());
    for (size_t i = 0; i < fineRe.size(); ++i) {
        fineRe[i] = std::cos(2 * M_PI * double(i) / n);
        fineIm[i] = -std::sin(2 * M_PI * double(i) / n);
    }
    for (int32_t base = 0; base < n / 2; base += FINE) {
        const double cRe = std::cos(2 * M_PI * double(base) / n), cIm = -std::sin(2 * M_PI * double(base) / n);
        for (int32_t i = base; i < std::min(n / 2, base + FINE); ++i) {
            const double fRe = fineRe[size_t(i - base)], fIm = fineIm[size_t(i - base)];
            t->tw[size_t(i)] = cfloat(float(cRe * fRe - cIm * fIm), float(cRe * fIm + cIm * fRe));
        }
    }
    if (n > Fft::STAGE_TW_MAX) return t;
    t->stageTw.resize(n > 1 ? size_t(n - 1) : 0);
    for (int32_t s = 0; s < bits; ++s) {
        const int32_t half = 1 << s, stride = n >> (s + 1);
        for (int32_t k = 0; k < half; ++k) t->stageTw[size_t(half - 1 + k)] = t->tw[size_t(k) * size_t(stride)];
    }
    return t;
}

}  // namespace

void Fft::build(int32_t size) {
    n = size;
    bits = 0;
    while ((int64_t(1) << bits) < n) ++bits;
    // Kept for the life of the process: a host uses one or two rates, so a few sizes.
    static std::mutex mutex;
    static std::map<int32_t, std::shared_ptr<const Tables>> shared;
    std::shared_ptr<const Tables> t;
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::shared_ptr<const Tables>& slot = shared[size];
        if (!slot) slot = makeTables(n, bits);
        t = slot;
    }
    rev.p_ = t->rev.data();
    rev.n_ = t->rev.size();
    tw.p_ = t->tw.data();
    tw.n_ = t->tw.size();
    stageTw.p_ = t->stageTw.data();
    stageTw.n_ = t->stageTw.size();
    tables_ = std::move(t);
}

void reorder(const Fft& f, cfloat* x) {
    for (int32_t i = 0; i < f.n; ++i) {
        const int32_t r = f.rev[size_t(i)];
        if (r > i) std::swap(x[i], x[r]);
    }
}

namespace {

// The bits of an index: `edge` at the top and at the bottom (at most 5), the rest in the
// middle.
int32_t edgeBits(const Fft& f) { return f.bits >= 5 ? std::min(5, (f.bits - 5) / 2) : 0; }

int32_t reversed(int32_t v, int32_t bits) {
    int32_t r = 0;
    for (int32_t b = 0; b < bits; ++b) r |= ((v >> b) & 1) << (bits - 1 - b);
    return r;
}

}  // namespace

int32_t reorderGroups(const Fft& f) {
    const int32_t mid = f.bits - 2 * edgeBits(f);
    int32_t count = 0;
    for (int32_t b = 0; b < (1 << mid); ++b) count += reversed(b, mid) >= b;
    return count;
}

int32_t reorderScratch(const Fft& f) { return 2 << (2 * edgeBits(f)); }

void reorderTiled(const Fft& f, cfloat* x, int32_t from, int32_t to, cfloat* scratch) {
    const int32_t k = edgeBits(f), mid = f.bits - 2 * k, side = 1 << k, rowStride = 1 << (mid + k);
    int32_t revEdge[32];
    for (int32_t v = 0; v < side; ++v) revEdge[v] = reversed(v, k);
    // A tile is `side` rows (the top bits) of `side` consecutive entries (the bottom bits):
    // it is read and written a row at a time, and transposed in the scratch.
    auto load = [&](int32_t b, cfloat* tile) {
        for (int32_t a = 0; a < side; ++a) std::copy_n(x + a * rowStride + (b << k), side, tile + a * side);
    };
    // Entry (a, b, c) takes the entry at its reversed index (rev c, rev b, rev a).
    auto store = [&](int32_t b, const cfloat* partner) {
        for (int32_t a = 0; a < side; ++a) {
            cfloat* row = x + a * rowStride + (b << k);
            for (int32_t c = 0; c < side; ++c) row[c] = partner[revEdge[c] * side + revEdge[a]];
        }
    };
    cfloat* first = scratch;
    cfloat* second = scratch + side * side;
    int32_t group = -1;
    for (int32_t b = 0; b < (1 << mid); ++b) {
        const int32_t rb = reversed(b, mid);
        if (rb < b) continue;  // the pair of tiles is the lower one's
        if (++group < from) continue;
        if (group >= to) break;
        load(b, first);
        if (rb == b) {
            store(b, first);
            continue;
        }
        load(rb, second);
        store(b, second);
        store(rb, first);
    }
}

// Groups of four butterflies (from and to multiples of 4, stage >= 2), rounding exactly
// as the loop below does.
void butterfliesAvx(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse);

namespace {

void butterfliesOneByOne(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
    const int32_t half = 1 << stage;
    const int32_t stride = f.n >> (stage + 1);
    for (int32_t j = from; j < to; ++j) {
        const int32_t k = j & (half - 1);
        const int32_t a = (j >> stage) * 2 * half + k;
        cfloat w = f.tw[size_t(k) * size_t(stride)];
        if (inverse) w = std::conj(w);
        const cfloat t = cmul(x[a + half], w);
        const cfloat xa = x[a];
        x[a + half] = cfloat(xa.real() - t.real(), xa.imag() - t.imag());
        x[a] = cfloat(xa.real() + t.real(), xa.imag() + t.imag());
    }
}

}  // namespace

void butterflies(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (!avx2 || stage < 2) {
        butterfliesOneByOne(f, x, stage, from, to, inverse);
        return;
    }
    // From stage 2 on, four consecutive butterflies from a multiple of 4 lie in one block.
    const int32_t first = std::min(to, (from + 3) & ~3), last = std::max(first, to & ~3);
    butterfliesOneByOne(f, x, stage, from, first, inverse);
    butterfliesAvx(f, x, stage, first, last, inverse);
    butterfliesOneByOne(f, x, stage, last, to, inverse);
}

void transform(const Fft& f, cfloat* x, bool inverse) {
    reorder(f, x);
    if (f.n <= 1) return;
    for (int32_t s = 0; s < f.bits; ++s) butterflies(f, x, s, 0, f.n / 2, inverse);
}

}  // namespace tarnel
