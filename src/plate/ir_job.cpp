// Preparing and running the impulse-response synthesis, phase by phase.
#include "ir_job.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "loss.h"
#include "response_rules.h"
#include "synth_kernels.h"

namespace tarnel {

void IRJob::setup(double sampleRate, bool packedOutput, double length) {
    rate = sampleRate;
    packed = packedOutput;
    seconds = length;
    irLen = int32_t(std::lround(seconds * rate));
    const int32_t t = int32_t(1.07 * irLen);
    fftSize = 1;
    if (t > 1) {
        fftSize = 2;
        while (fftSize < t) fftSize *= 2;
    }
    // The first time in a process the transform's tables and the mode list take a few
    // milliseconds, and so does the first touch of the workspace: side by side.
    std::thread tables([this] { fft.build(fftSize); });
    struct Joined {
        std::thread& t;
        ~Joined() { t.join(); }  // also when an allocation below throws
    } joined{tables};
    std::vector<Mode>(*sharedModes(plate, rate / 2)).swap(modes);
    headLen = int32_t(std::lround(0.12 * rate));
    spectrum.assign(size_t(fftSize), cfloat(0, 0));
    grid.build(fftSize);
    nodes.assign(size_t(grid.grid.blocks) * kernels::NODE_STRIDE, 0.0);
    headL.assign(size_t(headLen), 0.0);
    headR.assign(size_t(headLen), 0.0);
    groupL.assign(size_t(headLen), 0.0f);
    groupR.assign(size_t(headLen), 0.0f);
    outL.assign(packed ? 0 : size_t(irLen), 0.0f);
    outR.assign(packed ? 0 : size_t(irLen), 0.0f);
    state = Idle;
}

void IRJob::start(double decaySeconds) {
    decay = decaySeconds;
    damper = loss::damperFor(plate, decay);
    loudness = response::loudnessFactor(plate, modes, damper, decay, rate, seconds);
    state = Head;
    index = 0;
    pos = 0;
    std::fill(spectrum.begin(), spectrum.end(), cfloat(0, 0));
    std::fill(nodes.begin(), nodes.end(), 0.0);
    std::fill(headL.begin(), headL.end(), 0.0);
    std::fill(headR.begin(), headR.end(), 0.0);
    std::fill(groupL.begin(), groupL.end(), 0.0f);
    std::fill(groupR.begin(), groupR.end(), 0.0f);
}

bool IRJob::work(long budget) {
    if (budget < 1) return state == Done;
    if (state == Head && !runHead(budget)) return false;
    if (state == Spectrum && !runSpectrum(budget)) return false;
    if (state == Reorder && !runReorder(budget)) return false;
    if (state == Stages && !runStages(budget)) return false;
    if (state == Finish) runFinish(budget);
    return state == Done;
}

// Each run* returns true when its phase is complete and budget remains for the next.

void IRJob::headMode(int32_t i) {
    const Mode& mode = modes[size_t(i)];
    const double f = mode.freq;
    const double r = std::exp(-0.5 * loss::rate(plate, damper, f, mode.lossRatio) / rate);
    const double omega = 2 * M_PI * f;
    if (modes.size() <= SPARSE_MODES) {
        // Few modes: each weighs in the response, and float's rounding in one would show
        // in the bands the others leave quiet. The head in double, by the recurrence.
        const double c = std::cos(omega / rate);
        double y1 = 0, y0 = 1;  // y[k-1], y[k]
        for (int32_t k = 0; k < headLen; ++k) {
            headL[size_t(k)] += mode.left * y0;
            headR[size_t(k)] += mode.right * y0;
            const double next = k == 0 ? r * c : 2 * r * c * y0 - r * r * y1;
            y1 = y0;
            y0 = next;
        }
        return;
    }
    const auto& k = kernels::best();
    k.head(groupL.data(), groupR.data(), headLen, {r, omega / rate, double(mode.left), double(mode.right)});
    if ((i + 1) % kernels::HEAD_GROUP == 0 || i + 1 == int32_t(modes.size()))
        k.flush(headL.data(), headR.data(), groupL.data(), groupR.data(), headLen);
}

bool IRJob::runHead(long& budget) {
    const int32_t count = int32_t(modes.size());
    while (index < count) {
        headMode(index);
        ++index;
        budget -= headLen;
        if (index == count) break;
        if (budget <= 0) return false;
    }
    state = Spectrum;
    index = 0;
    return budget > 0;
}

bool IRJob::spectrumMode(int32_t i, kernels::SpectrumMode& m, bool full) const {
    const int32_t n = fftSize;
    const double binHz = rate / n;
    const Mode& mode = modes[size_t(i)];
    const double f = mode.freq;
    const double sigma = 0.5 * loss::rate(plate, damper, f, mode.lossRatio);
    const double g = f / binHz;
    const double w = std::max(63.66197723675813, 30 * sigma / (2 * M_PI)) / binHz;
    // The band in double first: at very low rates g and w exceed the int32 range.
    const double hw = std::max(32.0, std::ceil(w));
    const double loBin = std::max(std::floor(g) - hw, 1.0);
    const double hiBin = std::min(std::ceil(g) + hw, double(n / 2 - 1));
    if (hiBin < loBin) return false;  // the mode lies above this rate's Nyquist limit
    const int32_t lo = int32_t(loBin), hi = int32_t(hiBin);

    m = kernels::SpectrumMode{};
    m.lo = lo;
    m.hi = hi;
    if (!full) return true;
    const double e = std::exp(-1 / (0.015 * rate));
    const double r = std::exp(-sigma / rate);
    const double weight[3] = {1, -2, 1};
    m.base[0] = r;
    m.base[1] = r * e;
    m.base[2] = r * e * e;
    const double c2g = std::cos(2 * M_PI * g), s2g = std::sin(2 * M_PI * g);
    for (int j = 0; j < 3; ++j) {
        const double pj = std::pow(m.base[j], n);
        m.numRe[j] = weight[j] * (1 - pj * c2g);
        m.numIm[j] = -weight[j] * pj * s2g;
    }
    m.g = g;
    m.eRe = std::cos(2 * M_PI * g / n);
    m.eIm = std::sin(2 * M_PI * g / n);
    m.a = 0.5 * mode.left;
    m.b = 0.5 * mode.right;
    return true;
}

void IRJob::interpolateNodes(int32_t fromBlock, int32_t toBlock) {
    kernels::best().interpolate(spectrum.data(), nodes.data(), grid.grid, fromBlock, toBlock);
}

bool IRJob::runSpectrum(long& budget) {
    const auto& k = kernels::best();
    const int32_t count = int32_t(modes.size());
    while (index < count) {
        kernels::SpectrumMode m;
        if (spectrumMode(index, m)) budget -= 4L * k.spectrum(spectrum.data(), nodes.data(), grid.grid, m, 0, INT32_MAX);
        ++index;
        if (index < count && budget <= 0) return false;
    }
    interpolateNodes(0, grid.grid.blocks);
    budget -= fftSize;
    state = Reorder;
    return budget > 0;
}

bool IRJob::runReorder(long& budget) {
    std::vector<cfloat> scratch(size_t(reorderScratch(fft)));
    reorderTiled(fft, spectrum.data(), 0, reorderGroups(fft), scratch.data());
    budget -= fftSize;
    state = Stages;
    index = 0;
    return budget > 0;
}

bool IRJob::runStages(long& budget) {
    const int32_t c = fft.n / 2;
    while (index < fft.bits) {
        const int32_t end = std::min<long>(c, pos + std::max<long>(1024, std::min<long>(c, budget)));
        butterflies(fft, spectrum.data(), index, pos, end, true);
        budget -= 2L * (end - pos);
        if (end < c) {
            pos = end;
        } else {
            pos = 0;
            ++index;
        }
        if (index < fft.bits && budget <= 0) return false;
    }
    state = Finish;
    index = 0;
    return budget > 0;
}

void IRJob::runFinish(long& budget) {
    const int32_t len = irLen, z = headLen;
    // The fade over the last eighth (7 s of the classic plate's 8).
    const int32_t n1 = int32_t(std::lround(0.1 * rate)), n7 = int32_t(std::lround(seconds * 7 / 8 * rate));
    const float inv = 1.0f / float(fftSize);
    double energy = 0;
    for (int32_t j = 0; j < len; ++j) {
        const double yL = double(spectrum[size_t(j)].real() * inv);
        const double yR = double(spectrum[size_t(j)].imag() * inv);
        double vL = yL, vR = yR;
        if (j < z) {
            if (j < n1) {
                vL = headL[size_t(j)];
                vR = headR[size_t(j)];
            } else {
                // Raised-cosine crossfade from the exact head to the spectral synthesis.
                const double t = 0.5 - 0.5 * std::cos(M_PI * (j - n1) / (z - n1));
                vL = (1 - t) * headL[size_t(j)] + t * yL;
                vR = (1 - t) * headR[size_t(j)] + t * yR;
            }
        }
        if (j >= n7) {
            const double fade = 0.5 * std::cos(M_PI * (j - n7) / (len - n7)) + 0.5;
            vL *= fade;
            vR *= fade;
        }
        if (packed)  // sample j replaces bin j, which this iteration has read
            spectrum[size_t(j)] = cfloat(float(vL), float(vR));
        else {
            outL[size_t(j)] = float(vL);
            outR[size_t(j)] = float(vR);
        }
        energy += 0.5 * (vL * vL + vR * vR);
    }
    if (energy < 1e-30) energy = 1e-30;
    gain = std::sqrt(std::sqrt(0.5 * decay) / energy * loudness);
    const float g = float(gain);
    if (packed) {
        for (int32_t j = 0; j < len; ++j)
            spectrum[size_t(j)] = cfloat(spectrum[size_t(j)].real() * g, spectrum[size_t(j)].imag() * g);
    } else {
        for (int32_t j = 0; j < len; ++j) {
            outL[size_t(j)] *= g;
            outR[size_t(j)] *= g;
        }
    }
    budget -= 4L * len;
    state = Done;
}

}  // namespace tarnel
