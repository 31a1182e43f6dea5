// Building the engine for a host rate at activation.
#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

#include "loss.h"
#include "partitioner.h"
#include "response_cache.h"
#include "reverb.h"

namespace tarnel {

namespace {

// I0 as the sum of its first 39 even terms.
double besselI0(double x) {
    double sum = 1, term = 1;
    for (int j = 2; j <= 78; j += 2) {
        term *= (x / j) * (x / j);
        sum += term;
    }
    return sum;
}

}  // namespace

// A Kaiser-windowed sinc low-pass for 90 dB stop-band attenuation, cut off at the
// engine's Nyquist frequency, shared by the decimator and the interpolator.
void Reverb::designFilter(int32_t m) {
    const double tw = rate - 36000 > 2000 ? rate - 36000 : 2000;
    const double x = 14.357078426905355 * tw / hostRate;
    const int32_t t = int32_t(std::ceil(82.05 / x));
    firTaps = (t + m) / m;
    firLen = m * firTaps;
    const double q = rate / hostRate;
    fir.assign(size_t(firLen), 0.0);
    double sum = 0;
    for (int32_t i = 0; i < firLen; ++i) {
        const double u = i - 0.5 * (firLen - 1);
        const double v = 1 - (2 * u / (firLen - 1)) * (2 * u / (firLen - 1));
        const double beta = v > 0 ? 8.95926 * std::sqrt(v) : 0;
        const double window = besselI0(beta) / 1052.390936776177;
        const double arg = M_PI * u * q;
        fir[size_t(i)] = std::fabs(u * q) < 1e-12 ? window * q : window * q * std::sin(arg) / arg;
        sum += fir[size_t(i)];
    }
    for (double& c : fir) c /= sum;
    decimHist.assign(size_t(2 * firLen), 0.0);
    interpHistL.assign(size_t(2 * firTaps), 0.0);
    interpHistR.assign(size_t(2 * firTaps), 0.0);
    decimPos = interpPos = 0;
}

namespace {

// The decimation factor for a host rate: 1 up to 88 kHz, at most 16.
int32_t decimationFor(double hostRate) { return hostRate / 44000 >= 16 ? 16 : std::max(1, int32_t(hostRate / 44000)); }

}  // namespace

double Reverb::engineRate(double hostRate) {
    const int32_t m = decimationFor(hostRate);
    return m == 1 ? hostRate : m == 16 ? hostRate * 0.0625 : hostRate / m;
}

void Reverb::configure(double sampleRate, double seconds, double preDelaySeconds) {
    mixNow = gainNow = -1;
    hostRate = sampleRate;
    tiltGain = tiltNow = 1;
    tiltSeen = 0;
    outputSeen = NAN;
    glideCoef = 1 - std::exp(-1 / (0.02 * sampleRate));
    tiltCoef = 1 - std::exp(-2 * M_PI * TILT_CORNER_HZ / sampleRate);

    const int32_t m = decimationFor(hostRate);
    rate = engineRate(hostRate);
    if (m == 1) {
        factor = interpFactor = 1;
        firTaps = firLen = 0;
        fir.clear();
        decimHist.clear();
        interpHistL.clear();
        interpHistR.clear();
    } else {
        factor = interpFactor = m;
        designFilter(m);
    }
    phase = 0;
    std::fill(upL, upL + 16, 0.0);
    std::fill(upR, upR + 16, 0.0);

    irLen = responseLength(rate, seconds);
    const int32_t len = irLen;

    shortFft.build(SHORT_FFT);
    shortHalfFft.build(SHORT_BLOCK);
    directHist.assign(2 * DIRECT_TAPS, 0.0f);
    shortIn.assign(SHORT_FFT, 0.0f);
    shortFdl.assign(size_t(SHORT_PARTS) * SHORT_FDL_BINS, cfloat(0, 0));
    for (int s = 0; s < 2; ++s) {
        shortAcc[s].assign(SHORT_FFT, cfloat(0, 0));
        for (int c = 0; c < 2; ++c) shortOut[s][c].assign(SHORT_BLOCK, 0.0f);
    }
    shortWork.assign(SHORT_FFT, cfloat(0, 0));
    tailTiers = 0;
    while (tailTiers < TAIL_TIERS && tailPartitions(tailTiers, len) > 0) {
        tails[tailTiers].configure(tailTiers, len);
        ++tailTiers;
    }
    directPos = blockPos = cycleStep = shortFdlPos = 0;

    // At least one sample, so that a crossfade at an absurdly low rate still ends.
    sw.reset(std::max<int32_t>(1, int32_t(std::lround(0.1 * rate))));
    preDelayLine.assign(size_t(std::floor(preDelaySeconds * rate)) + 4, 0.0f);
    tone.configure(sampleRate);
    preDelayPos = 0;
    preDelayNow = preDelayTarget = 0;
    bassY[0] = bassY[1] = bassX[0] = bassX[1] = 0;
    historySilent = true;
}

double Reverb::plateDecay(double decay) {
    const double x = (decay - 1) / 2.8;
    return !std::isfinite(x) ? 2.4 : x <= 0 ? 1.0 : x >= 1 ? 3.8 : 1 + 2.8 * x;
}

void Reverb::synthesiseFirst(double decay, int threads, const Plate& plate) {
    const double g = plateDecay(decay);
    install(ResponseCache::shared().get(rate, plate, g, {threads}), g, plate);
}

void Reverb::configureAndSynthesise(double sampleRate, double decay, int threads, const Plate& plate, double seconds,
                                    double preDelaySeconds) {
    const double g = plateDecay(decay);
    std::exception_ptr failed;
    std::thread buffers([&] {
        try {
            configure(sampleRate, seconds, preDelaySeconds);
        } catch (...) {
            failed = std::current_exception();
        }
    });
    IRSetPtr set;
    try {
        set = ResponseCache::shared().get(engineRate(sampleRate), plate, g, {threads});
    } catch (...) {
        buffers.join();
        throw;
    }
    buffers.join();
    if (failed) std::rethrow_exception(failed);
    install(std::move(set), g, plate);
}

void Reverb::installFirst(const std::vector<float>& left, const std::vector<float>& right, double decay) {
    // Samples missing at the end count as silence; samples past irLen are not heard.
    std::vector<float> l(left), r(right);
    l.resize(size_t(irLen), 0.0f);
    r.resize(size_t(irLen), 0.0f);
    install(partitionResponse(l.data(), r.data(), irLen), decay);
}

void Reverb::install(IRSetPtr set, double decay, const Plate& plate) {
    sw.installBoth(std::move(set), {decay, plate});
    bassStep = 0;
    bassCoef = bassCutCoef(0, rate);
}

bool Reverb::fits(const IRSet& set) const {
    if (!holds(set)) return false;
    for (int t = 0; t < TAIL_TIERS; ++t)
        if (set.tailCount[t] != tailPartitions(t, irLen)) return false;
    return true;
}

double Reverb::responseSeconds() const {
    int32_t len = 0;
    for (int s = 0; s < 2; ++s)
        if (sw.sets[s] && sw.isPrepared(s)) len = std::max(len, sw.sets[s]->len);
    return len / rate;
}

bool Reverb::holds(const IRSet& set) const {
    // Any length up to the engine's: the tiers run the partitions a set has.
    for (int t = 0; t < TAIL_TIERS; ++t)
        if (set.tailCount[t] > tailPartitions(t, irLen) ||
            set.tailSpec[t].size() != size_t(set.tailCount[t]) * size_t(2 * TAIL_BLOCK[t]))
            return false;
    return set.directL.size() == size_t(DIRECT_TAPS) && set.directR.size() == size_t(DIRECT_TAPS) &&
           set.shortSpec.size() == size_t(SHORT_PARTS) * SHORT_FFT;
}

}  // namespace tarnel
