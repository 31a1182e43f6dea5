#include "plate_physics.h"

#include <algorithm>
#include <cmath>

#include "loss.h"
#include "materials.h"

namespace tarnel::physics {

namespace {

const Material& materialOf(const Plate& p) {
    const int m = int(p.material);
    return MATERIALS[m >= 0 && m < MATERIAL_COUNT ? m : STEEL];
}

double massPerArea(const Plate& p) { return p.density * p.thickness; }

// The wavenumber at angular frequency w in vacuum: the positive root of
// bending k^4 + tension k^2 = w^2.
double vacuumWavenumber(const Stiffness& s, double w) {
    return std::sqrt(2 * w * w / (s.tension + std::sqrt(s.tension * s.tension + 4 * s.bending * w * w)));
}

// Thermoelastic loss of a plate in flexure, exact in the heat flow across the thickness:
// Q^-1 = strength * (6 / xi^2 - 6 / xi^3 * (sinh xi + sin xi) / (cosh xi + cos xi)),
// xi = h sqrt(w / (2 chi)), chi = k / (rho c) the thermal diffusivity (R. Lifshitz and
// M. L. Roukes, Phys. Rev. B 61, 5600 (2000), eq. 11), with the strength of a plate,
// E alpha^2 T0 (1 + v) / (rho c (1 - v)): the biaxial strain of a bent plate (A. N. Norris
// and D. M. Photiadis, Q. J. Mech. Appl. Math. 58, 143 (2005)). Only the bending strain
// heats and cools the plate: the mode's energy in bending, bending k^4 / w^2, is damped;
// what the tension stores is not. The energy decay rate is w Q^-1 times that share.
double thermoelastic(const Plate& p, const Stiffness& s, double k, double w) {
    const Material& m = materialOf(p);
    const double rc = p.density * m.heatCapacity;
    const double strength = p.youngs * m.expansion * m.expansion * ROOM_TEMPERATURE / rc * (1 + p.poisson) / (1 - p.poisson);
    const double xi = p.thickness * std::sqrt(w / (2 * m.conductivity / rc));
    double shape;
    if (xi < 0.5) {  // the closed form cancels to nothing here: its series
        const double x2 = xi * xi, x4 = x2 * x2;
        shape = x2 * (1.0 / 5 - x4 * (31.0 / 3780) + x4 * x4 * (5461.0 / 16216200));
    } else if (xi > 40) {  // sinh and cosh past double's range; their quotient is 1
        shape = 6 / (xi * xi) - 6 / (xi * xi * xi);
    } else {
        shape = 6 / (xi * xi) - 6 / (xi * xi * xi) * (std::sinh(xi) + std::sin(xi)) / (std::cosh(xi) + std::cos(xi));
    }
    const double k2 = k * k, bend = s.bending * k2 * k2;
    return w * strength * shape * (bend / (bend + s.tension * k2));
}

// Radiation efficiency sigma of one face of a simply supported rectangular plate, averaged
// over its modes at wavenumber k, with k0 the wavenumber of sound. Below coincidence
// (k > k0) the corner and edge strips radiate (G. Maidanik, J. Acoust. Soc. Am. 34, 809
// (1962), corrected by M. J. Crocker and A. J. Price, J. Sound Vib. 9, 469 (1969); as
// L. L. Beranek and I. L. Ver, Noise and Vibration Control Engineering (1992), ch. 9):
//   sigma = lc^2 / S g1(a) + P lc / S g2(a),  a = k0 / k,
//   g1 = 4 / pi^4 (1 - 2 a^2) / (a sqrt(1 - a^2)) for a^2 < 1/2, else 0,
//   g2 = ((1 - a^2) ln((1 + a) / (1 - a)) + 2 a) / (4 pi^2 (1 - a^2)^(3/2)),
// lc the coincidence wavelength, written here as lambda_plate^2 / lambda_sound = 2 pi k0 / k^2
// so that it holds for a tensioned plate too (for pure bending it is c0 / fc). Above
// coincidence sigma = 1 / sqrt(1 - (k / k0)^2); near it both are held to the finite plate's
// value sqrt(lx / lambda) + sqrt(ly / lambda) (the same sources).
//
// A plate hung in a frame has no baffle: below coincidence the strips that radiate lie at
// the edges, where the two faces' pressures, in antiphase, meet round the edge and cancel.
// Each strip (a quarter of a bending wavelength wide) then radiates as a line dipole of
// that width rather than as a line source: a factor (k0 d)^2 / 2 with d = pi / (2 k), that
// is pi^2 / 8 (k0 / k)^2, at most 1. Above coincidence the baffled and unbaffled plates
// radiate alike (B. Laulagnet, J. Acoust. Soc. Am. 103, 2451 (1998)).
double radiationEfficiency(const Plate& p, double k, double k0) {
    const double area = p.lx * p.ly, perimeter = 2 * (p.lx + p.ly);
    const double lambda = 2 * M_PI / k0;
    const double atCoincidence = std::sqrt(p.lx / lambda) + std::sqrt(p.ly / lambda);
    double sigma;
    if (k > k0) {
        const double a = k0 / k, a2 = a * a, lc = 2 * M_PI * k0 / (k * k);
        const double g1 = a2 < 0.5 ? 4 / std::pow(M_PI, 4) * (1 - 2 * a2) / (a * std::sqrt(1 - a2)) : 0.0;
        const double g2 = ((1 - a2) * std::log((1 + a) / (1 - a)) + 2 * a) / (4 * M_PI * M_PI * std::pow(1 - a2, 1.5));
        sigma = (lc * lc / area * g1 + perimeter * lc / area * g2) * std::min(1.0, M_PI * M_PI / 8 * a2);
    } else {
        const double r = k / k0;
        sigma = r < 1 ? 1 / std::sqrt(1 - r * r) : atCoincidence;
    }
    return std::min(sigma, atCoincidence);
}

}  // namespace

Stiffness stiffness(const Plate& p) {
    const double dflex = p.youngs * p.thickness * p.thickness * p.thickness / (12 * (1 - p.poisson * p.poisson));
    return {dflex / (p.density * p.thickness), p.tension / (p.density * p.thickness)};
}

// Air on both faces moves with a subsonic bending wave as an incompressible near field
// reaching 1 / k out: it adds rho_air / k of mass per unit area on each face (F. Fahy and
// P. Gardonio, Sound and Structural Vibration, 2nd ed. (2007), ch. 4, the fluid loading
// of a plate well below coincidence), so w^2 falls by 1 + 2 rho_air / (k rho h).
AirLoad AirLoad::of(const Plate& p) {
    AirLoad l;
    const double mine = massPerArea(p), classic = massPerArea(Plate{});
    if (mine == classic) return l;
    l.none = false;
    l.a = 2 * AIR_DENSITY / classic;
    l.b = 2 * AIR_DENSITY / mine;
    return l;
}

double airLoading(const Plate& p, double k) { return k > 0 ? AirLoad::of(p).factor(k) : 1.0; }

double omegaAt(const Plate& p, double k) {
    const Stiffness s = stiffness(p);
    const double k2 = k * k;
    return std::sqrt(s.bending * k2 * k2 + s.tension * k2) * airLoading(p, k);
}

double wavenumberAt(const Plate& p, double omega) {
    const Stiffness s = stiffness(p);
    // The loading factor changes slowly with k: a few steps of k = k_vacuum(w / factor(k)).
    const AirLoad air = AirLoad::of(p);
    double k = vacuumWavenumber(s, omega);
    if (air.none) return k;
    for (int i = 0; i < 6; ++i) k = vacuumWavenumber(s, omega / air.factor(k));
    return k;
}

Losses losses(const Plate& p, double k, double omega) {
    const Stiffness s = stiffness(p);
    const double mass = massPerArea(p);
    Losses l;
    l.thermoelastic = thermoelastic(p, s, k, omega);
    // Radiation from both faces: a loss factor rho0 c0 sigma / (w m'') each (L. Cremer,
    // M. Heckl and B. A. T. Petersson, Structure-Borne Sound, 3rd ed. (2005), ch. 7).
    l.radiation = 2 * AIR_DENSITY * SOUND_SPEED * radiationEfficiency(p, k, omega / SOUND_SPEED) / mass;
    // Viscous air: below coincidence the air near the plate moves as an incompressible
    // near field, sideways as fast as the plate moves (potential flow decaying as
    // exp(-k z)); the no-slip face drags a Stokes layer, which dissipates
    // 1/2 |u|^2 sqrt(rho eta w / 2) per unit area (L. D. Landau and E. M. Lifshitz, Fluid
    // Mechanics, 2nd ed. (1987), sec. 24). Two faces against the plate's 1/2 m'' |u|^2.
    l.air = std::sqrt(2 * AIR_DENSITY * AIR_VISCOSITY * omega) / mass;
    // The suspension takes a share of the bending energy that reaches an edge. In a
    // reverberant plate the energy flux onto the boundary is c_g E P / (pi S) (the mean
    // free path pi S / P of a two-dimensional field), so the decay rate is
    // c_g P alpha / (pi S) (Cremer, Heckl and Petersson, as above, ch. 5): it grows with
    // the group velocity and with the perimeter over the area. The share alpha is assumed.
    const double k2 = k * k;
    const double vacuum = std::sqrt(s.bending * k2 * k2 + s.tension * k2);
    const double group = vacuum > 0 ? (2 * s.bending * k2 * k + s.tension * k) / vacuum : 0.0;
    l.suspension = group * 2 * (p.lx + p.ly) * EDGE_ABSORPTION / (M_PI * p.lx * p.ly);
    return l;
}

bool classicPhysics(const Plate& p) {
    const Plate c;
    return p.lx == c.lx && p.ly == c.ly && p.thickness == c.thickness && p.youngs == c.youngs &&
           p.poisson == c.poisson && p.density == c.density && p.tension == c.tension && p.material == c.material;
}

Losses classicLosses(double omega) {
    const Plate c;
    return losses(c, vacuumWavenumber(stiffness(c), omega), omega);
}

double lossScale(double omega) {
    const double total = classicLosses(omega).total();
    return total > 0 ? loss::thermo(Plate{}, omega * omega) / total : 0.0;
}

double lossRatio(const Plate& p, double k, double omega) {
    if (classicPhysics(p)) return 1.0;
    const double classic = classicLosses(omega).total();
    return classic > 0 ? losses(p, k, omega).total() / classic : 1.0;
}

double lossRatioAt(const Plate& p, double f) {
    if (classicPhysics(p)) return 1.0;
    const double omega = 2 * M_PI * f;
    return lossRatio(p, wavenumberAt(p, omega), omega);
}

}  // namespace tarnel::physics
