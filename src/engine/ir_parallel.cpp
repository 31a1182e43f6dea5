// The synthesis run to completion on several threads, for activation: the same result
// as the budgeted run, bit for bit, in a fraction of the time.
#include <algorithm>
#include <atomic>
#include <vector>

#include "ir_job.h"
#include "parallel.h"

namespace tarnel {

void IRJob::workParallel(int threads, const std::atomic<bool>* stop) {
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

    // Slices of the positive bins (each with its mirrors) of about equal work. The bins
    // of different slices never meet, and within a slice the modes add in their order.
    // More slices balance the threads better, but every mode whose band crosses a
    // slice's edge gets its closed form in both slices, and in the upper one its phasor
    // is first brought from the band's start to the edge.
    const int slices = 12 * threads;
    std::vector<int32_t> edge{0};
    double sum = 0;
    for (int32_t i = 0; i < count && int(edge.size()) < slices; ++i) {
        const Band& band = bands[size_t(i)];
        if (band.hi < band.lo) continue;
        sum += band.hi - band.lo + 1;
        const int32_t centre = (band.lo + band.hi) / 2;
        if (sum >= total * double(edge.size()) / slices && centre > edge.back()) edge.push_back(centre);
    }
    edge.push_back(INT32_MAX);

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
        auto inSlice = [&](const Band& band) { return band.hi >= band.lo && band.hi >= from && band.lo < to; };
        auto form = [&](int32_t i) {
            kernels::SpectrumMode m;
            spectrumMode(i, m);
            m.from = from;
            m.to = to;
            return m;
        };
        // The modes whose bands begin below the slice: their phasors are first brought to
        // the slice's edge, several side by side.
        std::vector<kernels::SpectrumMode> below;
        for (int32_t i = 0; i < count; ++i)
            if (inSlice(bands[size_t(i)]) && bands[size_t(i)].lo < from) below.push_back(form(i));
        std::vector<kernels::PhasorAt> starts(below.size());
        k.advance(below.data(), int32_t(below.size()), starts.data());
        // Then every mode in order.
        size_t next = 0;
        for (int32_t i = 0; i < count; ++i) {
            const Band& band = bands[size_t(i)];
            if (!inSlice(band)) continue;
            if (band.lo < from) {
                kernels::SpectrumMode& m = below[next];
                m.start = &starts[next++];
                k.spectrum(spectrum.data(), m);
            } else {
                k.spectrum(spectrum.data(), form(i));
            }
        }
    });

    if (stopped()) return;
    state = Reorder;
    index = 0;
    // The bit-reversal in cache-sized tiles, the pairs of tiles shared out.
    const int32_t groups = reorderGroups(fft), chunk = std::max<int32_t>(1, groups / (4 * threads));
    runTasks(threads, (groups + chunk - 1) / chunk, [&](int c) {
        std::vector<cfloat> scratch(size_t(reorderScratch(fft)));
        reorderTiled(fft, spectrum.data(), c * chunk, std::min(groups, (c + 1) * chunk), scratch.data());
    });
    if (stopped()) return;
    long budget = 9223372036854775807L;
    stagesParallel(threads);
    state = Finish;
    index = pos = 0;
    runFinish(budget);
}

// Stage d pairs entries within blocks of 2^(d+1): the early stages run block-wise, each
// thread on its own part of the array; the last few, where blocks outgrow the parts,
// are split by butterfly ranges with a join after each stage.
void IRJob::stagesParallel(int threads) {
    const int32_t c = fft.n / 2;
    int parts = 1;
    while (parts * 2 <= threads && parts * 2 <= c) parts *= 2;
    int partBits = 0;
    while ((1 << partBits) < parts) ++partBits;
    const int32_t early = std::max(0, fft.bits - partBits);
    const int32_t perPart = c / parts;  // butterflies of one part in one stage
    runTasks(parts, parts, [&](int part) {
        for (int32_t d = 0; d < early; ++d) butterflies(fft, spectrum.data(), d, part * perPart, (part + 1) * perPart, true);
    });
    for (int32_t d = early; d < fft.bits; ++d)
        runTasks(parts, parts, [&](int part) {
            butterflies(fft, spectrum.data(), d, part * perPart, (part + 1) * perPart, true);
        });
    index = fft.bits;
    pos = 0;
}

}  // namespace tarnel
