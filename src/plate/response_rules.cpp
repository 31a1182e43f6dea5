#include "response_rules.h"

#include <algorithm>
#include <cmath>

#include "loss.h"

namespace tarnel::response {

double slowestBandDecay(const Plate& p, double decay) {
    const double damper = loss::damperFor(p, decay);
    double slowest = 0;
    for (double f : BANDS_HZ) slowest = std::max(slowest, loss::LN_1E6 / loss::rateAt(p, damper, f));
    return slowest;
}

Length length(const Plate& p, double decay) {
    const double ratio = slowestBandDecay(p, decay) / slowestBandDecay(Plate{}, decay);
    const double wanted = CLASSIC_SECONDS * (ratio > 1 ? ratio : 1.0);
    return {std::min(wanted, MAX_SECONDS), wanted > MAX_SECONDS};
}

double heardDecay(const Plate& p, double decay) { return loss::decayAt500(p, decay); }

namespace {

// |b0 + b1 z^-1 + b2 z^-2|^2 / |1 + a1 z^-1 + a2 z^-2|^2 on the unit circle at w.
double biquadPower(const double b[3], const double a[2], double w) {
    const double c1 = std::cos(w), c2 = std::cos(2 * w);
    const double num = b[0] * b[0] + b[1] * b[1] + b[2] * b[2] + 2 * (b[0] * b[1] + b[1] * b[2]) * c1 + 2 * b[0] * b[2] * c2;
    const double den = 1 + a[0] * a[0] + a[1] * a[1] + 2 * (a[0] + a[0] * a[1]) * c1 + 2 * a[1] * c2;
    return num / den;
}

// A response's modal energy and its K-weighted loudness of pink noise, in one unit.
struct Modal {
    double energy = 0, loudness = 0;
};

Modal modal(const Plate& p, const std::vector<Mode>& modes, double damper, double rate, double seconds) {
    Modal m;
    const double heldFor = seconds * 15 / 16;  // the fade over the last eighth, as a cut at its middle
    for (const Mode& mode : modes) {
        const double f = mode.freq;
        if (!(f > 0) || f >= rate / 2) continue;
        const double x = loss::rate(p, damper, f, mode.lossRatio);
        const double e = 0.5 * (double(mode.left) * mode.left + double(mode.right) * mode.right) *
                         (1 - std::exp(-x * heldFor)) / x;
        m.energy += e;
        m.loudness += e * kWeighting2(f) / f;
    }
    return m;
}

}  // namespace

// ITU-R BS.1770-4: a high shelf (the head's effect) and a high-pass (the revised
// low-frequency B curve), coefficients for 48 kHz.
double kWeighting2(double f) {
    static const double SHELF_B[3] = {1.53512485958697, -2.69169618940638, 1.19839281085285};
    static const double SHELF_A[2] = {-1.69065929318241, 0.73248077421585};
    static const double HIGHPASS_B[3] = {1.0, -2.0, 1.0};
    static const double HIGHPASS_A[2] = {-1.99004745483398, 0.99007225036621};
    const double w = 2 * M_PI * std::min(f, 24000.0) / 48000;
    return biquadPower(SHELF_B, SHELF_A, w) * biquadPower(HIGHPASS_B, HIGHPASS_A, w);
}

double loudnessFactor(const Plate& p, const std::vector<Mode>& modes, double damper, double decay, double rate,
                      double seconds) {
    if (samePlate(p, Plate{})) return 1.0;
    const Plate classic;
    const Modal c = modal(classic, *sharedModes(classic, rate / 2), loss::damperFor(classic, decay), rate, CLASSIC_SECONDS);
    const Modal d = modal(p, modes, damper, rate, seconds);
    if (!(c.energy > 0) || !(d.energy > 0) || !(d.loudness > 0)) return 1.0;
    return (c.loudness / c.energy) / (d.loudness / d.energy);
}

double pickupCorrelation(const Plate& p, const std::vector<Mode>& modes, double damper) {
    double lr = 0, ll = 0, rr = 0;
    for (const Mode& mode : modes) {
        const double w = 1 / loss::rate(p, damper, mode.freq, mode.lossRatio);
        lr += w * mode.left * mode.right;
        ll += w * mode.left * mode.left;
        rr += w * mode.right * mode.right;
    }
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

}  // namespace tarnel::response
