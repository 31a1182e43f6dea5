// Plates of other materials, sizes and tensions: their lowest modes against the closed
// form of a tensioned, simply supported plate in air, their losses against the published
// formulas, and the budget that keeps a response's modes where they overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <complex>

#include "designed_plate.h"
#include "loss.h"
#include "materials.h"
#include "plate.h"
#include "plate_physics.h"

using namespace tarnel;

namespace {

// Every (m, n) mode's frequency by the closed form
// f = sqrt(D/(rho h) k^4 + T/(rho h) k^2) / 2 pi, k^2 = (m pi / lx)^2 + (n pi / ly)^2,
// for m, n up to 40, ascending: the lowest ones are all among them. In air, against the
// classic plate (whose frequencies the closed form gives as heard): times
// sqrt((1 + mu_classic) / (1 + mu)), mu = 2 rho_air / (k rho h).
std::vector<double> closedForm(const Plate& p) {
    const double d = p.youngs * std::pow(p.thickness, 3) / (12 * (1 - p.poisson * p.poisson));
    const double mass = p.density * p.thickness;
    std::vector<double> f;
    for (int m = 1; m <= 40; ++m)
        for (int n = 1; n <= 40; ++n) {
            const double k2 = std::pow(m * M_PI / p.lx, 2) + std::pow(n * M_PI / p.ly, 2);
            const double k = std::sqrt(k2), classic = 7850 * 0.0005;
            const double air = std::sqrt((1 + 2 * 1.204 / (k * classic)) / (1 + 2 * 1.204 / (k * mass)));
            f.push_back(std::sqrt(d / mass * k2 * k2 + p.tension / mass * k2) / (2 * M_PI) * air);
        }
    std::sort(f.begin(), f.end());
    return f;
}

}  // namespace

TEST(Materials, the_lowest_modes_of_other_plates_follow_the_closed_form) {
    using tarnel::Plate;
    const DesignedPlate cases[] = {
        {"small aluminium, slack", ALUMINIUM, 0.6, 0.4, 0.001, 0, {&Plate::exciterX, &Plate::leftY}, {0.3, 0.2}},
        {"big steel sheet", STEEL, 3.0, 2.0, 0.0008, 1500, {&Plate::exciterX, &Plate::leftY}, {0.61, 0.7}},
        {"gold foil", GOLD, 0.5, 0.35, 0.00003, 20, {&Plate::exciterX, &Plate::leftY}, {0.45, 0.5}},
        {"tight brass", BRASS, 1.2, 0.8, 0.0015, 3000, {&Plate::exciterX, &Plate::leftY}, {0.2, 0.85}},
    };
    for (const DesignedPlate& c : cases) {
        SCOPED_TRACE(c.what);
        Plate p = c.plate();
        p.fmax = 2000;
        const std::vector<Mode> got = modes(p);
        const std::vector<double> want = closedForm(p);
        ASSERT_GE(got.size(), 20u);
        for (size_t i = 0; i < 20; ++i) EXPECT_NEAR(got[i].freq, want[i], want[i] * 2e-7) << i;
        for (size_t i = 1; i < got.size(); ++i) ASSERT_LE(got[i - 1].freq, got[i].freq);
    }
}

TEST(Materials, steel_is_the_default_plate_and_each_material_sets_its_constants) {
    const Plate plain;
    EXPECT_TRUE(samePlate(withMaterial(Plate{}, STEEL), plain));
    EXPECT_TRUE(samePlate(withMaterial(Plate{}, 17), plain));  // out of the list: steel
    for (int m = ALUMINIUM; m < MATERIAL_COUNT; ++m) {
        const Plate p = withMaterial(Plate{}, m);
        EXPECT_EQ(p.material, m);
        EXPECT_EQ(p.youngs, MATERIALS[m].youngs);
        EXPECT_EQ(p.density, MATERIALS[m].density);
        EXPECT_EQ(p.lx, plain.lx);  // the shape is not the material's
        EXPECT_FALSE(physics::classicPhysics(p));
    }
    // An alloy sheet conducts heat less well than the pure metal; annealed gold is soft.
    EXPECT_LT(MATERIALS[ALUMINIUM].conductivity, 200);
    EXPECT_LE(MATERIALS[GOLD].yieldStress, 50e6);
}

