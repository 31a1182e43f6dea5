// The synthesis run to completion on several threads, for activation: the same result
// as the budgeted run, bit for bit, in a fraction of the time.
#include <algorithm>
#include <atomic>
#include <thread>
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

    // Each mode's band first, for sharing out the work; the closed forms (the costly
    // part) are computed by the first tasks below.
    std::vector<kernels::SpectrumMode> bands(static_cast<size_t>(count));
    std::vector<char> has(static_cast<size_t>(count), 0);
    double total = 0;
    for (int32_t i = 0; i < count; ++i) {
        has[size_t(i)] = spectrumMode(i, bands[size_t(i)], false);
        if (has[size_t(i)]) total += bands[size_t(i)].hi - bands[size_t(i)].lo + 1;
    }

    // Slices of the positive bins (each with its mirrors) of about equal work. The bins
    // of different slices never meet, and within a slice the modes add in their order.
    // More slices balance the threads better, but every mode whose band crosses a
    // slice's edge runs its phasor from the band's start in both slices.
    const int slices = 12 * threads;
    std::vector<int32_t> edge{0};
    double sum = 0;
    for (int32_t i = 0; i < count && int(edge.size()) < slices; ++i) {
        if (!has[size_t(i)]) continue;
        const kernels::SpectrumMode& m = bands[size_t(i)];
        sum += m.hi - m.lo + 1;
        const int32_t centre = (m.lo + m.hi) / 2;
        if (sum >= total * double(edge.size()) / slices && centre > edge.back()) edge.push_back(centre);
    }
    edge.push_back(INT32_MAX);

    // Tasks in the order they are taken: the closed forms in chunks of modes, the head
    // (its own buffers), then the spectrum's slices, which wait for the closed forms.
    const int32_t perChunk = 1024;
    const int forms = (count + perChunk - 1) / perChunk;
    const int sliceCount = int(edge.size()) - 1;
    std::atomic<int> formsDone{0};
    const auto& k = kernels::best();
    runTasks(threads, forms + 1 + sliceCount, [&](int task) {
        if (stopped()) {
            if (task < forms) ++formsDone;  // nobody waits for a form that is not made
            return;
        }
        if (task < forms) {
            for (int32_t i = task * perChunk; i < std::min(count, (task + 1) * perChunk); ++i)
                if (has[size_t(i)]) spectrumMode(i, bands[size_t(i)]);
            ++formsDone;
            return;
        }
        if (task == forms) {
            for (int32_t i = 0; i < count; ++i) headMode(i);
            return;
        }
        while (formsDone.load() < forms) std::this_thread::yield();  // at most one chunk's time
        const int32_t from = edge[size_t(task - forms - 1)], to = edge[size_t(task - forms)];
        for (int32_t i = 0; i < count; ++i) {
            kernels::SpectrumMode m = bands[size_t(i)];
            if (!has[size_t(i)] || m.hi < from || m.lo >= to) continue;
            m.from = from;
            m.to = to;
            k.spectrum(spectrum.data(), m);
        }
    });

    if (stopped()) return;
    state = Reorder;
    index = 0;
    // The bit-reversal swaps, shared out by the lower index of each pair.
    const int32_t chunk = std::max<int32_t>(1, fft.n / (4 * threads));
    runTasks(threads, (fft.n + chunk - 1) / chunk,
             [&](int c) { reorder(fft, spectrum.data(), c * chunk, std::min(fft.n, (c + 1) * chunk)); });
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
