// The long tier's tasks: each block runs its share of the plan (long_plan.h).
#include <algorithm>

#include "conv_kernels.h"
#include "reverb.h"

namespace tarnel {

void Reverb::runLongTasks(const bool processed[2]) {
    const LongPlan& plan = longPlan;
    for (int32_t i = plan.blockStart[longStep]; i < plan.blockStart[longStep + 1]; ++i) {
        const LongTask& t = plan.tasks[size_t(i)];
        if (t.kind == LongTask::FwdPart) {
            conv::transformPermutedPart(longFft, longFwd.data(), t.from, LongPlan::FFT_PARTS, false);
        } else if (t.kind == LongTask::FwdFinish) {
            // The ring runs backwards: the new spectrum is the newest slot.
            conv::finishPermuted(longFft, longFwd.data(), LongPlan::FFT_PARTS, false);
            longFdlPos = (longFdlPos + longFdlLen - 1) % longFdlLen;
            std::copy(longFwd.begin(), longFwd.begin() + LONG_FDL_BINS,
                      longFdl.begin() + long(longFdlPos) * LONG_FDL_BINS);
        } else {
            for (int s = 0; s < 2; ++s)
                if (processed[s]) runSetTask(s, t);
        }
    }
}

// A task of one IR set: its products, or a piece of its inverse transform.
void Reverb::runSetTask(int s, const LongTask& t) {
    cfloat* inv = longInv[s].data();
    switch (t.kind) {
        case LongTask::Products: longProducts(s, t.from, t.to); break;
        case LongTask::InvLoad: conv::copyPermuted(longFft, inv, longAcc[s].data(), t.from, t.to); break;
        case LongTask::InvPart: conv::transformPermutedPart(longFft, inv, t.from, LongPlan::FFT_PARTS, true); break;
        case LongTask::InvFinish: {
            conv::finishPermuted(longFft, inv, LongPlan::FFT_PARTS, true);
            // Overlap-save: only the second half is the next cycle's output.
            const float scale = 1.0f / LONG_FFT;
            for (int32_t j = 0; j < LONG_BLOCK; ++j) {
                longOutNext[s][0][size_t(j)] = inv[LONG_BLOCK + j].real() * scale;
                longOutNext[s][1][size_t(j)] = inv[LONG_BLOCK + j].imag() * scale;
            }
            break;
        }
        default: break;  // the forward transform's tasks are the input's, not a set's
    }
}

// Partitions from .. to-1 of set s times the input spectra that reach them; the task with
// partition 0 starts the sum afresh. A range longer than the pointer arrays (responses
// far longer than 8 s) goes in several calls.
void Reverb::longProducts(int s, int32_t from, int32_t to) {
    const IRSet& set = *sets[s];
    to = std::min(to, set.longCount);
    const cfloat* x[LONG_SHARE_MAX];
    const cfloat* h[LONG_SHARE_MAX];
    int32_t p0 = from;
    do {
        const int32_t count = std::max(0, std::min(to - p0, LONG_SHARE_MAX));
        for (int32_t j = 0; j < count; ++j) {
            x[j] = &longFdl[size_t((longFdlPos + p0 + j) % longFdlLen) * LONG_FDL_BINS];
            h[j] = &set.longSpec[size_t(p0 + j) * LONG_FFT];
        }
        if (count > 0 || p0 == 0) conv::cmacSumHalfX(longAcc[s].data(), x, h, count, LONG_FFT, p0 != 0);
        p0 += LONG_SHARE_MAX;
    } while (p0 < to);
}

}  // namespace tarnel
