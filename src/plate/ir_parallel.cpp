// The synthesis run to completion on several threads, for activation: the same result
// as the budgeted run, bit for bit, in a fraction of the time.
#include <algorithm>
#include <atomic>
#include <vector>

#include "ir_job.h"
#include "parallel.h"

namespace tarnel {

void IRJob::workParallel(int threads, const std::atomic<bool>* stop, TaskPool* pool) {
    auto stopped = [stop] { return stop && stop->load(); };
    if (state == Idle || state == Done) return;
    threads = std::max(1, threads);
    if (threads == 1 || state != Head || index != 0) {  // a run already under way goes on alone
        work(9223372036854775807L);
        return;
    }
    const int32_t count = int32_t(modes.size());

    // Each mode's band first, for sharing out the work (a small table: the closed forms
    // are computed by the slices themselves).
    struct Band {
        int32_t lo, hi;  // hi < lo: nothing below Nyquist
    };
    std::vector<Band> bands(static_cast<size_t>(count));
    double total = 0;
    for (int32_t i = 0; i < count; ++i) {
        kernels::SpectrumMode m;
        Band& band = bands[size_t(i)];
        band = spectrumMode(i, m, false) ? Band{m.lo, m.hi} : Band{1, 0};
        if (band.hi >= band.lo) total += band.hi - band.lo + 1;
    }

    // Slices of whole blocks of the positive bins (each with its mirrors and node sums)
    // of about equal work. Slices never share a bin or a node sum, and every block is
    // written exactly as in the budgeted run: its modes in their order, each from its own
    // phasor start. A slice then interpolates its own blocks' node sums.
    const int slices = 12 * threads;
    std::vector<int32_t> edge{0};
    double sum = 0;
    for (int32_t i = 0; i < count && int(edge.size()) < slices; ++i) {
        const Band& band = bands[size_t(i)];
        if (band.hi < band.lo) continue;
        sum += band.hi - band.lo + 1;
        const int32_t centre = (band.lo + band.hi) / 2 / kernels::BLOCK;
        if (sum >= total * double(edge.size()) / slices && centre > edge.back()) edge.push_back(centre);
    }
    edge.push_back(grid.grid.blocks);

    // The head (its own buffers, the longest task) first, then the spectrum's slices.
    const int sliceCount = int(edge.size()) - 1;
    const auto& k = kernels::best();
    runTasks(threads, 1 + sliceCount, [&](int task) {
        if (stopped()) return;
        if (task == 0) {
            for (int32_t i = 0; i < count; ++i) headMode(i);
            return;
        }
        const int32_t from = edge[size_t(task - 1)], to = edge[size_t(task)];
        for (int32_t i = 0; i < count; ++i) {
            const Band& band = bands[size_t(i)];
            if (band.hi < band.lo || band.hi / kernels::BLOCK < from || band.lo / kernels::BLOCK >= to) continue;
            kernels::SpectrumMode m;
            spectrumMode(i, m);
            k.spectrum(spectrum.data(), nodes.data(), grid.grid, m, from, to);
        }
        interpolateNodes(from, to);
    }, pool);

    if (stopped()) return;
    state = Reorder;
    index = 0;
    // The bit-reversal in cache-sized tiles, the pairs of tiles shared out.
    const int32_t groups = reorderGroups(fft), chunk = std::max<int32_t>(1, groups / (4 * threads));
    runTasks(threads, (groups + chunk - 1) / chunk, [&](int c) {
        std::vector<cfloat> scratch(size_t(reorderScratch(fft)));
        reorderTiled(fft, spectrum.data(), c * chunk, std::min(groups, (c + 1) * chunk), scratch.data());
    }, pool);
    if (stopped()) return;
    long budget = 9223372036854775807L;
    stagesParallel(threads, pool);
    state = Finish;
    index = pos = 0;
    runFinish(budget);
}

// Stage d pairs entries within blocks of 2^(d+1): the early stages run block-wise, each
// thread on its own part of the array; the last few, where blocks outgrow the parts,
// are split by butterfly ranges with a join after each stage.
void IRJob::stagesParallel(int threads, TaskPool* pool) {
    const int32_t c = fft.n / 2;
    int parts = 1;
    while (parts * 2 <= threads && parts * 2 <= c) parts *= 2;
    int partBits = 0;
    while ((1 << partBits) < parts) ++partBits;
    const int32_t early = std::max(0, fft.bits - partBits);
    const int32_t perPart = c / parts;  // butterflies of one part in one stage
    runTasks(parts, parts, [&](int part) {
        for (int32_t d = 0; d < early; ++d) butterflies(fft, spectrum.data(), d, part * perPart, (part + 1) * perPart, true);
    }, pool);
    for (int32_t d = early; d < fft.bits; ++d)
        runTasks(parts, parts, [&](int part) {
            butterflies(fft, spectrum.data(), d, part * perPart, (part + 1) * perPart, true);
        }, pool);
    index = fft.bits;
    pos = 0;
}

}  // namespace tarnel
