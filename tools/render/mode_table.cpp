#include "mode_table.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "c_number.h"
#include "loss.h"
#include "materials.h"
#include "plate_physics.h"
#include "response_rules.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// A number as C writes it, whatever the process locale.
void put(std::FILE* f, const char* format, double v) {
    char buf[64];
    tarnel::printC(buf, sizeof buf, format, v);
    std::fputs(buf, f);
}

}  // namespace

void writeModeTable(const std::string& path, const tarnel::Plate& plate, double decay, double engineRate) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "w"));
    if (!file) throw std::runtime_error("cannot write " + path);
    std::FILE* f = file.get();
    const int m = int(plate.material);
    const tarnel::Material& mat = tarnel::MATERIALS[m >= 0 && m < tarnel::MATERIAL_COUNT ? m : tarnel::STEEL];
    const double limit = engineRate / 2;
    const tarnel::ModeWeights weights = tarnel::modeWeights(plate, limit);
    const double heard = tarnel::response::heardDecay(plate, decay);
    const tarnel::response::Length length = tarnel::response::length(plate, heard);
    const double damper = tarnel::loss::damperFor(plate, heard);
    struct Key {
        const char* name;
        double value;
    };
    const Key keys[] = {
        {"youngs_modulus", plate.youngs},          {"poisson_ratio", plate.poisson},
        {"density", plate.density},                {"conductivity", mat.conductivity},
        {"specific_heat", mat.heatCapacity},       {"expansion", mat.expansion},
        {"temperature", tarnel::physics::ROOM_TEMPERATURE},
        {"length", plate.lx},                      {"width", plate.ly},
        {"thickness", plate.thickness},            {"tension", plate.tension},
        {"material", plate.material},              {"air_density", tarnel::physics::AIR_DENSITY},
        {"sound_speed", tarnel::physics::SOUND_SPEED}, {"air_viscosity", tarnel::physics::AIR_VISCOSITY},
        {"edge_absorption", tarnel::physics::EDGE_ABSORPTION},
        {"decay", decay},                          {"decay_heard", heard},
        {"response_seconds", length.seconds},      {"damper", damper},
        {"hf_loss", plate.hfLoss},                 {"engine_rate", engineRate},
        {"modes_estimated", weights.budget.estimated}, {"modes_kept", weights.budget.kept},
        {"overlap_scale", weights.budget.capScale},
    };
    for (const Key& k : keys) {
        std::fprintf(f, "# %s = ", k.name);
        put(f, "%.17g", k.value);
        std::fputc('\n', f);
    }
    std::fputs("m,n,frequency_hz,thermoelastic,radiation,air,suspension,scale,damper,hf,total,driver,left,right,weight\n",
               f);
    tarnel::visitModes(plate, std::min(plate.fmax, limit), [&](const tarnel::ModeShape& s) {
        const double w = 2 * M_PI * s.freq;
        const tarnel::physics::Losses l = tarnel::physics::losses(plate, s.k, w);
        const double scale = tarnel::physics::lossScale(w);
        const double ratio = tarnel::physics::lossRatio(plate, s.k, w);
        const double x = s.freq / 10000;
        const double damperRate = damper * std::sqrt(s.freq / 500), hf = plate.hfLoss * x * x;
        const double total = tarnel::loss::rate(plate, damper, s.freq, ratio);
        std::fprintf(f, "%d,%d,", s.m, s.n);
        const double columns[] = {s.freq,       0.5 * l.thermoelastic, 0.5 * l.radiation, 0.5 * l.air,
                                  0.5 * l.suspension, scale,           0.5 * damperRate,  0.5 * hf,
                                  0.5 * total,  s.driver,              s.left,            s.right,
                                  weights.weight(s.m, s.n, s.freq)};
        for (size_t i = 0; i < sizeof columns / sizeof columns[0]; ++i) {
            if (i) std::fputc(',', f);
            put(f, "%.9g", columns[i]);
        }
        std::fputc('\n', f);
    });
    if (std::ferror(f)) throw std::runtime_error("cannot write " + path);
}
