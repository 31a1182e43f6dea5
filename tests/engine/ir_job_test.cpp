// The budgeted synthesis job: budgets, phases, determinism and normalisation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "loss.h"
#include "synth_fixture.h"
#include "synth_kernels.h"

using namespace tarnel;
using enginetest::synthesised;

namespace {

double energy(const IRJob& job) {
    double e = 0;
    for (size_t j = 0; j < job.outL.size(); ++j)
        e += 0.5 * (double(job.outL[j]) * job.outL[j] + double(job.outR[j]) * job.outR[j]);
    return e;
}

}  // namespace

TEST(IRJob, small_budgets_give_a_bit_identical_response) {
    IRJob job;
    job.setup(48000);
    job.start(2.0);
    // Budgets from 1 up to a few hundred thousand units, so that every phase is cut.
    long budget = 1;
    int calls = 0;
    while (!job.work(budget)) {
        budget = budget * 7 % 400009 + 1;
        ++calls;
    }
    EXPECT_GT(calls, 500);
    const IRJob& whole = synthesised(2.0);
    ASSERT_EQ(job.outL.size(), whole.outL.size());
    EXPECT_EQ(std::memcmp(job.outL.data(), whole.outL.data(), job.outL.size() * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(job.outR.data(), whole.outR.data(), job.outR.size() * sizeof(float)), 0);
    EXPECT_EQ(job.gain, whole.gain);
}

TEST(IRJob, budgets_below_one_do_nothing_and_one_unit_is_one_mode) {
    IRJob job;
    job.setup(48000);
    EXPECT_FALSE(job.work(1000));  // idle: nothing to do
    EXPECT_EQ(job.state, IRJob::Idle);
    job.start(2.0);
    EXPECT_FALSE(job.work(0));
    EXPECT_FALSE(job.work(-5));
    EXPECT_EQ(job.index, 0);
    EXPECT_EQ(job.headL[0], 0.0);
    EXPECT_FALSE(job.work(1));
    EXPECT_EQ(job.state, IRJob::Head);
    EXPECT_EQ(job.index, 1);
    EXPECT_EQ(job.groupL[0], job.modes[0].left);  // the head of the first group of modes
    // A head mode costs headLen: exactly that budget also stops after one mode.
    EXPECT_FALSE(job.work(job.headLen));
    EXPECT_EQ(job.index, 2);
    EXPECT_FALSE(job.work(job.headLen + 1));
    EXPECT_EQ(job.index, 4);

    IRJob done = synthesised(1.0);
    const std::vector<float> before = done.outL;
    EXPECT_TRUE(done.work(0));
    EXPECT_TRUE(done.work(-1));
    EXPECT_TRUE(done.work(1000000));
    EXPECT_EQ(done.outL, before);
}

TEST(IRJob, energy_is_the_square_root_of_half_the_decay) {
    for (double decay : {1.0, 2.0, 3.8}) {
        const IRJob& job = synthesised(decay);
        EXPECT_NEAR(energy(job), std::sqrt(decay / 2), 1e-4 * std::sqrt(decay / 2)) << decay;
    }
    EXPECT_NEAR(energy(synthesised(2.0)), 1.0, 1e-5);
}

TEST(IRJob, the_response_starts_with_the_exact_head_and_fades_out) {
    const IRJob& job = synthesised(2.0);
    const int32_t n1 = 4800, n7 = 336000;
    const float g = float(job.gain);
    for (int32_t j = 0; j < n1; j += 37) {
        ASSERT_EQ(job.outL[j], float(job.headL[j]) * g) << j;
        ASSERT_EQ(job.outR[j], float(job.headR[j]) * g) << j;
    }
    // The last second falls smoothly: its envelope halves well before the end.
    auto rms = [&](int32_t from, int32_t to) {
        double s = 0;
        for (int32_t j = from; j < to; ++j) s += double(job.outL[j]) * job.outL[j];
        return std::sqrt(s / (to - from));
    };
    const double before = rms(n7 - 4800, n7), last = rms(job.irLen - 4800, job.irLen);
    EXPECT_LT(last, 0.02 * before);
    EXPECT_LT(std::fabs(job.outL.back()), 1e-3 * before);
}

TEST(IRJob, damper_term_makes_the_500Hz_decay_the_setting) {
    const Plate p;
    EXPECT_NEAR(loss::thermo(p, loss::OMEGA2_500), 3.395907394176084, 1e-12);
    EXPECT_NEAR(loss::damperFor(p, 2.0), 3.4823478848060536, 1e-12);
    EXPECT_NEAR(loss::damperFor(p, 1.0), 10.390103163788192, 1e-12);
    EXPECT_NEAR(loss::damperFor(p, 3.8), 0.2102532789724095, 1e-12);
    EXPECT_EQ(loss::damperFor(p, 100.0), 0.0);
    for (double decay : {1.0, 2.0, 3.8})
        EXPECT_NEAR(loss::LN_1E6 / loss::rateAt(p, loss::damperFor(p, decay), 500), decay, 1e-9);
}
