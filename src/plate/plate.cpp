#include "plate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace tarnel {

namespace {

struct Stiffness {
    double beta;  // bending: D / (rho h), m^4/s^2
    double tau;   // tension: T / (rho h), m^2/s^2
};

Stiffness stiffness(const Plate& p) {
    const double dflex = p.youngs * p.thickness * p.thickness * p.thickness / (12 * (1 - p.poisson * p.poisson));
    return {dflex / (p.density * p.thickness), p.tension / (p.density * p.thickness)};
}

// The wavenumber^2 at angular frequency w: beta k^4 + tau k^2 = w^2.
double wavenumber2(const Stiffness& s, double w) {
    return 2 * w * w / (s.tau + std::sqrt(s.tau * s.tau + 4 * s.beta * w * w));
}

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

}  // namespace

double lowestMode(const Plate& p) {
    const Stiffness s = stiffness(p);
    const double k2 = (M_PI / p.lx) * (M_PI / p.lx) + (M_PI / p.ly) * (M_PI / p.ly);
    return std::sqrt(s.beta * k2 * k2 + s.tau * k2) / (2 * M_PI);
}

ModeThinning modeThinning(const Plate& p) {
    const Stiffness s = stiffness(p);
    const double total = countBelow(p, std::sqrt(wavenumber2(s, 2 * M_PI * p.fmax)));
    if (!(total > MODE_BUDGET)) return {p.fmax, 1.0, total};
    // The wavenumber below which the plate has half the budget: the root of
    // A k^2 / 4 pi - P k / 2 pi = budget / 2.
    const double a = p.lx * p.ly / (4 * M_PI), b = (p.lx + p.ly) / (2 * M_PI), half = MODE_BUDGET / 2;
    const double k = (b + std::sqrt(b * b + 4 * a * half)) / (2 * a);
    const double below = std::sqrt(s.beta * k * k * k * k + s.tau * k * k) / (2 * M_PI);
    return {below, (MODE_BUDGET - half) / (total - half), total};
}

std::vector<Mode> modes(const Plate& p) {
    const double pi = M_PI;
    const Stiffness s = stiffness(p);
    const double beta = s.beta, tau = s.tau;
    const ModeThinning thin = modeThinning(p);
    const double omegaAll = 2 * pi * thin.below;
    // Where modes are thinned, each quarter octave's kept modes are scaled so that they
    // carry the energy of all its modes, channel by channel.
    struct Energy {
        double allL = 0, allR = 0, keptL = 0, keptR = 0;
    };
    std::vector<Energy> bands;
    auto bandOf = [](double omega) {
        int octave = 0;
        const double mantissa = std::frexp(omega, &octave);  // in [0.5, 1)
        return size_t(std::max(0, octave)) * 4 + size_t((mantissa - 0.5) * 8);
    };
    const double omegaMax = 2 * pi * p.fmax;
    const double omegaMax2 = omegaMax * omegaMax;
    // Stops once the bending term of kx alone is past the limit.
    auto beyond = [&](int m) {
        const double kx = m * pi / p.lx;
        return beta * kx * kx * kx * kx > omegaMax2;
    };

    // The mode shapes' sines at the exciter and the pickups, per index along y (along x
    // they are taken once per column): the same values, without recomputing them per mode.
    struct Sines {
        double exciter, left, right;
    };
    std::vector<Sines> alongY{{}};  // index n; entry 0 unused
    std::vector<Mode> out;
    std::vector<std::pair<size_t, size_t>> thinned;  // kept modes of the thinned range: index in out, band
    for (int m = 1; !beyond(m); ++m) {
        const Sines x = {std::sin(m * pi * p.exciterX), std::sin(m * pi * p.leftX), std::sin(m * pi * p.rightX)};
        for (int n = 1;; ++n) {
            const double kx = m * pi / p.lx, ky = n * pi / p.ly;
            const double k2 = kx * kx + ky * ky;
            const double omega = std::sqrt(beta * k2 * k2 + tau * k2);
            if (omega > omegaMax) break;
            if (n == int(alongY.size()))
                alongY.push_back({std::sin(n * pi * p.exciterY), std::sin(n * pi * p.leftY), std::sin(n * pi * p.rightY)});
            const Sines& y = alongY[size_t(n)];
            const double se = x.exciter * y.exciter;
            const double left = se * x.left * y.left, right = se * x.right * y.right;
            if (omega > omegaAll) {  // thinned: every mode counts for the energy, a share is kept
                const size_t b = bandOf(omega);
                if (b >= bands.size()) bands.resize(b + 1);
                bands[b].allL += left * left;
                bands[b].allR += right * right;
                if (modeHash(m, n) >= thin.share) continue;
                bands[b].keptL += left * left;
                bands[b].keptR += right * right;
                thinned.emplace_back(out.size(), b);
            }
            out.push_back({float(omega / (2 * pi)), float(left), float(right)});
        }
    }
    for (auto [i, b] : thinned) {
        const Energy& e = bands[b];
        out[i].left = float(out[i].left * (e.keptL > 0 ? std::sqrt(e.allL / e.keptL) : 0.0));
        out[i].right = float(out[i].right * (e.keptR > 0 ? std::sqrt(e.allR / e.keptR) : 0.0));
    }
    std::sort(out.begin(), out.end(), [](const Mode& a, const Mode& b) { return a.freq < b.freq; });
    return out;
}

std::shared_ptr<const std::vector<Mode>> sharedModes(const Plate& plate) {
    using Known = std::pair<Plate, std::shared_ptr<const std::vector<Mode>>>;
    constexpr size_t KEPT = 4;
    static std::mutex mutex;
    static std::vector<Known> known;  // most recently used first
    std::lock_guard<std::mutex> lock(mutex);
    for (size_t i = 0; i < known.size(); ++i)
        if (samePlate(known[i].first, plate)) {
            std::rotate(known.begin(), known.begin() + long(i), known.begin() + long(i) + 1);
            return known.front().second;
        }
    auto list = std::make_shared<const std::vector<Mode>>(modes(plate));
    known.insert(known.begin(), Known{plate, list});
    if (known.size() > KEPT) known.pop_back();
    return list;
}

}  // namespace tarnel