namespace {

// Thermoelastic damping of a plate by the complex form of the same solution: the
// frequency shifts by strength (1 + f) / 2 with f = 24 / (q h)^3 (q h / 2 - tan(q h / 2)),
// q = (1 - i) sqrt(w / 2 chi), so Q^-1 = strength |Im f| (Lifshitz and Roukes 2000, eqs.
// 9-11); only the bending share of the mode's energy is damped.
double thermoelasticByTheBook(const Plate& p, double k, double w) {
    const Material& m = MATERIALS[int(p.material)];
    const double rc = m.density * m.heatCapacity;
    const double strength = m.youngs * m.expansion * m.expansion * 293 / rc * (1 + m.poisson) / (1 - m.poisson);
    const std::complex<double> qh = std::complex<double>(1, -1) * p.thickness * std::sqrt(w / (2 * m.conductivity / rc));
    const std::complex<double> f = 24.0 / (qh * qh * qh) * (qh / 2.0 - std::tan(qh / 2.0));
    const double mass = p.density * p.thickness;
    const double bending = p.youngs * std::pow(p.thickness, 3) / (12 * (1 - p.poisson * p.poisson)) / mass;
    const double share = bending * std::pow(k, 4) / (bending * std::pow(k, 4) + p.tension / mass * k * k);
    return w * strength * std::abs(f.imag()) * share;
}

const DesignedPlate PLATES[] = {
    {"classic steel", STEEL, 2.0, 1.0, 0.0005, 700, {&Plate::exciterX, &Plate::leftY}, {0.52, 0.62}},
    {"aluminium 1.5 mm", ALUMINIUM, 0.6, 0.4, 0.0015, 300, {&Plate::exciterX, &Plate::leftY}, {0.37, 0.62}},
    {"brass 1 mm, tight", BRASS, 1.0, 0.7, 0.001, 4000, {&Plate::exciterX, &Plate::leftY}, {0.37, 0.62}},
    {"gold foil 20 um", GOLD, 0.6, 0.4, 0.00002, 300, {&Plate::exciterX, &Plate::leftY}, {0.37, 0.62}},
    {"steel 2 mm", STEEL, 2.0, 1.0, 0.002, 700, {&Plate::exciterX, &Plate::leftY}, {0.52, 0.62}},
};

}  // namespace

// Each material's thermoelastic loss against the book's formula, with the share of a mode's
// energy in bending, over the band; thin tensioned foils bend in a sliver of their energy.
TEST(PlatePhysics, thermoelastic_loss_is_the_exact_plate_formula_times_the_bending_share) {
    for (const DesignedPlate& d : PLATES) {
        SCOPED_TRACE(d.what);
        const Plate p = d.plate();
        for (double f : {50.0, 500.0, 4000.0, 16000.0}) {
            const double w = 2 * M_PI * f, k = physics::wavenumberAt(p, w);
            // The complex form cancels at small xi (a thin foil at low frequencies): 1e-7.
            EXPECT_NEAR(physics::losses(p, k, w).thermoelastic / thermoelasticByTheBook(p, k, w), 1, 1e-7) << f;
        }
    }
    Plate foil = PLATES[3].plate();
    foil.tension = 300;
    const double w = 2 * M_PI * 500, k = physics::wavenumberAt(foil, w);
    const physics::Stiffness s = physics::stiffness(foil);
    const double share = s.bending * k * k / (s.bending * k * k + s.tension);
    EXPECT_GT(share, 0.002);
    EXPECT_LT(share, 0.004);
}

// The classic plate keeps its measured loss exactly; other plates get theirs from physics:
// a 20 um gold foil is about a quarter heavier with the air it carries at 100 Hz, a 2 mm
// steel plate radiates most strongly where its bending waves meet the speed of sound.
TEST(PlatePhysics, air_loading_and_radiation_where_physics_puts_them) {
    const Plate classic;
    EXPECT_EQ(physics::lossRatioAt(classic, 500), 1.0);
    EXPECT_EQ(physics::airLoading(classic, 30.0), 1.0);
    for (double f : {125.0, 500.0, 4000.0}) {
        const double w = 2 * M_PI * f;
        EXPECT_NEAR(physics::lossScale(w) * physics::classicLosses(w).total(), loss::classicThermo(w * w), 1e-12);
    }
    Plate foil = PLATES[3].plate();
    foil.tension = 300;
    const double k100 = physics::wavenumberAt(foil, 2 * M_PI * 100);
    const double mu = 2 * physics::AIR_DENSITY / (k100 * foil.density * foil.thickness);
    EXPECT_GT(mu, 0.25);
    EXPECT_LT(mu, 0.31);

    const Plate thick = PLATES[4].plate();
    const physics::Stiffness s = physics::stiffness(thick);
    const double c2 = physics::SOUND_SPEED * physics::SOUND_SPEED;
    const double fc = physics::SOUND_SPEED * std::sqrt((c2 - s.tension) / s.bending) / (2 * M_PI);
    EXPECT_GT(fc, 5000);
    EXPECT_LT(fc, 7000);
    auto radiation = [&](double f) {
        const double w = 2 * M_PI * f;
        return physics::losses(thick, physics::wavenumberAt(thick, w), w).radiation;
    };
    // Far below coincidence the unbaffled plate barely radiates; above it each face radiates
    // as sigma = 1 / sqrt(1 - fc / f), sqrt 2 at twice fc.
    const double full = 2 * physics::AIR_DENSITY * physics::SOUND_SPEED / (thick.density * thick.thickness);
    EXPECT_LT(radiation(fc / 4), 0.01 * full);
    EXPECT_GT(radiation(fc), 5 * full);
    EXPECT_NEAR(radiation(2 * fc) / full, std::sqrt(2.0), 0.01);
}

