#include "fft.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <utility>

#include "big_buffer.h"
#include "parallel.h"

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
    // The synthesis's tables take a while: shared out over the machine's threads.
    const int32_t chunk = 32768, chunks = (n / 2 + chunk - 1) / chunk;
    runTasks(n / 2 > chunk ? machineThreads() : 1, chunks, [&](int c) {
        for (int32_t i = c * chunk; i < std::min(n / 2, (c + 1) * chunk); ++i) {
            const double a = 2 * M_PI * i / n;
            t->tw[size_t(i)] = cfloat(float(std::cos(a)), float(-std::sin(a)));
        }
    });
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

void reorder(const Fft& f, cfloat* x) { reorder(f, x, 0, f.n); }

void reorder(const Fft& f, cfloat* x, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
        const int32_t r = f.rev[size_t(i)];
        if (r > i) std::swap(x[i], x[r]);
    }
}

void butterflies(const Fft& f, cfloat* x, int32_t stage, int32_t from, int32_t to, bool inverse) {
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

void transform(const Fft& f, cfloat* x, bool inverse) {
    reorder(f, x);
    if (f.n <= 1) return;
    for (int32_t s = 0; s < f.bits; ++s) butterflies(f, x, s, 0, f.n / 2, inverse);
}

}  // namespace tarnel
