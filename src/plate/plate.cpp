#include "plate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "loss.h"
#include "plate_physics.h"

namespace tarnel {

namespace {

using physics::Stiffness;

// Modes (m, n >= 1) with wavenumber below k: a quarter disc of radius k on the lattice of
// spacing pi / lx by pi / ly, less the half rows on its two straight edges.
double countBelow(const Plate& p, double k) {
    return std::max(0.0, p.lx * p.ly * k * k / (4 * M_PI) - (p.lx + p.ly) * k / (2 * M_PI));
}

// A fixed pseudo-random number in [0, 1) for the mode (m, n).
double modeHash(int m, int n) {
    uint32_t h = uint32_t(m) * 0x9E3779B1u ^ uint32_t(n) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h / 4294967296.0;
}

// Third-octave bands on 1 kHz: band i runs from 1000 * 2^((i - 1/2) / 3) Hz.
double bandEdge(int i) { return 1000 * std::exp2((i - 0.5) / 3); }
int bandIndex(double f) { return int(std::floor(3 * std::log2(f / 1000) + 0.5)); }

// The plate's own loss at f (1/s): the classic plate's measured thermoelastic loss scaled
// by the plate's physics; no damper, no brightness.
double ownLoss(const Plate& p, double f) {
    const double w = 2 * M_PI * f;
    return loss::classicThermo(w * w) * physics::lossRatioAt(p, f);
}

// Every mode up to `limitHz` in the order of the indices, n fastest, so frequencies rise
// along each column m. `visit(m, n, k2, omega, driver, left, right)` gets the wavenumber
// squared, the angular frequency in air and the mode shape at the driver and the pickups.
template <class Visit>
void enumerate(const Plate& p, double limitHz, Visit&& visit) {
    const double pi = M_PI;
    const Stiffness s = physics::stiffness(p);
    const double beta = s.bending, tau = s.tension;
    const physics::AirLoad air = physics::AirLoad::of(p);
    const double omegaMax = 2 * pi * std::min(p.fmax, limitHz);
    const double omegaMax2 = omegaMax * omegaMax;
    // Stops once the bending term of kx alone is past the limit.
    auto beyond = [&](int m) {
        const double kx = m * pi / p.lx;
        const double f = air.factor(kx);
        return beta * kx * kx * kx * kx * (f * f) > omegaMax2;
    };
    // The mode shapes' sines at the exciter and the pickups, per index along y (along x
    // they are taken once per column): the same values, without recomputing them per mode.
    struct Sines {
        double exciter, left, right;
    };
    std::vector<Sines> alongY{{}};  // index n; entry 0 unused
    for (int m = 1; !beyond(m); ++m) {
        const Sines x = {std::sin(m * pi * p.exciterX), std::sin(m * pi * p.leftX), std::sin(m * pi * p.rightX)};
        for (int n = 1;; ++n) {
            const double kx = m * pi / p.lx, ky = n * pi / p.ly;
            const double k2 = kx * kx + ky * ky;
            double omega = std::sqrt(beta * k2 * k2 + tau * k2);
            if (!air.none) omega *= air.factor(std::sqrt(k2));
            if (omega > omegaMax) break;
            if (n == int(alongY.size()))
                alongY.push_back({std::sin(n * pi * p.exciterY), std::sin(n * pi * p.leftY), std::sin(n * pi * p.rightY)});
            const Sines& y = alongY[size_t(n)];
            visit(m, n, k2, omega, x.exciter * y.exciter, x.left * y.left, x.right * y.right);
        }
    }
}

// The band a mode falls in, found along a column: frequencies rise with n, so the band
// only moves up from the column's first mode.
struct BandTracker {
    const std::vector<double>& upper;  // each band's upper edge, Hz
    size_t band = 0;
    size_t at(int n, double f) {
        if (n == 1) band = 0;
        while (band + 1 < upper.size() && f >= upper[band]) ++band;
        return band;
    }
};

// The kept modes' energy against all of them, band by band, in one pass over the plate;
// `keep(m, n, k2, omega, left, right, band)` is called for each kept mode.
template <class Keep>
std::vector<double> bandWeights(const Plate& p, double top, const std::vector<double>& upper,
                                const std::vector<double>& share, Keep&& keep) {
    std::vector<double> all(upper.size(), 0.0), kept(upper.size(), 0.0);
    BandTracker track{upper};
    enumerate(p, top, [&](int m, int n, double k2, double omega, double driver, double l, double r) {
        const double left = driver * l, right = driver * r;
        const size_t b = track.at(n, omega / (2 * M_PI));
        const double e = left * left + right * right;
        all[b] += e;
        if (share[b] < 1 && modeHash(m, n) >= share[b]) return;
        kept[b] += e;
        keep(m, n, k2, omega, left, right, b);
    });
    std::vector<double> weight(upper.size(), 1.0);
    for (size_t b = 0; b < upper.size(); ++b)
        if (share[b] < 1) weight[b] = kept[b] > 0 ? std::sqrt(all[b] / kept[b]) : 0.0;
    return weight;
}

struct Thinning {
    ModeBudget budget;
    double top = 0;              // Hz: the modes counted end here
    std::vector<double> upper;   // each band's upper edge
    std::vector<double> share;   // each band's kept share
};

Thinning thinning(const Plate& p, double limitHz) {
    Thinning t{modeBudget(p, limitHz), std::min(p.fmax, limitHz), {}, {}};
    for (const ModeBudget::Band& b : t.budget.bands) {
        t.upper.push_back(b.hi);
        t.share.push_back(b.all > b.keep ? b.keep / b.all : 1.0);
    }
    return t;
}

}  // namespace

double lowestMode(const Plate& p) {
    const Stiffness s = physics::stiffness(p);
    const double k2 = (M_PI / p.lx) * (M_PI / p.lx) + (M_PI / p.ly) * (M_PI / p.ly);
    return std::sqrt(s.bending * k2 * k2 + s.tension * k2) * physics::AirLoad::of(p).factor(std::sqrt(k2)) / (2 * M_PI);
}

ModeBudget modeBudget(const Plate& p, double limitHz) {
    ModeBudget budget;
    const double top = std::min(p.fmax, limitHz), lowest = lowestMode(p);
    if (!(top >= lowest)) return budget;
    auto count = [&](double f) { return countBelow(p, physics::wavenumberAt(p, 2 * M_PI * f)); };
    budget.estimated = count(top);
    double targets = 0;
    for (int i = bandIndex(lowest); bandEdge(i) < top; ++i) {
        const double lo = bandEdge(i), hi = std::min(bandEdge(i + 1), top);
        // The mean half-power bandwidth X / 2 pi of the band's modes, weighed by how many
        // lie in each eighth of the band.
        constexpr int STEPS = 8;
        double modes = 0, sum = 0, below = count(lo);
        for (int j = 0; j < STEPS; ++j) {
            const double f1 = lo * std::pow(hi / lo, (j + 1.0) / STEPS), above = count(f1);
            const double f = lo * std::pow(hi / lo, (j + 0.5) / STEPS);
            modes += above - below;
            sum += (above - below) * ownLoss(p, f) / (2 * M_PI);
            below = above;
        }
        const double bandwidth = modes > 0 ? sum / modes : ownLoss(p, std::sqrt(lo * hi)) / (2 * M_PI);
        const double target = std::min(modes, OVERLAP_KEPT * (hi - lo) / bandwidth);
        budget.bands.push_back({lo, hi, modes, bandwidth, target});
        targets += target;
    }
    // The cap: every band's target scaled by one factor, none below one mode.
    auto keptAt = [&](double scale) {
        double sum = 0;
        for (const ModeBudget::Band& b : budget.bands) sum += std::min(b.all, std::max(1.0, scale * b.keep));
        return sum;
    };
    if (targets > MODE_BUDGET) {
        double lo = 0, hi = 1;
        for (int i = 0; i < 60; ++i) (keptAt(0.5 * (lo + hi)) > MODE_BUDGET ? hi : lo) = 0.5 * (lo + hi);
        budget.capScale = lo;
        for (ModeBudget::Band& b : budget.bands) b.keep = std::min(b.all, std::max(1.0, lo * b.keep));
    }
    budget.kept = 0;
    for (const ModeBudget::Band& b : budget.bands) {
        budget.kept += b.keep;
        budget.thinned = budget.thinned || b.keep < b.all;
    }
    return budget;
}

void visitModes(const Plate& p, double limitHz, const std::function<void(const ModeShape&)>& visit) {
    enumerate(p, limitHz, [&](int m, int n, double k2, double omega, double driver, double left, double right) {
        visit({m, n, std::sqrt(k2), omega / (2 * M_PI), driver, left, right});
    });
}

double ModeWeights::weight(int m, int n, double freq) const {
    if (!budget.thinned) return 1.0;
    size_t b = 0;
    while (b + 1 < budget.bands.size() && freq >= budget.bands[b].hi) ++b;
    return share[b] < 1 && modeHash(m, n) >= share[b] ? 0.0 : bandWeight[b];
}

ModeWeights modeWeights(const Plate& p, double limitHz) {
    Thinning t = thinning(p, limitHz);
    ModeWeights w{t.budget, {}, t.share};
    if (t.budget.thinned)
        w.bandWeight = bandWeights(p, t.top, t.upper, t.share, [](int, int, double, double, double, double, size_t) {});
    return w;
}

std::vector<Mode> modes(const Plate& p, double limitHz) {
    const Thinning t = thinning(p, limitHz);
    std::vector<Mode> out;
    std::vector<double> wavenumbers;  // of each mode in out
    std::vector<size_t> bands;        // of each mode in out, where thinned
    if (!t.budget.thinned) {
        // Every mode up to fmax.
        enumerate(p, p.fmax, [&](int, int, double k2, double omega, double driver, double l, double r) {
            out.push_back({float(omega / (2 * M_PI)), float(driver * l), float(driver * r)});
            wavenumbers.push_back(std::sqrt(k2));
        });
    } else {
        const std::vector<double> weight =
            bandWeights(p, t.top, t.upper, t.share,
                        [&](int, int, double k2, double omega, double left, double right, size_t band) {
                            out.push_back({float(omega / (2 * M_PI)), float(left), float(right)});
                            wavenumbers.push_back(std::sqrt(k2));
                            bands.push_back(band);
                        });
        for (size_t i = 0; i < out.size(); ++i) {
            out[i].left = float(out[i].left * weight[bands[i]]);
            out[i].right = float(out[i].right * weight[bands[i]]);
        }
    }
    if (!physics::classicPhysics(p)) {
        // Each mode's losses by the formulas (about a quarter of a microsecond): tens of
        // thousands of modes on a few threads.
        auto ratios = [&](size_t from, size_t to) {
            for (size_t i = from; i < to; ++i)
                out[i].lossRatio = float(physics::lossRatio(p, wavenumbers[i], 2 * M_PI * double(out[i].freq)));
        };
        const size_t threads = out.size() < 8192 ? 1 : std::min<size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> helpers;
        for (size_t t = 1; t < threads; ++t) helpers.emplace_back(ratios, out.size() * t / threads, out.size() * (t + 1) / threads);
        ratios(0, out.size() / threads);
        for (std::thread& h : helpers) h.join();
    }
    std::sort(out.begin(), out.end(), [](const Mode& a, const Mode& b) { return a.freq < b.freq; });
    return out;
}

std::shared_ptr<const std::vector<Mode>> sharedModes(const Plate& plate, double limitHz) {
    struct Known {
        Plate plate;
        double top;
        std::shared_ptr<const std::vector<Mode>> list;
    };
    constexpr size_t KEPT = 4;
    static std::mutex mutex;
    static std::vector<Known> known;  // most recently used first
    const double top = std::min(plate.fmax, limitHz);
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < known.size(); ++i)
        if (samePlate(known[i].plate, plate) && known[i].top == top) {
            std::rotate(known.begin(), known.begin() + long(i), known.begin() + long(i) + 1);
            return known.front().list;
        }
    auto list = std::make_shared<const std::vector<Mode>>(modes(plate, limitHz));
    known.insert(known.begin(), Known{plate, top, list});
    if (known.size() > KEPT) known.pop_back();
    return list;
}

}  // namespace tarnel
