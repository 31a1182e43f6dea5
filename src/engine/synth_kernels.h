#pragma once

// The two per-mode loops of the synthesis, with a vector version chosen at run time.
#include <cstdint>

#include "fft.h"

namespace tarnel::kernels {

// Adds r^k cos(k theta) * (left, right) to head[k] for k = 0 .. len-1.
struct HeadMode {
    double r, theta, left, right;
};

// A mode's phasor at step t of its band: lane l at bin lo + 4t + l.
struct PhasorAt {
    int32_t t = 0;
    double c[4] = {}, s[4] = {};
};

// Adds one mode's closed-form spectrum to bins lo..hi and their mirrors N-k.
struct SpectrumMode {
    int32_t n, lo, hi;
    double phi;          // phasor angle at bin lo
    double rc, rs;       // one bin's rotation
    double base[3];      // r, r e, r e^2
    double numRe[3], numIm[3];
    double a, b;         // half the left and right couplings
    // Only bins from <= k < to (and their mirrors) are written; the phasor still runs
    // from lo, so that every written bin gets exactly the value of an unclipped run.
    int32_t from = 0, to = INT32_MAX;
    // Where the phasor resumes (from advance()) instead of starting at lo.
    const PhasorAt* start = nullptr;
};

struct Table {
    void (*head)(double* headL, double* headR, int32_t len, const HeadMode& m);
    void (*spectrum)(cfloat* spectrum, const SpectrumMode& m);
    // Each mode's phasor at the step where spectrum() first writes (its first step that
    // reaches bin `from`), exactly as spectrum() gets there: several modes (of one
    // transform size) side by side, since one phasor's steps wait on each other.
    void (*advance)(const SpectrumMode* m, int32_t count, PhasorAt* out);
};

// The fastest version this processor runs.
const Table& best();
// The plain version, for every x86-64 processor.
const Table& generic();

}  // namespace tarnel::kernels
