// The synthesised response measured as an acoustician would: reverberation times per
// band against the loss model, and the two syntheses against each other where they meet.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "loss.h"
#include "synth_fixture.h"

using namespace tarnel;
using enginetest::synthesised;

namespace {

// A band-pass of a third of an octave around fc: two cascaded RBJ biquads.
std::vector<double> bandpass(const std::vector<float>& x, double fc, double rate) {
    // A third of an octave has Q = sqrt(2^(1/3)) / (2^(1/3) - 1), about 4.32; running the section
    // twice narrows the band a little and steepens its skirts.
    const double q = 4.32;
    const double w = 2 * M_PI * fc / rate, alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
    std::vector<double> y(x.begin(), x.end());
    for (int pass = 0; pass < 2; ++pass) {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : y) {
            // There is no x1 term because this band-pass has b1 = 0; x1 is kept only to become x2.
            // The filter works in place, so the input v must be saved before out overwrites it.
            const double out = b0 * v + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

// T30 from Schroeder's backward integral: the fit between -5 and -35 dB, times two.
double reverberationTime(const std::vector<float>& ir, double fc, double rate) {
    const std::vector<double> y = bandpass(ir, fc, rate);
    std::vector<double> edc(y.size());
    double acc = 0;
    // Summing from the end makes edc[i] the energy still to come from sample i on, so it never
    // rises with i and edc[0] is the total, the 0 dB reference below.
    for (size_t i = y.size(); i-- > 0;) edc[i] = acc += y[i] * y[i];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int count = 0;
    for (size_t i = 0; i < edc.size(); ++i) {
        const double db = 10 * std::log10(edc[i] / edc[0]);
        if (db > -5 || db < -35) continue;
        const double t = i / rate;
        sx += t;
        sy += db;
        sxx += t * t;
        sxy += t * db;
        ++count;
    }
    const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);  // dB per second
    // The slope is negative: -30 dB per second gives 2 s for the full 60 dB.
    return -60 / slope;
}

}  // namespace

TEST(IRPhysics, reverberation_time_follows_the_decay_and_the_loss_model) {
    // At 500 Hz the expected time is the requested decay itself; the 125 Hz and 4 kHz expectations
    // come from the loss model.
    struct Case {
        double decay, fc, expected;
    } cases[] = {
        {2.0, 500, 2.0},
        {1.0, 500, 1.0},
        {3.8, 500, 3.8},
        {2.0, 125, loss::bandDecays(2.0).t125},
        {2.0, 4000, loss::bandDecays(2.0).t4k},
        {1.0, 4000, loss::bandDecays(1.0).t4k},
    };
    for (const Case& c : cases) {
        const IRJob& job = synthesised(c.decay);
        for (const std::vector<float>* ch : {&job.outL, &job.outR}) {
            const double t = reverberationTime(*ch, c.fc, job.rate);
            EXPECT_NEAR(t, c.expected, 0.1 * c.expected) << "decay " << c.decay << " at " << c.fc << " Hz";
        }
    }
}

TEST(IRPhysics, exact_head_and_spectral_synthesis_agree_where_they_are_crossfaded) {
    for (double decay : {1.0, 3.8}) {
        const IRJob& job = synthesised(decay);
        const int32_t n1 = 4800, z = job.headLen;
        // The spectrum buffer by now holds time samples, left in the real part and right in the
        // imaginary, still scaled up by fftSize.
        const double inv = 1.0 / job.fftSize;
        double diff = 0, ref = 0;
        for (int32_t j = n1; j < z; ++j) {
            const double dl = job.spectrum[j].real() * inv - job.headL[j];
            const double dr = job.spectrum[j].imag() * inv - job.headR[j];
            diff += dl * dl + dr * dr;
            ref += job.headL[j] * job.headL[j] + job.headR[j] * job.headR[j];
        }
        // Also fails if headLen is not above 4800, when the loop compares nothing.
        EXPECT_GT(ref, 0);
        // A relative RMS error over both channels together; 0.02 is about -34 dB.
        EXPECT_LT(std::sqrt(diff / ref), 0.02) << "decay " << decay;
    }
}
