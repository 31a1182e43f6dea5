#pragma once

// The two per-mode loops of the synthesis, with a vector version chosen at run time.
#include <cstdint>
#include <vector>

#include "fft.h"

namespace tarnel::kernels {

// Adds r^k cos(k theta) * (left, right) to head[k] for k = 0 .. len-1. The head is
// summed in float over groups of HEAD_GROUP modes, and each group's sum added to the
// head in double: float arithmetic with twice the lanes, and a rounding error that does
// not grow with the number of modes.
struct HeadMode {
    double r, theta, left, right;
};
constexpr int32_t HEAD_GROUP = 32;

// The spectrum is written in blocks of BLOCK bins. Near its frequency and at the ends
// of its band a mode is added bin by bin; in a whole block of its band at least
// `near` bins away its closed form is smooth (its poles lie further away than the
// block is long), so there it is taken at NODES points only and added to the block's
// node sums, which become bins once, after all modes (interpolate()). Interpolating
// the sums is interpolating each mode, since interpolation is linear.
constexpr int32_t BLOCK = 64;
constexpr int32_t NODES = 8;
// Per block: the node sums of the bins (re, im) and of their mirrors N-k (re, im).
constexpr int32_t NODE_STRIDE = 4 * NODES;

// The transform size's tables for spectrum() and interpolate(). Plain arrays: the
// kernels, compiled once per instruction set, must not call inline library code.
struct SpectrumGrid {
    int32_t n = 0;
    int32_t blocks = 0;       // blocks holding bins 0 .. n/2
    int32_t near = 64;        // bins nearer than this to a mode's frequency are exact
    const double* turn = nullptr;  // per block b: e^{-i 2 pi b BLOCK / n} as re, im
    double offRe[BLOCK + 4], offIm[BLOCK + 4];   // e^{-i 2 pi j / n}
    double nodeRe[NODES], nodeIm[NODES];         // e^{-i 2 pi x_q / n}
    double basis[BLOCK][NODES];                  // each node's Lagrange weight at bin j
};

// Owns a grid's block table.
struct GridTables {
    std::vector<double> turns;
    SpectrumGrid grid;
    void build(int32_t n);
};

// One mode's closed-form spectrum, added to bins lo..hi and their mirrors N-k.
struct SpectrumMode {
    int32_t lo, hi;
    double g;            // the mode's frequency in bins
    double eRe, eIm;     // e^{i 2 pi g / n}: with the grid's turns, the phasor at any bin
    double base[3];      // r, r e, r e^2
    double numRe[3], numIm[3];
    double a, b;         // half the left and right couplings
};

struct Table {
    // Adds one mode to a group's float sums.
    void (*head)(float* groupL, float* groupR, int32_t len, const HeadMode& m);
    // Adds a group's sums to the head and clears them.
    void (*flush)(double* headL, double* headR, float* groupL, float* groupR, int32_t len);
    // Adds the mode to the blocks from <= b < to of its band: bins, mirrors and node
    // sums. Each block starts its own phasor, so a block's result does not depend on
    // which blocks ran before it. Returns the points evaluated (bins and nodes).
    int32_t (*spectrum)(cfloat* spectrum, double* nodes, const SpectrumGrid& grid, const SpectrumMode& m,
                        int32_t from, int32_t to);
    // Adds the interpolated node sums of blocks from <= b < to to their bins and mirrors.
    void (*interpolate)(cfloat* spectrum, const double* nodes, const SpectrumGrid& grid, int32_t from, int32_t to);
};

// The fastest version this processor runs.
const Table& best();
// The plain version, for every x86-64 processor.
const Table& generic();

}  // namespace tarnel::kernels
