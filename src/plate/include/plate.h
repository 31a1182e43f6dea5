#pragma once

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace tarnel {

// The plate: a thin, simply supported rectangle under in-plane tension, driven at one
// point and heard at two. The defaults are the classic steel plate.
struct Plate {
    double lx = 2.0;             // m
    double ly = 1.0;             // m
    double thickness = 0.0005;   // m
    double youngs = 2e11;        // Pa
    double poisson = 0.3;
    double density = 7850;       // kg/m^3
    double tension = 700;        // N/m
    double thermoDelta = 0.009664;
    double thermoDiff = 0.0001855;  // m^2/s
    double exciterX = 0.52, exciterY = 0.53;  // fractions of lx, ly
    double leftX = 0.3, leftY = 0.62;
    double rightX = 0.74, rightY = 0.38;
    double fmax = 18000;         // Hz
    double hfLoss = 11.8;        // 1/s at 10 kHz
};

// The fields in their order, and their names, for code that goes through all of them.
inline constexpr int PLATE_FIELD_COUNT = 17;
inline constexpr double Plate::*PLATE_FIELDS[PLATE_FIELD_COUNT] = {
    &Plate::lx,       &Plate::ly,          &Plate::thickness,  &Plate::youngs,   &Plate::poisson, &Plate::density,
    &Plate::tension,  &Plate::thermoDelta, &Plate::thermoDiff, &Plate::exciterX, &Plate::exciterY, &Plate::leftX,
    &Plate::leftY,    &Plate::rightX,      &Plate::rightY,     &Plate::fmax,     &Plate::hfLoss};
inline constexpr const char* PLATE_FIELD_NAMES[PLATE_FIELD_COUNT] = {
    "lx",       "ly",       "thickness", "youngs", "poisson", "density", "tension", "thermoDelta", "thermoDiff",
    "exciterX", "exciterY", "leftX",     "leftY",  "rightX",  "rightY",  "fmax",    "hfLoss"};

// The same plate, to the last bit of every field.
inline bool samePlate(const Plate& a, const Plate& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A plate handed between threads without a lock, field by field. A reader that needs a
// consistent plate reads it twice and compares (the decay worker does).
// What a response is made for: a decay (s at 500 Hz) on a plate.
struct ResponseKey {
    double decay = 2.0;
    Plate plate;
};

struct AtomicPlate {
    std::atomic<double> fields[PLATE_FIELD_COUNT];
    explicit AtomicPlate(const Plate& p = Plate{}) { store(p); }
    void store(const Plate& p) {
        for (int i = 0; i < PLATE_FIELD_COUNT; ++i) fields[i].store(p.*PLATE_FIELDS[i]);
    }
    Plate load() const {
        Plate p;
        for (int i = 0; i < PLATE_FIELD_COUNT; ++i) p.*PLATE_FIELDS[i] = fields[i].load();
        return p;
    }
};

// One bending mode: its frequency and its couplings from the driver to each pickup.
struct Mode {
    float freq;
    float left;
    float right;
};

// The most modes a response is made of. A large, thin plate has far more below 18 kHz
// (hundreds of thousands); above the frequency where it has half this many, only a share
// of its modes is kept, the same share everywhere up there, chosen by a fixed hash of
// each mode's indices; the kept modes of every quarter octave are made stronger so that
// they carry the energy of all its modes. The response keeps its spectrum, its modes
// stay far denser than an ear resolves, and synthesis time and memory stay bounded.
inline constexpr double MODE_BUDGET = 60000;

// How a plate's modes are kept: all up to `below` Hz, then `share` of them (1: all).
struct ModeThinning {
    double below;
    double share;
    double estimated;  // how many modes the plate has up to fmax, by the asymptotic count
};
ModeThinning modeThinning(const Plate& plate);

// The frequency of the plate's lowest mode, (1, 1), in Hz.
double lowestMode(const Plate& plate);

// The plate's modes up to fmax, thinned as above, ascending by frequency.
std::vector<Mode> modes(const Plate& plate);

// The same list, shared by every job: the last few plates' lists are kept.
std::shared_ptr<const std::vector<Mode>> sharedModes(const Plate& plate);

}  // namespace tarnel
