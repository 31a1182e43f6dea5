#include "render.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

void drawProgress(long done, long total) {
    const int width = 40;
    const int filled = total > 0 ? int(width * done / total) : width;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
                 total > 0 ? int(100 * done / total) : 100);
    if (done >= total) std::fprintf(stderr, "\n");
}

}  // namespace

Audio render(PluginHost& host, const Audio& input, int block, bool progress) {
    const clap_plugin_t* p = host.plugin();
    if (input.channels < 1 || input.channels > 2)
        throw std::runtime_error("only mono and stereo input can be rendered, not " + std::to_string(input.channels) +
                                 " channels");
    if (!p->activate(p, input.rate, 1, uint32_t(block)))
        throw std::runtime_error("the plug-in cannot run at " + std::to_string(long(input.rate)) + " Hz");
    auto tail = host.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    const long inFrames = input.frames();
    const long total = inFrames + (tail ? long(tail->get(p)) : 0);
    p->start_processing(p);

    Audio out;
    out.rate = input.rate;
    out.channels = 2;
    out.samples.assign(size_t(total) * 2, 0.0f);
    const size_t blockSize = static_cast<size_t>(block);
    std::vector<float> inL(blockSize), inR(blockSize), outL(blockSize), outR(blockSize);
    float* inPtr[2] = {inL.data(), inR.data()};
    float* outPtr[2] = {outL.data(), outR.data()};
    clap_audio_buffer_t inBuf{inPtr, nullptr, uint32_t(input.channels), 0, 0};
    clap_audio_buffer_t outBuf{outPtr, nullptr, 2, 0, 0};
    clap_process_t proc{};
    proc.steady_time = 0;
    proc.audio_inputs = &inBuf;
    proc.audio_outputs = &outBuf;
    proc.audio_inputs_count = 1;
    proc.audio_outputs_count = 1;

    long lastDrawn = -1;
    for (long pos = 0; pos < total; pos += block) {
        const long n = std::min<long>(block, total - pos);
        for (long i = 0; i < n; ++i) {
            const long f = pos + i;
            const bool inside = f < inFrames;
            inL[size_t(i)] = inside ? input.samples[size_t(f * input.channels)] : 0.0f;
            inR[size_t(i)] = inside ? input.samples[size_t(f * input.channels + input.channels - 1)] : 0.0f;
        }
        proc.frames_count = uint32_t(n);
        p->process(p, &proc);
        proc.steady_time += n;
        for (long i = 0; i < n; ++i) {
            out.samples[size_t(2 * (pos + i))] = outL[size_t(i)];
            out.samples[size_t(2 * (pos + i) + 1)] = outR[size_t(i)];
        }
        if (progress && (pos + n) * 100 / total != lastDrawn) {
            lastDrawn = (pos + n) * 100 / total;
            drawProgress(pos + n, total);
        }
    }
    p->stop_processing(p);
    p->deactivate(p);
    return out;
}