namespace {

// The largest, thinnest gold plate the ranges allow: millions of modes below 18 kHz.
Plate largestPlate() {
    Plate p = withMaterial(Plate{}, GOLD);
    p.lx = 3;
    p.ly = 2;
    p.thickness = 0.000015;
    p.tension = 0;
    return p;
}

}  // namespace

// Where modes overlap, a band keeps as many as give an overlap of three; the cap then
// scales every band's target by one factor; every octave keeps the energy of all its modes.
TEST(ModeBudget, the_largest_plate_keeps_overlapping_modes_under_the_cap) {
    const Plate p = largestPlate();
    const ModeBudget budget = modeBudget(p);
    ASSERT_TRUE(budget.thinned);
    EXPECT_GT(budget.estimated, 1e6);
    const std::vector<Mode> kept = modes(p);
    EXPECT_NEAR(double(kept.size()), MODE_BUDGET, 0.03 * MODE_BUDGET);
    EXPECT_LE(budget.capScale, 1.0);
    // Band by band: the kept modes against the rule, counted in the list.
    int checked = 0;
    for (const ModeBudget::Band& b : budget.bands) {
        const double target = std::min(b.all, OVERLAP_KEPT * (b.hi - b.lo) / b.bandwidth);
        const double want = std::min(b.all, std::max(1.0, budget.capScale * target));
        EXPECT_NEAR(b.keep, want, 1e-6 * want + 1e-9);
        if (b.keep < 1000) continue;  // the asymptotic count is rough in the lowest bands
        const double got = double(std::count_if(kept.begin(), kept.end(), [&](const Mode& m) {
            return m.freq >= b.lo && m.freq < b.hi;
        }));
        EXPECT_NEAR(got / b.keep, 1, 0.1) << b.lo << " Hz";
        ++checked;
    }
    EXPECT_GT(checked, 8);

    // The energy of every octave from 63 Hz against the sum over all the plate's modes.
    double all[8] = {}, made[8] = {};
    auto octave = [](double f) { return int(std::floor(std::log2(f / 62.5))); };
    visitModes(p, p.fmax, [&](const ModeShape& s) {
        const int o = octave(s.freq);
        if (o >= 0 && o < 8) all[o] += std::pow(s.driver * s.left, 2) + std::pow(s.driver * s.right, 2);
    });
    for (const Mode& m : kept) {
        const int o = octave(m.freq);
        if (o >= 0 && o < 8) made[o] += double(m.left) * m.left + double(m.right) * m.right;
    }
    for (int o = 0; o < 8; ++o) EXPECT_NEAR(made[o] / all[o], 1.0, 0.03) << 62.5 * std::exp2(o) << " Hz octave";
}

// Plates whose modes never overlap threefold keep them all: the classic plate, every
// mode at its measured loss. A band's bandwidth leaves the damper and the brightness out
// (the mode list is made without a decay at all): a brighter plate keeps the same modes.
// Modes count only up to the engine's Nyquist frequency.
TEST(ModeBudget, plates_that_do_not_overlap_keep_every_mode) {
    const std::vector<Mode> classic = modes(Plate{});
    ASSERT_EQ(classic.size(), 23362u);
    EXPECT_FALSE(modeBudget(Plate{}).thinned);
    for (const Mode& m : classic) ASSERT_EQ(m.lossRatio, 1.0f);

    const Plate big = largestPlate();
    Plate bright = big;
    bright.hfLoss = 2.3;
    const std::vector<Mode> a = modes(big, 8000), b = modes(bright, 8000);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i].freq, b[i].freq);
    for (const Mode& m : a) ASSERT_LE(m.freq, 8000.0f);
    EXPECT_LT(modeBudget(big, 8000).estimated, 0.5 * modeBudget(big).estimated);
}
