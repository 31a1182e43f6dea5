#pragma once

#include <atomic>
#include <cstring>
#include <functional>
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
    double material = 0;         // its index in MATERIALS (materials.h): 0 steel
};

// The fields in their order, and their names, for code that goes through all of them.
inline constexpr int PLATE_FIELD_COUNT = 18;
inline constexpr double Plate::*PLATE_FIELDS[PLATE_FIELD_COUNT] = {
    &Plate::lx,       &Plate::ly,          &Plate::thickness,  &Plate::youngs,   &Plate::poisson, &Plate::density,
    &Plate::tension,  &Plate::thermoDelta, &Plate::thermoDiff, &Plate::exciterX, &Plate::exciterY, &Plate::leftX,
    &Plate::leftY,    &Plate::rightX,      &Plate::rightY,     &Plate::fmax,     &Plate::hfLoss, &Plate::material};
inline constexpr const char* PLATE_FIELD_NAMES[PLATE_FIELD_COUNT] = {
    "lx",       "ly",       "thickness", "youngs", "poisson", "density", "tension", "thermoDelta", "thermoDiff",
    "exciterX", "exciterY", "leftX",     "leftY",  "rightX",  "rightY",  "fmax",    "hfLoss",      "material"};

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

// One bending mode: its frequency, its couplings from the driver to each pickup (the
// budget's weight included) and how much its physics loses against the classic plate's
// at that frequency (physics::lossRatio; 1 on the classic plate).
struct Mode {
    float freq;
    float left;
    float right;
    float lossRatio = 1.0f;
};

// The most modes a response is made of.
inline constexpr double MODE_BUDGET = 60000;

// How many modes a response keeps. A large, thin plate has far more below 18 kHz
// (millions) than an ear can tell apart: where a third-octave band's modes overlap, keeping
// more of them adds nothing. Each band keeps all its modes or as many as give a modal
// overlap of OVERLAP_KEPT (that many times the band's width over the mean half-power
// bandwidth of its modes, from the plate's own loss: no damper, no brightness), whichever
// is fewer. Where that is more than MODE_BUDGET in all, one factor scales every band's
// target down (never below one mode). The kept modes are chosen by a fixed hash of their
// indices and made stronger, band by band, to carry the energy of all the band's modes.
// Only modes up to the lower of fmax and the limit (the engine's Nyquist frequency) count.
inline constexpr double OVERLAP_KEPT = 3;

struct ModeBudget {
    double estimated = 0;  // modes up to the limit, by the asymptotic count
    double kept = 0;       // of them in the response (estimated)
    double capScale = 1;   // the factor on every band's target; 1 unless the cap binds
    bool thinned = false;  // some band keeps fewer than all its modes
    struct Band {
        double lo, hi;      // Hz
        double all;         // modes in the band (estimated)
        double bandwidth;   // their mean half-power bandwidth, Hz
        double keep;        // modes kept
    };
    std::vector<Band> bands;  // third octaves from the lowest mode up to the limit
};
ModeBudget modeBudget(const Plate& plate, double limitHz = 1e300);

// The frequency of the plate's lowest mode, (1, 1), in Hz, in air.
double lowestMode(const Plate& plate);

// One mode of the plate as enumerated, before the budget: its indices, wavenumber (rad/m),
// frequency in air (Hz) and the mode shape at the driver and at the pickups.
struct ModeShape {
    int m, n;
    double k, freq;
    double driver, left, right;
};

// Every mode of the plate up to `limitHz`, in the order of the indices.
void visitModes(const Plate& plate, double limitHz, const std::function<void(const ModeShape&)>& visit);

// What the budget does to a mode of the plate: the amplitude factor of a kept mode, 0 for
// one left out. Modes are weighed per band, so this needs the whole plate: a table.
struct ModeWeights {
    ModeBudget budget;
    std::vector<double> bandWeight;  // per band of budget.bands
    std::vector<double> share;       // per band: the hash below which a mode is kept
    double weight(int m, int n, double freq) const;
};
ModeWeights modeWeights(const Plate& plate, double limitHz = 1e300);

// The plate's modes up to fmax (up to the limit too where the budget thins them), kept and
// weighed as above, ascending by frequency.
std::vector<Mode> modes(const Plate& plate, double limitHz = 1e300);

// The same list, shared by every job: the last few plates' lists are kept.
std::shared_ptr<const std::vector<Mode>> sharedModes(const Plate& plate, double limitHz = 1e300);

}  // namespace tarnel
