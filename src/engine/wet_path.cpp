// The wet path, one engine sample at a time: pre-delay, the three-tier convolution, the
// crossfade between IR sets and the bass-cut high-pass.
#include <algorithm>
#include <cmath>

#include "conv_kernels.h"
#include "reverb.h"

namespace tarnel {

void Reverb::wetStep(double x, double& outL, double& outR) {
    // Pre-delay: write, smooth, then read between two samples. A delay of 0 reads the
    // sample just written, so the path has no latency.
    const int32_t P = int32_t(preDelayLine.size());
    preDelayLine[size_t(preDelayPos)] = float(x);
    preDelayNow += (preDelayTarget - preDelayNow) * 0.0005 * factor;
    const double d = std::min(preDelayNow, double(P - 3));
    const int32_t i = int32_t(d);
    const double f = d - i;
    int32_t r1 = preDelayPos - i;
    if (r1 < 0) r1 += P;
    int32_t r2 = r1 - 1;
    if (r2 < 0) r2 += P;
    const float v = float(preDelayLine[size_t(r1)] * (1 - f) + f * preDelayLine[size_t(r2)]);
    if (++preDelayPos == P) preDelayPos = 0;

    bool processed[2];
    processed[activeSet] = setLive[activeSet];
    processed[1 - activeSet] = (fading || fadeWait > 0) && setLive[1 - activeSet];

    // The direct taps read the current sample from a register; it is stored afterwards.
    float oL[2] = {0, 0}, oR[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        if (!processed[s]) continue;
        float dl, dr;
        conv::dot256(sets[s]->directL.data(), sets[s]->directR.data(), &directHist[size_t(directPos) + DIRECT_TAPS], v,
                     dl, dr);
        const size_t longAt = size_t(SHORT_BLOCK * longStep + blockPos);
        oL[s] = dl + shortOut[s][0][size_t(blockPos)] + longOutPlay[s][0][longAt];
        oR[s] = dr + shortOut[s][1][size_t(blockPos)] + longOutPlay[s][1][longAt];
    }
    directHist[size_t(directPos)] = v;
    directHist[size_t(directPos) + DIRECT_TAPS] = v;
    directPos = (directPos + 1) & (DIRECT_TAPS - 1);

    shortIn[size_t(SHORT_BLOCK + blockPos)] = v;
    longIn[size_t(LONG_BLOCK + SHORT_BLOCK * longStep + blockPos)] = v;
    if (blockPos == SHORT_BLOCK - 1)
        blockEnd(processed);
    else
        ++blockPos;

    // A long cycle ended with this sample: the incoming set's tiers are one cycle nearer
    // to complete; at the second such end the crossfade starts, with this very sample.
    if (fadeWait > 0 && blockPos == 0 && longStep == 0 && --fadeWait == 0) fading = true;

    const int a = activeSet;
    double y[2] = {oL[a], oR[a]};
    if (fading) {
        const int b = 1 - a;
        const double g = 0.5 - 0.5 * std::cos(M_PI * fadePos / fadeLen);
        y[0] = oL[b] * g + oL[a] * (1 - g);
        y[1] = oR[b] * g + oR[a] * (1 - g);
        if (++fadePos >= fadeLen) {
            activeDecay = incomingDecay;
            fading = false;
            setLive[a] = false;
            activeSet = b;
        }
    }

    // Bass cut: one-pole high-pass; tiny values and NaN end as an exact zero.
    for (int c = 0; c < 2; ++c) {
        double h = bassCoef * ((bassY[c] + y[c]) - bassX[c]);
        bassX[c] = y[c];
        if (!(std::fabs(h) > 1e-30)) h = 0;
        bassY[c] = h;
    }
    outL = bassY[0];
    outR = bassY[1];
}

void Reverb::blockEnd(const bool processed[2]) {
    blockPos = 0;

    // Short stage: the window of the last two blocks enters the ring (which runs
    // backwards, so slot shortFdlPos + p holds the spectrum of p blocks ago).
    conv::loadPermuted(shortFft, shortWork.data(), shortIn.data());
    conv::transformPermuted(shortFft, shortWork.data(), false);
    shortFdlPos = (shortFdlPos + SHORT_PARTS - 1) % SHORT_PARTS;
    std::copy(shortWork.begin(), shortWork.end(), shortFdl.begin() + long(shortFdlPos) * SHORT_FFT);
    for (int s = 0; s < 2; ++s) {
        if (!processed[s]) continue;
        const cfloat* x[SHORT_PARTS];
        const cfloat* h[SHORT_PARTS];
        for (int32_t p = 0; p < SHORT_PARTS; ++p) {
            x[p] = &shortFdl[size_t((shortFdlPos + p) % SHORT_PARTS) * SHORT_FFT];
            h[p] = &sets[s]->shortSpec[size_t(p) * SHORT_FFT];
        }
        std::vector<cfloat>& acc = shortAcc[s];
        conv::cmacSum(acc.data(), x, h, SHORT_PARTS, SHORT_FFT, false);
        conv::copyPermuted(shortFft, shortWork.data(), acc.data());
        conv::transformPermuted(shortFft, shortWork.data(), true);
        // Overlap-save: only the second half is the new block.
        const float scale = 1.0f / SHORT_FFT;
        for (int32_t i = 0; i < SHORT_BLOCK; ++i) {
            shortOut[s][0][size_t(i)] = shortWork[size_t(SHORT_BLOCK + i)].real() * scale;
            shortOut[s][1][size_t(i)] = shortWork[size_t(SHORT_BLOCK + i)].imag() * scale;
        }
    }
    std::copy(shortIn.begin() + SHORT_BLOCK, shortIn.end(), shortIn.begin());

    // Long tier: this block's samples (and the previous cycle's at the same places) into
    // the window being gathered, then this block's share of the cycle's work.
    const int32_t at = SHORT_BLOCK * longStep;
    for (int32_t j = at; j < at + SHORT_BLOCK; ++j) {
        longLoad[size_t(longFft.rev[size_t(j)])] = cfloat(longIn[size_t(j)], 0);
        longLoad[size_t(longFft.rev[size_t(LONG_BLOCK + j)])] = cfloat(longIn[size_t(LONG_BLOCK + j)], 0);
    }
    runLongTasks(processed);
    if (++longStep < LongPlan::BLOCKS) return;

    // The cycle ends: the prepared outputs are played from now on (the old ones are the
    // next storage), and the gathered window goes to be transformed.
    longStep = 0;
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 2; ++c) longOutPlay[s][c].swap(longOutNext[s][c]);
    longLoad.swap(longFwd);
    std::copy(longIn.begin() + LONG_BLOCK, longIn.end(), longIn.begin());
}

void Reverb::clearHistory() {
    auto zero = [](auto& v) { std::fill(v.begin(), v.end(), typename std::decay_t<decltype(v)>::value_type()); };
    zero(directHist);
    zero(shortIn);
    zero(longIn);
    zero(shortFdl);
    zero(longFdl);
    zero(longLoad);
    zero(longFwd);
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 2; ++c) {
            zero(shortOut[s][c]);
            zero(longOutPlay[s][c]);
            zero(longOutNext[s][c]);
        }
    zero(longInv[0]);
    zero(longInv[1]);
    zero(decimHist);
    zero(interpHistL);
    zero(interpHistR);
    zero(preDelayLine);
    directPos = blockPos = longStep = 0;
    decimPos = interpPos = phase = 0;
    preDelayPos = 0;
    std::fill(upL, upL + 16, 0.0);
    std::fill(upR, upR + 16, 0.0);
    bassY[0] = bassY[1] = bassX[0] = bassX[1] = 0;
}

}  // namespace tarnel
