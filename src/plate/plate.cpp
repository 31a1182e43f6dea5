#include "plate.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace tarnel {

std::vector<Mode> modes(const Plate& p) {
    const double pi = M_PI;
    const double dflex = p.youngs * p.thickness * p.thickness * p.thickness / (12 * (1 - p.poisson * p.poisson));
    const double beta = dflex / (p.density * p.thickness);
    const double tau = p.tension / (p.density * p.thickness);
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
            out.push_back({float(omega / (2 * pi)), float(se * x.left * y.left), float(se * x.right * y.right)});
        }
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
