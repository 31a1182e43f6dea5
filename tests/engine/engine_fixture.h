#pragma once

// Engines built for tests with an impulse response of the test's own choosing.
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "partitioner.h"
#include "reverb.h"

namespace enginetest {

// An engine for `hostRate` whose IR sample k is (left(k), right(k)) in both sets.
inline std::unique_ptr<tarnel::Reverb> engineWithIR(double hostRate, const std::function<float(int)>& left,
                                                    const std::function<float(int)>& right, double decay = 2.0) {
    auto e = std::make_unique<tarnel::Reverb>();
    e->configure(hostRate);
    std::vector<float> l(size_t(e->irLen)), r(size_t(e->irLen));
    for (size_t k = 0; k < l.size(); ++k) {
        l[k] = left(int(k));
        r[k] = right(int(k));
    }
    e->installFirst(l, r, decay);
    return e;
}

// A unit impulse in both channels: the wet path passes its input through.
inline std::unique_ptr<tarnel::Reverb> passThroughEngine(double hostRate) {
    auto e = engineWithIR(hostRate, [](int k) { return k == 0 ? 1.0f : 0.0f; },
                          [](int k) { return k == 0 ? 1.0f : 0.0f; });
    e->bassCoef = 1.0;  // with a pole at 1 the high-pass is the identity
    return e;
}

// A partitioned set of the engine's length whose sample k is (left(k), right(k)).
inline tarnel::IRSetPtr setWithIR(const tarnel::Reverb& e, const std::function<float(int)>& left,
                                  const std::function<float(int)>& right) {
    std::vector<float> l(size_t(e.irLen)), r(size_t(e.irLen));
    for (size_t k = 0; k < l.size(); ++k) {
        l[k] = left(int(k));
        r[k] = right(int(k));
    }
    return tarnel::partitionResponse(l.data(), r.data(), e.irLen);
}

inline std::vector<float> noise(size_t n, unsigned seed, float amplitude = 1.0f) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> d(-amplitude, amplitude);
    std::vector<float> v(n);
    for (float& x : v) x = d(gen);
    return v;
}

}  // namespace enginetest
