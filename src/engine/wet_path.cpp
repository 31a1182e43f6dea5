// The wet path, a sample or a run of samples at a time: pre-delay, the partitioned
// convolution, the crossfade between IR sets and the bass-cut high-pass.
#include <algorithm>
#include <cmath>

#include "conv_kernels.h"
#include "reverb.h"

namespace tarnel {

// Pre-delay: write, smooth, then read between two samples. A delay of 0 reads the sample
// just written, so the path has no latency.
float Reverb::preDelayStep(double x) {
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
    return v;
}

void Reverb::wetStep(double x, double& outL, double& outR) {
    const float v = preDelayStep(x);
    // The direct taps read the current sample from a register; it is stored afterwards.
    float dl[2] = {0, 0}, dr[2] = {0, 0};
    for (int s = 0; s < 2; ++s)
        if (isHeard(s))
            conv::dot256(sw.sets[s]->directL.data(), sw.sets[s]->directR.data(), &directHist[size_t(directPos) + DIRECT_TAPS],
                         v, dl[s], dr[s]);
    const float* l[2] = {&dl[0], &dl[1]};
    const float* r[2] = {&dr[0], &dr[1]};
    afterDirect(&v, l, r, 1, &outL, &outR);
}

void Reverb::wetRun(const double* x, int32_t m, double* outL, double* outR) {
    float v[SHORT_BLOCK];
    for (int32_t j = 0; j < m; ++j) v[j] = preDelayStep(x[j]);
    // The direct taps for the whole run, over the 255 samples before it and the run itself
    // (padded to whole vectors). A set heard at the run's start is heard through it or
    // stops within it. One starts only with the run's last sample, where the crossfade
    // gives it no weight.
    const int32_t padded = (m + 7) & ~7;
    float line[DIRECT_TAPS - 1 + SHORT_BLOCK];
    std::copy_n(&directHist[size_t(directPos) + 1], DIRECT_TAPS - 1, line);
    std::copy_n(v, m, line + DIRECT_TAPS - 1);
    std::fill(line + DIRECT_TAPS - 1 + m, line + DIRECT_TAPS - 1 + padded, 0.0f);
    float dl[2][SHORT_BLOCK], dr[2][SHORT_BLOCK];
    for (int s = 0; s < 2; ++s)
        if (isHeard(s))
            conv::firBlock(sw.sets[s]->directL.data(), sw.sets[s]->directR.data(), line + DIRECT_TAPS - 1, padded, dl[s],
                           dr[s]);
    const float* l[2] = {dl[0], dl[1]};
    const float* r[2] = {dr[0], dr[1]};
    afterDirect(v, l, r, m, outL, outR);
}

// Everything after the direct taps, for m samples that stay within one block: the
// partitions' outputs, the histories, the block's end, the crossfade and the bass cut.
void Reverb::afterDirect(const float* v, const float* const dl[2], const float* const dr[2], int32_t m, double* outL,
                         double* outR) {
    // Each set's output for the run, for every set heard at its start (one that stops
    // within it is not read after it stops). A set not heard is silent.
    float o[2][2][SHORT_BLOCK];  // [set][channel][sample]
    for (int s = 0; s < 2; ++s) {
        const bool heard = isHeard(s);
        for (int c = 0; c < 2; ++c) {
            float* y = o[s][c];
            if (!heard) {
                std::fill_n(y, m, 0.0f);
                continue;
            }
            const float* direct = c == 0 ? dl[s] : dr[s];
            const float* shortPart = &shortOut[s][c][size_t(blockPos)];
            for (int32_t j = 0; j < m; ++j) y[j] = direct[j] + shortPart[j];
            for (int32_t t = 0; t < tailTiers; ++t) {
                const float* tail = &tails[t].out[s][c][size_t(tails[t].playIndex(blockPos))];
                for (int32_t j = 0; j < m; ++j) y[j] += tail[j];
            }
        }
    }

    // The histories.
    for (int32_t j = 0; j < m; ++j) {
        directHist[size_t(directPos)] = v[j];
        directHist[size_t(directPos) + DIRECT_TAPS] = v[j];
        directPos = (directPos + 1) & (DIRECT_TAPS - 1);
    }
    std::copy_n(v, m, &shortIn[size_t(SHORT_BLOCK + blockPos)]);
    for (int32_t t = 0; t < tailTiers; ++t) std::copy_n(v, m, &tails[t].in[size_t(tails[t].inputIndex(blockPos))]);
    const bool endsBlock = blockPos + m == SHORT_BLOCK;
    blockPos += m;

    for (int32_t j = 0; j < m; ++j) {
        // A cycle that ends with this sample may start the crossfade, with this very sample.
        if (endsBlock && j == m - 1) blockEnd();
        const int a = sw.active;
        double y[2] = {o[a][0][j], o[a][1][j]};
        if (sw.fading()) {
            const int b = 1 - a;
            const double g = sw.fadeStep();
            y[0] = o[b][0][j] * g + o[a][0][j] * (1 - g);
            y[1] = o[b][1][j] * g + o[a][1][j] * (1 - g);
        }

        // Bass cut: one-pole high-pass; tiny values and NaN end as an exact zero.
        for (int c = 0; c < 2; ++c) {
            double h = bassCoef * ((bassY[c] + y[c]) - bassX[c]);
            bassX[c] = y[c];
            if (!(std::fabs(h) > 1e-30)) h = 0;
            bassY[c] = h;
        }
        outL[j] = bassY[0];
        outR[j] = bassY[1];
    }
}

void Reverb::blockEnd() {
    blockPos = 0;
    // In a crossfade the outgoing set is heard for `outgoingLeft` more samples after this
    // block. A tier's work in a cycle plays from the cycle's end on: once the crossfade is
    // over by then, the outgoing set's share of the cycle is left undone.
    const int32_t outgoingLeft = sw.fading() ? sw.fadeLen - sw.fadePos - 1 : 0;
    for (int32_t t = 0; t < tailTiers; ++t) {
        bool run[2] = {isPrepared(0), isPrepared(1)};
        if (sw.fading() && outgoingLeft <= tails[t].samplesUntilOutput()) run[sw.active] = false;
        tails[t].blockEnd(sw.sets, run);
    }
    if (++cycleStep == CYCLE_BLOCKS) cycleStep = 0;
    // Once every tier plays the incoming set's own output, at a cycle's end, the crossfade
    // starts; the incoming set's short partitions then run from this block on.
    if (sw.preparing() && cycleStep == 0 && incomingReady()) sw.startFade();

    // Short stage: the window of the last two blocks enters the ring (which runs
    // backwards, so slot shortFdlPos + p holds the spectrum of p blocks ago).
    // The window is real: transformed as 256 pairs of samples, then unpacked.
    conv::loadPairsPermuted(shortHalfFft, shortWork.data(), shortIn.data(), shortIn.data() + SHORT_BLOCK, 0,
                            SHORT_BLOCK);
    conv::transformPermuted(shortHalfFft, shortWork.data(), false);
    shortFdlPos = (shortFdlPos + SHORT_PARTS - 1) % SHORT_PARTS;
    conv::unpackReal(shortWork.data(), SHORT_BLOCK, shortFft.tw.data(), 0, SHORT_FDL_BINS,
                     &shortFdl[size_t(shortFdlPos) * SHORT_FDL_BINS]);
    for (int s = 0; s < 2; ++s) {
        if (!isHeard(s)) continue;
        const cfloat* x[SHORT_PARTS];
        const cfloat* h[SHORT_PARTS];
        for (int32_t p = 0; p < SHORT_PARTS; ++p) {
            x[p] = &shortFdl[size_t((shortFdlPos + p) % SHORT_PARTS) * SHORT_FDL_BINS];
            h[p] = &sw.sets[s]->shortSpec[size_t(p) * SHORT_FFT];
        }
        std::vector<cfloat>& acc = shortAcc[s];
        conv::cmacSumHalfX(acc.data(), x, h, SHORT_PARTS, SHORT_FFT, 0, SHORT_FFT, false);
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
}

bool Reverb::incomingReady() const {
    for (int32_t t = 0; t < tailTiers; ++t)
        if (!tails[t].playing[1 - sw.active]) return false;
    return true;
}

void Reverb::clearHistory() {
    auto zero = [](auto& v) { std::fill(v.begin(), v.end(), typename std::decay_t<decltype(v)>::value_type()); };
    zero(directHist);
    zero(shortIn);
    zero(shortFdl);
    for (int s = 0; s < 2; ++s)
        for (int c = 0; c < 2; ++c) zero(shortOut[s][c]);
    for (int32_t t = 0; t < tailTiers; ++t) tails[t].clear();
    zero(decimHist);
    zero(interpHistL);
    zero(interpHistR);
    zero(preDelayLine);
    tone.clear();
    directPos = blockPos = cycleStep = 0;
    decimPos = interpPos = phase = 0;
    preDelayPos = 0;
    std::fill(upL, upL + 16, 0.0);
    std::fill(upR, upR + 16, 0.0);
    bassY[0] = bassY[1] = bassX[0] = bassX[1] = 0;
    tiltLow[0] = tiltLow[1] = 0;
    historySilent = true;
}

void Reverb::finishSwitchWhileSilent() {
    if (historySilent) sw.finishWhileSilent();
}

}  // namespace tarnel
