#include "wet_tone.h"

#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

constexpr double BUTTERWORTH_DAMPING = 1.4142135623730951;  // 1 / Q, Q = 1 / sqrt 2
constexpr double GLIDE_SECONDS = 0.02, RMS_SECONDS = 0.01, ATTACK_SECONDS = 0.01;

double perBlock(double seconds, double rate) { return 1 - std::exp(-WetTone::CONTROL_FRAMES / (seconds * rate)); }

// One glide step; a control within a hair of its target lands on it, so that a neutral
// target is reached exactly.
double glide(double now, double target, double k, double hair) {
    const double next = now + (target - now) * k;
    return std::fabs(target - next) < hair ? target : next;
}

// The same for a frequency, in octaves.
double glideHz(double now, double target, double k) {
    const double octaves = glide(std::log2(now), std::log2(std::max(target, 1.0)), k, 1e-9);
    return std::fabs(octaves - std::log2(std::max(target, 1.0))) < 1e-9 ? target : std::exp2(octaves);
}

}  // namespace

// The trapezoidal state-variable filter (A. Zavalishin, The Art of VA Filter Design, 2012,
// ch. 4): g = tan(pi fc / fs), k = 1 / Q.
void WetTone::Svf::tune(double gain) {
    g = gain;
    a1 = 1 / (1 + g * (g + BUTTERWORTH_DAMPING));
    a2 = g * a1;
    a3 = g * a2;
}

void WetTone::Svf::step(int c, double x, double& low, double& high) {
    const double v3 = x - s2[c];
    const double v1 = a1 * s1[c] + a2 * v3;
    const double v2 = s2[c] + a2 * s1[c] + a3 * v3;
    s1[c] = 2 * v1 - s1[c];
    s2[c] = 2 * v2 - s2[c];
    low = v2;
    high = x - BUTTERWORTH_DAMPING * v1 - v2;
}

void WetTone::cut(Svf& f, bool highPass, double share, double& l, double& r) {
    double low, high;
    f.step(0, l, low, high);
    l += share * ((highPass ? high : low) - l);
    f.step(1, r, low, high);
    r += share * ((highPass ? high : low) - r);
}

void WetTone::configure(double rate, const WetToneSettings& settings) {
    rate_ = rate;
    glide_ = perBlock(GLIDE_SECONDS, rate);
    envelope_ = 1 - std::exp(-1 / (RMS_SECONDS * rate));
    attack_ = perBlock(ATTACK_SECONDS, rate);
    now_ = settings;
    duckGain_ = duckNext_ = 1;
    duckStep_ = 0;
    lowOn_ = highOn_ = false;
    side_ = sideGain_ = Ramp{1, 0, 1};
    lowShare_ = highShare_ = Ramp{};
    clear();
    control(settings);
    for (Ramp* ramp : {&lowShare_, &highShare_, &side_, &sideGain_}) ramp->land();
}

void WetTone::jump(const WetToneSettings& settings) {
    if (phase_ != 0) return;  // within a control block: the glide goes on
    now_ = settings;
    duckGain_ = duckNext_ = 1;
    duckStep_ = 0;
    control(settings);
    for (Ramp* ramp : {&lowShare_, &highShare_, &side_, &sideGain_}) ramp->land();
}

void WetTone::clear() {
    lowCut_ = Svf{};
    highCut_ = Svf{};
    meanSquare_ = 0;
    phase_ = 0;
}

bool WetTone::settledNeutral(const WetToneSettings& t) const {
    return t.lowCutHz <= LOW_CUT_OFF && t.highCutHz >= HIGH_CUT_OFF && t.widthPercent == WIDTH_NEUTRAL &&
           !(t.duckDb > 0) && now_.lowCutHz <= LOW_CUT_OFF && now_.highCutHz >= HIGH_CUT_OFF &&
           now_.widthPercent == WIDTH_NEUTRAL && !(now_.duckDb > 0) && duckGain_ == 1 && duckStep_ == 0 &&
           lowShare_.at == 0 && highShare_.at == 0 && side_.at == 1 && side_.step == 0;
}

