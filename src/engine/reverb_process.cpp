// Block processing: the audio thread's share of a decay change, the parameter targets,
// and the samples with their rate conversion, mix and gain.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "reverb.h"

namespace tarnel {

namespace {

// The wet path's input is held within ±1e20 (about +400 dBFS): far beyond any real signal,
// and low enough that no sum in the transforms can overflow a float even for the longest
// response, so a wild sample from upstream rings out as a finite tail instead of leaving
// infinities in the convolution history and the bass-cut filter.
constexpr double WET_INPUT_LIMIT = 1e20;

float toSample(double v) { return float(std::clamp(v, -double(FLT_MAX), double(FLT_MAX))); }

// An input sample, with infinities and NaN as silence.
double finite(float v) { return std::fabs(v) <= FLT_MAX ? v : 0.0; }

// The wet path's input: the mono sum, held within range.
double wetInput(float l, float r) { return std::clamp((finite(l) + finite(r)) * 0.5, -WET_INPUT_LIMIT, WET_INPUT_LIMIT); }

}  // namespace

// Installs a pending set in the slot that is not heard, once no switch is under way; the
// tail tiers then bring it up to date, and the wet path starts the crossfade when they have.
void Reverb::installPending() {
    const int32_t g = sw.startPreparing();
    if (g < 0) return;
    // The crossfade starts once the slowest tier plays the set's output; a faster tier's
    // work before its last cycle up to then would never be heard.
    int32_t ready = 0;
    for (int32_t t = 0; t < tailTiers; ++t) {
        tails[t].startSet(g);
        ready = std::max(ready, tails[t].blockEndsUntilPlaying(g));
    }
    for (int32_t t = 0; t < tailTiers; ++t) tails[t].deferSet(g, ready);
}

bool Reverb::installPendingWhileSilent() {
    // The set heard is replaced in its own slot; the one it replaces waits in the pending
    // slot for the owner, as after any install.
    return historySilent && sw.installWhileSilent();
}

void Reverb::takeTargets(const Setting& setting, double& mix, double& gain) {
    const double b = setting.bassCut;
    const int step = !(b > 0) ? 0 : b >= 3 ? 3 : int(std::lround(b));
    if (step != bassStep) {
        bassStep = step;
        bassCoef = bassCutCoef(step, rate);
    }
    mix = setting.mix > 0 ? std::min(setting.mix, 1.0) : 0.0;
    const double o = setting.output;
    if (!(o == outputSeen)) {
        const double e = o > 0 && o < 1 ? (o - 0.5) * 48 / 20 : o >= 1 ? 1.2 : -1.2;
        gainSeen = std::pow(10.0, e);
        outputSeen = o;
    }
    gain = gainSeen;
    const double p = setting.preDelay;
    const double seconds = setting.preDelaySeconds >= 0 ? setting.preDelaySeconds
                           : p > 0 && p < 1           ? 200 * p * p * 0.001
                           : p >= 1                   ? 0.2
                                                      : 0.0;
    preDelayTarget = std::min(seconds * rate, double(preDelayLine.size()) - 4);
    const double t = setting.tiltDb;
    if (!(t == tiltSeen)) {
        tiltGain = t > 0 || t < 0 ? std::pow(10.0, std::clamp(t, -24.0, 24.0) / 20) : 1.0;
        tiltSeen = t;
    }
}

// The wet path at a reduced rate: decimate, run an engine sample every `factor` host
// samples, and interpolate its output back, one polyphase branch per host sample.
void Reverb::rateConvertedStep(double x, double& wL, double& wR) {
    decimHist[size_t(decimPos)] = x;
    decimHist[size_t(decimPos + firLen)] = x;
    if (++decimPos == firLen) decimPos = 0;
    if (++phase == factor) {
        phase = 0;
        double s = 0;
        const double* newest = &decimHist[size_t(decimPos + firLen - 1)];
        for (int32_t k = 0; k < firLen; ++k) s += fir[size_t(k)] * newest[-k];
        double yL, yR;
        wetStep(s, yL, yR);
        interpHistL[size_t(interpPos)] = interpHistL[size_t(interpPos + firTaps)] = yL;
        interpHistR[size_t(interpPos)] = interpHistR[size_t(interpPos + firTaps)] = yR;
        if (++interpPos == firTaps) interpPos = 0;
        const double* hl = &interpHistL[size_t(interpPos + firTaps - 1)];
        const double* hr = &interpHistR[size_t(interpPos + firTaps - 1)];
        for (int32_t k = 0; k < interpFactor; ++k) {
            double sl = 0, sr = 0;
            for (int32_t j = 0; j < firTaps; ++j) {
                const double c = fir[size_t(k + j * interpFactor)];
                sl += c * hl[-j];
                sr += c * hr[-j];
            }
            upL[k] = interpFactor * sl;
            upR[k] = interpFactor * sr;
        }
    }
    wL = upL[phase];
    wR = upR[phase];
}

// The brightness tilt over a run of wet samples: the highs above the corner scaled by a
// gain that glides to its target; it ends exactly at 1 (and is left out) when the tilt
// returns to 0.
void Reverb::tilt(double* wL, double* wR, int m, double glide) {
    if (tiltNow == 1) {  // coming in: the low band starts where the signal is
        tiltLow[0] = wL[0];
        tiltLow[1] = wR[0];
    }
    for (int j = 0; j < m; ++j) {
        tiltNow += (tiltGain - tiltNow) * glide;
        if (std::fabs(tiltGain - tiltNow) < 1e-6) tiltNow = tiltGain;
        double* w[2] = {&wL[j], &wR[j]};
        for (int c = 0; c < 2; ++c) {
            tiltLow[c] += (*w[c] - tiltLow[c]) * tiltCoef;
            if (!(std::fabs(tiltLow[c]) > 1e-30)) tiltLow[c] = 0;
            *w[c] = tiltLow[c] + tiltNow * (*w[c] - tiltLow[c]);
        }
    }
}

void Reverb::process(const float* in, const float* in2, float* outL, float* outR, int n, const Setting& setting,
                     bool takesPending) {
    if (takesPending) takePending();
    double mix, gain;
    takeTargets(setting, mix, gain);
    if (mixNow < 0) {
        mixNow = mix;
        gainNow = gain;
    }
    // Over a silent line the pre-delay takes its setting at once (after activation, a
    // reset or parking); a change while sound is in the line glides.
    if (historySilent) {
        preDelayNow = preDelayTarget;
        tone.jump(setting.tone);
    }
    const double a = glideCoef;

    // Runs that end at the engine's block ends (a single sample at a time when the rate
    // is converted).
    double x[SHORT_BLOCK], wL[SHORT_BLOCK], wR[SHORT_BLOCK];
    for (int i = 0; i < n;) {
        const int m = factor == 1 ? std::min(n - i, SHORT_BLOCK - blockPos) : 1;
        for (int j = 0; j < m; ++j) x[j] = wetInput(in[i + j], in2 ? in2[i + j] : in[i + j]);
        if (historySilent)
            for (int j = 0; j < m; ++j) historySilent = historySilent && x[j] == 0;
        if (factor == 1)
            wetRun(x, m, wL, wR);
        else
            rateConvertedStep(x[0], wL[0], wR[0]);
        if (tiltGain != 1 || tiltNow != 1) tilt(wL, wR, m, a);
        tone.process(wL, wR, in + i, in2 ? in2 + i : in + i, m, setting.tone);
        for (int j = 0; j < m; ++j, ++i) {
            const double l = finite(in[i]), r = in2 ? finite(in2[i]) : l;
            mixNow += (mix - mixNow) * a;
            gainNow += (gain - gainNow) * a;
            // A full-scale float at +24 dB would round to infinity: the output stays finite.
            outL[i] = toSample((wL[j] * mixNow + l * (1 - mixNow)) * gainNow);
            outR[i] = toSample(gainNow * (r * (1 - mixNow) + mixNow * wR[j]));
        }
    }
}

}  // namespace tarnel
