// Plates of other materials, sizes and tensions: their lowest modes against the closed
// form of a tensioned, simply supported plate, and the materials' constants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "designed_plate.h"
#include "materials.h"
#include "plate.h"

using namespace tarnel;

namespace {

// Every (m, n) mode's frequency by the closed form
// f = sqrt(D/(rho h) k^4 + T/(rho h) k^2) / 2 pi, k^2 = (m pi / lx)^2 + (n pi / ly)^2,
// for m, n up to 40, ascending: the lowest ones are all among them.
std::vector<double> closedForm(const Plate& p) {
    const double d = p.youngs * std::pow(p.thickness, 3) / (12 * (1 - p.poisson * p.poisson));
    const double mass = p.density * p.thickness;
    std::vector<double> f;
    for (int m = 1; m <= 40; ++m)
        for (int n = 1; n <= 40; ++n) {
            const double k2 = std::pow(m * M_PI / p.lx, 2) + std::pow(n * M_PI / p.ly, 2);
            f.push_back(std::sqrt(d / mass * k2 * k2 + p.tension / mass * k2) / (2 * M_PI));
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

TEST(Materials, steel_is_the_default_plate_and_the_others_follow_their_thermal_data) {
    const Plate steel = withMaterial(Plate{}, STEEL), plain;
    for (auto field : {&Plate::youngs, &Plate::poisson, &Plate::density, &Plate::thermoDelta, &Plate::thermoDiff})
        EXPECT_EQ(steel.*field, plain.*field);
    EXPECT_EQ(withMaterial(Plate{}, 17).youngs, plain.youngs);  // out of the list: steel

    // One correction for all: each material's constants stand to steel's as the
    // formula's do.
    const Thermoelastic s = thermoelastic(MATERIALS[STEEL]);
    for (int m = ALUMINIUM; m < MATERIAL_COUNT; ++m) {
        const Plate p = withMaterial(Plate{}, m);
        const Thermoelastic t = thermoelastic(MATERIALS[m]);
        EXPECT_NEAR(p.thermoDelta / plain.thermoDelta, t.strength / s.strength, 1e-12) << m;
        EXPECT_NEAR(p.thermoDiff / plain.thermoDiff, t.diffusion / s.diffusion, 1e-12) << m;
        EXPECT_EQ(p.youngs, MATERIALS[m].youngs);
        EXPECT_EQ(p.lx, plain.lx);  // the shape is not the material's
    }
    // Aluminium conducts heat far better than steel: its thermal relaxation is faster.
    EXPECT_GT(withMaterial(Plate{}, ALUMINIUM).thermoDiff, 5 * plain.thermoDiff);
}

// A large, thin plate has far more modes than a response is made of: above the frequency
// where it has half the budget, a share of them is kept, stronger, so that every octave
// keeps the energy of all its modes (to 3 %: the quarter octaves that are matched exactly
// do not line up with these octaves' edges).
TEST(Materials, a_thinned_plate_keeps_the_budget_and_every_octave_its_energy) {
    Plate p;
    p.lx = 3;
    p.ly = 2;
    p.thickness = 0.0002;  // about 175 000 modes below 18 kHz
    const ModeThinning thin = modeThinning(p);
    ASSERT_LT(thin.share, 0.5);
    const std::vector<Mode> kept = modes(p);
    EXPECT_NEAR(double(kept.size()), MODE_BUDGET, 0.03 * MODE_BUDGET);
    EXPECT_EQ(modes(Plate{}).size(), 23362u);  // the classic plate keeps every mode

    // Every mode by the closed form, with its left coupling, summed per octave.
    const double d = p.youngs * std::pow(p.thickness, 3) / (12 * (1 - p.poisson * p.poisson));
    const double mass = p.density * p.thickness;
    const double octaves[] = {500, 1000, 2000, 4000, 8000, 16000};
    double all[5] = {}, thinned[5] = {};
    auto band = [&](double f) {
        for (int b = 0; b < 5; ++b)
            if (f >= octaves[b] && f < octaves[b + 1]) return b;
        return -1;
    };
    for (int m = 1; m < 2000; ++m) {
        bool any = false;
        for (int n = 1; n < 2000; ++n) {
            const double k2 = std::pow(m * M_PI / p.lx, 2) + std::pow(n * M_PI / p.ly, 2);
            const double f = std::sqrt(d / mass * k2 * k2 + p.tension / mass * k2) / (2 * M_PI);
            if (f > p.fmax) break;
            any = true;
            const double c = std::sin(m * M_PI * p.exciterX) * std::sin(n * M_PI * p.exciterY) *
                             std::sin(m * M_PI * p.leftX) * std::sin(n * M_PI * p.leftY);
            if (int b = band(f); b >= 0) all[b] += c * c;
        }
        if (!any) break;
    }
    for (const Mode& mode : kept)
        if (int b = band(mode.freq); b >= 0) thinned[b] += double(mode.left) * mode.left;
    for (int b = 0; b < 5; ++b) EXPECT_NEAR(thinned[b] / all[b], 1.0, 0.03) << octaves[b] << " Hz octave";
}
