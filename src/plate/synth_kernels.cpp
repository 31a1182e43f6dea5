#include "synth_kernels.h"

#include <cmath>

namespace tarnel::kernels {

const Table& avx2Table();

const Table& best() {
    static const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return avx2 ? avx2Table() : generic();
}

void GridTables::build(int32_t n) {
    SpectrumGrid& g = grid;
    g.n = n;
    g.blocks = (n / 2 + BLOCK - 1) / BLOCK;  // every bin below n/2
    turns.resize(2 * size_t(g.blocks));
    for (int32_t b = 0; b < g.blocks; ++b) {
        const double a = -2 * M_PI * (double(b) * BLOCK / n);
        turns[2 * size_t(b)] = std::cos(a);
        turns[2 * size_t(b) + 1] = std::sin(a);
    }
    g.turn = turns.data();
    for (int32_t j = 0; j < BLOCK + 4; ++j) {
        g.offRe[j] = std::cos(-2 * M_PI * j / n);
        g.offIm[j] = std::sin(-2 * M_PI * j / n);
    }
    // Chebyshev points across the block: the interpolation error stays even over it.
    double x[NODES];
    for (int q = 0; q < NODES; ++q) {
        x[q] = 0.5 * (BLOCK - 1) * (1 - std::cos(M_PI * (2 * q + 1) / (2 * NODES)));
        g.nodeRe[q] = std::cos(-2 * M_PI * x[q] / n);
        g.nodeIm[q] = std::sin(-2 * M_PI * x[q] / n);
    }
    for (int32_t j = 0; j < BLOCK; ++j)
        for (int q = 0; q < NODES; ++q) {
            double w = 1;
            for (int p = 0; p < NODES; ++p)
                if (p != q) w *= (j - x[p]) / (x[q] - x[p]);
            g.basis[j][q] = w;
        }
}

}  // namespace tarnel::kernels