void WetTone::control(const WetToneSettings& target) {
    // The frequencies glide in octaves, the rest in their own units.
    now_.lowCutHz = glideHz(now_.lowCutHz, target.lowCutHz, glide_);
    now_.highCutHz = glideHz(now_.highCutHz, target.highCutHz, glide_);
    now_.widthPercent = glide(now_.widthPercent, target.widthPercent, glide_, 1e-9);
    now_.duckDb = glide(now_.duckDb, target.duckDb, glide_, 1e-9);
    now_.duckThresholdDb = target.duckThresholdDb;
    now_.duckReleaseMs = target.duckReleaseMs;

    const double nyquistSafe = 0.45 * rate_;
    const bool lowWasOn = lowOn_, highWasOn = highOn_;
    lowOn_ = now_.lowCutHz > LOW_CUT_OFF || lowShare_.at > 0;
    if (lowOn_ && !lowWasOn) lowCut_ = Svf{};
    if (lowOn_) lowCut_.tune(std::tan(M_PI * std::min(std::max(now_.lowCutHz, LOW_CUT_OFF), nyquistSafe) / rate_));
    lowShare_.to(std::min(1.0, std::log2(std::max(now_.lowCutHz, LOW_CUT_OFF) / LOW_CUT_OFF) * 4));
    // The share follows the setting; at rates whose Nyquist frequency lies near or below
    // the cut the filter sits at its highest safe corner.
    highOn_ = now_.highCutHz < HIGH_CUT_OFF || highShare_.at > 0;
    if (highOn_ && !highWasOn) highCut_ = Svf{};
    if (highOn_) highCut_.tune(std::tan(M_PI * std::min(now_.highCutHz, nyquistSafe) / rate_));
    highShare_.to(std::min(1.0, std::log2(HIGH_CUT_OFF / std::min(now_.highCutHz, HIGH_CUT_OFF)) * 4));
    const double side = now_.widthPercent / 100;
    side_.to(side);
    // Wider than the pickups: the side grows and both shrink so that uncorrelated channels
    // keep their power.
    sideGain_.to(side > 1 ? std::sqrt(2 / (1 + side * side)) : 1.0);

    // The reduction the dry input's level asks for, reached with the attack or the release.
    const double levelDb = 10 * std::log10(meanSquare_ + 1e-30);
    const double reduction = now_.duckDb > 0 ? std::min(now_.duckDb, std::max(0.0, levelDb - now_.duckThresholdDb)) : 0.0;
    const double wanted = std::pow(10.0, -reduction / 20);
    const double k = wanted < duckGain_ ? attack_ : perBlock(std::max(now_.duckReleaseMs, 1.0) * 0.001, rate_);
    const double next = std::fabs(wanted - duckGain_) < 1e-7 ? wanted : duckGain_ + (wanted - duckGain_) * k;
    duckNext_ = next;
    duckStep_ = (next - duckGain_) / CONTROL_FRAMES;
}

void WetTone::process(double* wetL, double* wetR, const float* dryL, const float* dryR, int32_t n,
                      const WetToneSettings& target) {
    if (phase_ == 0 && settledNeutral(target)) {
        // Nothing to do but follow the dry level, in whole control blocks.
        for (int32_t i = 0; i < n; ++i) {
            const double d = 0.5 * (double(dryL[i]) + double(dryR[i]));
            meanSquare_ += (d * d - meanSquare_) * envelope_;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (phase_ == 0) control(target);
        const double d = 0.5 * (double(dryL[i]) + double(dryR[i]));
        meanSquare_ += (d * d - meanSquare_) * envelope_;
        double l = wetL[i], r = wetR[i];
        if (lowOn_) cut(lowCut_, true, lowShare_.now(phase_), l, r);
        if (highOn_) cut(highCut_, false, highShare_.now(phase_), l, r);
        const double sideNow = side_.now(phase_);
        if (sideNow != 1 || side_.step != 0) {
            const double g = sideGain_.now(phase_);
            const double mid = 0.5 * (l + r), side = 0.5 * (l - r) * sideNow;
            l = (mid + side) * g;
            r = (mid - side) * g;
        }
        const double gain = duckGain_ + duckStep_ * phase_;
        wetL[i] = l * gain;
        wetR[i] = r * gain;
        if (++phase_ == CONTROL_FRAMES) {
            phase_ = 0;
            duckGain_ = duckNext_;
            duckStep_ = 0;
            for (Ramp* ramp : {&lowShare_, &highShare_, &side_, &sideGain_}) ramp->land();
        }
    }
}

}  // namespace tarnel
