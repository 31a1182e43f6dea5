// The synthesis's shortcuts (the far parts of each mode's band through interpolated
// node sums, the head summed in float in groups of modes) against the synthesis done the
// long way: every bin computed on its own and the head by the recurrence in double.
// Within 1e-6 relative RMS over the whole response and in every third-octave band from
// 50 Hz to 16 kHz, for each channel, at the rates and decays that span what hosts use.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ir_job.h"
#include "loss.h"
#include "designed_plate.h"
#include "materials.h"
#include "parallel.h"

using namespace tarnel;

namespace {

using cdouble = std::complex<double>;

void fftInPlace(std::vector<cdouble>& a) {
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const cdouble step = std::polar(1.0, -2 * M_PI / double(len));
        for (size_t i = 0; i < n; i += len) {
            cdouble w = 1;
            for (size_t j = 0; j < len / 2; ++j, w *= step) {
                const cdouble u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
        }
    }
}

// Energy per third-octave band (centres 50 Hz .. 16 kHz) of each channel: both channels
// go through one transform as left + i right.
std::vector<double> bandEnergies(const std::vector<float>& left, const std::vector<float>& right, double rate) {
    size_t n = 1;
    while (n < left.size()) n <<= 1;
    std::vector<cdouble> x(n);
    for (size_t i = 0; i < left.size(); ++i) x[i] = cdouble(left[i], right[i]);
    fftInPlace(x);
    std::vector<double> energy;
    for (int i = -13; i <= 12; ++i) {
        const double fc = 1000 * std::pow(2.0, i / 3.0);
        const double lo = fc * std::pow(2.0, -1 / 6.0), hi = fc * std::pow(2.0, 1 / 6.0);
        double l = 0, r = 0;
        for (size_t k = size_t(std::ceil(lo * n / rate)); k < n / 2 && k * rate < hi * n; ++k) {
            const cdouble a = x[k], b = std::conj(x[n - k]);
            l += std::norm(0.5 * (a + b));
            r += std::norm(cdouble(0, -0.5) * (a - b));
        }
        energy.push_back(l);
        energy.push_back(r);
    }
    return energy;
}

std::unique_ptr<IRJob> synthesised(double rate, double decay, const Plate& plate = Plate{}) {
    auto job = std::make_unique<IRJob>();
    job->plate = plate;
    job->setup(rate);
    job->start(decay);
    job->workParallel(machineThreads());
    return job;
}

// The same response with every bin exact and the head as y[k] = 2 r cos(theta) y[k-1] -
// r^2 y[k-2] in double, mode after mode.
std::unique_ptr<IRJob> synthesisedTheLongWay(double rate, double decay, const Plate& plate = Plate{}) {
    auto job = std::make_unique<IRJob>();
    job->plate = plate;
    job->setup(rate);
    job->grid.grid.near = INT32_MAX;
    job->start(decay);
    while (job->state == IRJob::Head) job->work(1 << 20);
    std::fill(job->headL.begin(), job->headL.end(), 0.0);
    std::fill(job->headR.begin(), job->headR.end(), 0.0);
    for (const Mode& mode : job->modes) {
        const double r = std::exp(-0.5 * loss::rate(job->plate, job->damper, mode.freq, mode.lossRatio) / rate);
        const double c = std::cos(2 * M_PI * mode.freq / rate);
        double y1 = 0, y0 = 1;  // y[k-1], y[k]
        for (int32_t k = 0; k < job->headLen; ++k) {
            job->headL[size_t(k)] += mode.left * y0;
            job->headR[size_t(k)] += mode.right * y0;
            const double next = k == 0 ? r * c : 2 * r * c * y0 - r * r * y1;
            y1 = y0;
            y0 = next;
        }
    }
    job->work(INT64_MAX);
    return job;
}

}  // namespace

namespace {

// The relative RMS difference of a fast synthesis from the long way, over the whole
// response and in every third-octave band, below a millionth.
void expectWithinAMillionth(double rate, double decay, const Plate& plate, const std::string& what) {
    {
        {
            const std::unique_ptr<IRJob> exact = synthesisedTheLongWay(rate, decay, plate);
            const std::unique_ptr<IRJob> fast = synthesised(rate, decay, plate);
            std::vector<float> diffL(exact->outL.size()), diffR(exact->outR.size());
            double num = 0, den = 0;
            for (size_t i = 0; i < diffL.size(); ++i) {
                diffL[i] = fast->outL[i] - exact->outL[i];
                diffR[i] = fast->outR[i] - exact->outR[i];
                num += double(diffL[i]) * diffL[i] + double(diffR[i]) * diffR[i];
                den += double(exact->outL[i]) * exact->outL[i] + double(exact->outR[i]) * exact->outR[i];
            }
            EXPECT_LT(std::sqrt(num / den), 1e-6) << what;
            const std::vector<double> ref = bandEnergies(exact->outL, exact->outR, rate);
            const std::vector<double> err = bandEnergies(diffL, diffR, rate);
            for (size_t b = 0; b < ref.size(); ++b)
                EXPECT_LT(std::sqrt(err[b] / ref[b]), 1e-6) << what << ", band " << b / 2 << ", channel " << b % 2;
        }
}
}

}  // namespace

TEST(SynthesisAccuracy, shortcuts_stay_within_a_millionth_of_the_long_way) {
    for (double rate : {44100.0, 48000.0, 96000.0})
        for (double decay : {1.0, 2.0, 3.8})
            expectWithinAMillionth(rate, decay, Plate{}, std::to_string(int(rate)) + " Hz, decay " + std::to_string(decay));
}

// Designed plates, one of each material, sizes and tensions varied, pickups moved; the
// big sheet's modes thinned by the mode budget.
TEST(SynthesisAccuracy, designed_plates_stay_within_a_millionth_of_the_long_way) {
    const DesignedPlate cases[] = {
        {"small aluminium", ALUMINIUM, 0.6, 0.4, 0.0015, 300, {&Plate::leftX, &Plate::rightY}, {0.21, 0.33}},
        {"tight brass", BRASS, 1.0, 0.7, 0.001, 4000, {&Plate::leftX, &Plate::rightY}, {0.4, 0.8}},
        {"gold foil", GOLD, 0.6, 0.4, 0.00002, 300, {&Plate::leftX, &Plate::rightY}, {0.27, 0.36}},
        {"big steel sheet, thinned", STEEL, 3.0, 2.0, 0.0005, 700, {&Plate::leftX, &Plate::rightY}, {0.3, 0.38}},
    };
    for (const DesignedPlate& c : cases) {
        const Plate p = c.plate();
        expectWithinAMillionth(48000, 2.0, p, c.what);
    }
}
