#include "tail_tier.h"

#include <algorithm>

#include "conv_kernels.h"

namespace tarnel {

namespace {
constexpr int32_t ENGINE_BLOCK = 256;
constexpr int32_t SHARE_MAX = 32;  // partitions summed in one kernel call
}  // namespace

void TailTier::configure(int t, int32_t len) {
    tier = t;
    block = TAIL_BLOCK[t];
    blocks = block / ENGINE_BLOCK;
    const int32_t count = tailPartitions(t, len);
    fft.build(2 * block);
    half.build(block);
    plan.build(block, count, blocks);
    in.assign(size_t(3 * block), 0.0f);
    fwd.assign(size_t(block), cfloat(0, 0));
    tiles.assign(size_t(reorderScratch(fft)), cfloat(0, 0));
    fdlLen = std::max(1, count);
    fdl.assign(size_t(fdlLen) * size_t(block + 1), cfloat(0, 0));
    for (int s = 0; s < 2; ++s) {
        inv[s].assign(size_t(2 * block), cfloat(0, 0));
        for (int c = 0; c < 2; ++c) out[s][c].assign(size_t(block), 0.0f);
    }
    restart();  // the buffers are silent already
}

void TailTier::clear() {
    auto zero = [](auto& v) { std::fill(v.begin(), v.end(), typename std::decay_t<decltype(v)>::value_type()); };
    zero(in);
    zero(fwd);
    zero(fdl);
    for (int s = 0; s < 2; ++s) {
        zero(inv[s]);
        for (int c = 0; c < 2; ++c) zero(out[s][c]);
    }
    restart();
}

void TailTier::restart() {
    // Silence everywhere is every set's own output for a silent history.
    for (int s = 0; s < 2; ++s) {
        cursor[s] = idleCycles[s] = 0;
        preparing[s] = playing[s] = true;
    }
    step = gather = fdlPos = 0;
}

void TailTier::startSet(int s) {
    playing[s] = false;
    // It must run every block's share of this cycle in the blocks that are left.
    preparing[s] = blocks <= CATCH_UP * (blocks - step);
    cursor[s] = preparing[s] ? 0 : blocks;
    idleCycles[s] = 0;
}

void TailTier::deferSet(int s, int32_t until) {
    const int32_t cycles = (until - (blocks - step)) / blocks;  // after the current one
    if (cycles <= 0) return;
    preparing[s] = false;
    cursor[s] = blocks;
    idleCycles[s] = cycles - 1;
}

void TailTier::blockEnd(const IRSetPtr sets[2], const bool processed[2]) {
    for (int32_t i = plan.inputStart[size_t(step)]; i < plan.inputStart[size_t(step) + 1]; ++i)
        runInput(plan.inputTasks[size_t(i)]);
    for (int s = 0; s < 2; ++s) {
        if (!processed[s]) continue;
        // Every plan block not yet run, spread evenly over the blocks left: one when on time.
        const int32_t left = blocks - step, missing = blocks - cursor[s];
        const int32_t until = std::min(step + 1, cursor[s] + (missing + left - 1) / left);
        for (; cursor[s] < until; ++cursor[s])
            for (int32_t i = plan.setStart[size_t(cursor[s])]; i < plan.setStart[size_t(cursor[s]) + 1]; ++i)
                runSet(s, *sets[s], plan.setTasks[size_t(i)]);
    }
    if (++step < blocks) return;

    // The cycle ends: the outputs written in this block play from now on, and the cycle
    // just gathered joins the window.
    step = 0;
    for (int s = 0; s < 2; ++s) {
        playing[s] = preparing[s] && cursor[s] == blocks;
        const bool idle = idleCycles[s] > 0;
        if (idle) --idleCycles[s];
        cursor[s] = idle ? blocks : 0;
        preparing[s] = !idle;
    }
    gather = (gather + 1) % 3;
}

void TailTier::runInput(const TailTask& t) {
    switch (t.kind) {
        case TailTask::FwdPart: {
            // The window is the two slots after the one being gathered.
            conv::loadPairsPermuted(half, fwd.data(), &in[size_t((gather + 1) % 3) * size_t(block)],
                                    &in[size_t((gather + 2) % 3) * size_t(block)], t.a * TailPlan::PART,
                                    (t.a + 1) * TailPlan::PART);
            conv::transformPermutedPart(half, fwd.data(), t.a, plan.fwdParts, false);
            break;
        }
        case TailTask::FwdStage: conv::stageSpan(half, fwd.data(), t.a, t.from, t.to, false); break;
        case TailTask::FwdUnpack:
            // The ring runs backwards: the new spectrum takes the oldest slot.
            if (t.from == 0) fdlPos = (fdlPos + fdlLen - 1) % fdlLen;
            conv::unpackReal(fwd.data(), block, fft.tw.data(), t.from, t.to, &fdl[size_t(fdlPos) * size_t(block + 1)]);
            break;
        default: break;
    }
}

void TailTier::runSet(int s, const IRSet& set, const TailTask& t) {
    cfloat* x = inv[s].data();
    switch (t.kind) {
        case TailTask::Products: products(s, set, t.from, t.to); break;
        case TailTask::InvOrder: reorderTiled(fft, x, t.from, t.to, tiles.data()); break;
        case TailTask::InvPart: conv::transformPermutedPart(fft, x, t.a, plan.parts, true); break;
        case TailTask::InvStage: conv::stageSpan(fft, x, t.a, t.from, t.to, true); break;
        case TailTask::Output: {
            // Overlap-save: only the second half is the next cycle's output.
            const float scale = 1.0f / float(2 * block);
            for (int32_t j = t.from; j < t.to; ++j) {
                out[s][0][size_t(j)] = x[block + j].real() * scale;
                out[s][1][size_t(j)] = x[block + j].imag() * scale;
            }
            break;
        }
        default: break;
    }
}

// Bins from .. to-1 of the sum over every partition of set s times the input spectrum
// that reaches it: partition p meets the window of p cycles before the newest.
void TailTier::products(int s, const IRSet& set, int32_t from, int32_t to) {
    const int32_t count = std::min(set.tailCount[tier], fdlLen);
    const cfloat* x[SHARE_MAX];
    const cfloat* h[SHARE_MAX];
    int32_t p0 = 0;
    do {
        const int32_t n = std::min(count - p0, SHARE_MAX);
        for (int32_t j = 0; j < n; ++j) {
            x[j] = &fdl[size_t((fdlPos + p0 + j) % fdlLen) * size_t(block + 1)];
            h[j] = &set.tailSpec[tier][size_t(p0 + j) * size_t(2 * block)];
        }
        conv::cmacSumHalfX(inv[s].data(), x, h, n, 2 * block, from, to, p0 != 0);
        p0 += SHARE_MAX;
    } while (p0 < count);
}

}  // namespace tarnel
