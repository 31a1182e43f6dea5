#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// The parameter events of one process call, each at its offset in the block.
struct EventList {
    std::vector<clap_event_param_value_t> events;
    clap_input_events_t list{this, size, get};

    void add(clap_id id, double value, uint32_t time = 0) {
        clap_event_param_value_t e{};
        e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = id;
        e.note_id = -1;
        e.port_index = e.channel = e.key = -1;
        e.value = value;
        events.push_back(e);
    }
    static uint32_t size(const clap_input_events_t* l) {
        return uint32_t(static_cast<const EventList*>(l->ctx)->events.size());
    }
    static const clap_event_header_t* get(const clap_input_events_t* l, uint32_t i) {
        const auto& v = static_cast<const EventList*>(l->ctx)->events;
        return i < v.size() ? &v[i].header : nullptr;
    }
};

struct TimedChange {
    long frame;
    clap_id id;
    double value;
};

void drawProgress(long done, long total) {
    const int width = 40;
    const int filled = total > 0 ? int(width * done / total) : width;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
                 total > 0 ? int(100 * done / total) : 100);
    if (done >= total) std::fprintf(stderr, "\n");
}

bool hasDecayChange(const std::vector<ParamChange>& changes) {
    for (const ParamChange& c : changes)
        if (c.id == 0) return true;
    return false;
}

}  // namespace

Audio render(PluginHost& host, const Audio& input, int block, bool progress, const std::vector<ParamChange>& changes,
             bool eventsInBlock, double tempo) {
    const clap_plugin_t* p = host.plugin();
    if (input.channels < 1 || input.channels > 2)
        throw std::runtime_error("only mono and stereo input can be rendered, not " + std::to_string(input.channels) +
                                 " channels");
    // Offline: a decay change is settled where it happens in the audio, not when a
    // background thread gets to it.
    if (auto renderExt = host.ext<clap_plugin_render_t>(CLAP_EXT_RENDER))
        renderExt->set(p, CLAP_RENDER_OFFLINE);
    else if (hasDecayChange(changes))
        std::fprintf(stderr, "tarnel-render: %s has no render extension: a decay change lands when its new "
                             "response is ready, so renders may differ from run to run\n",
                     host.descriptor()->name);
    if (!p->activate(p, input.rate, 1, uint32_t(block)))
        throw std::runtime_error("the plug-in cannot run at " + std::to_string(long(input.rate)) + " Hz");
    // The input and the tail after it; a plate that rings longer, heard later, lengthens it.
    auto tail = host.ext<clap_plugin_tail_t>(CLAP_EXT_TAIL);
    const long inFrames = input.frames();
    long total = inFrames + (tail ? long(tail->get(p)) : 0);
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
    clap_event_transport_t transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO;
    transport.tempo = tempo;
    if (tempo > 0) proc.transport = &transport;

    // The changes by frame; a stable sort keeps the given order among changes at one frame.
    std::vector<TimedChange> timed;
    for (const ParamChange& c : changes)
        timed.push_back({std::lround(c.seconds * input.rate), clap_id(c.id), c.value});
    std::stable_sort(timed.begin(), timed.end(), [](const TimedChange& a, const TimedChange& b) { return a.frame < b.frame; });
    size_t nextChange = 0;
    EventList events;
    proc.in_events = &events.list;

    long lastDrawn = -1;
    for (long pos = 0, n = 0; pos < total; pos += n) {
        events.events.clear();
        n = std::min<long>(block, total - pos);
        if (!eventsInBlock && nextChange < timed.size() && timed[nextChange].frame > pos)
            n = std::min(n, timed[nextChange].frame - pos);
        for (; nextChange < timed.size() && timed[nextChange].frame < pos + n; ++nextChange)
            events.add(timed[nextChange].id, timed[nextChange].value,
                       uint32_t(std::max(0L, timed[nextChange].frame - pos)));
        for (long i = 0; i < n; ++i) {
            const long f = pos + i;
            const bool inside = f < inFrames;
            inL[size_t(i)] = inside ? input.samples[size_t(f * input.channels)] : 0.0f;
            inR[size_t(i)] = inside ? input.samples[size_t(f * input.channels + input.channels - 1)] : 0.0f;
        }
        proc.frames_count = uint32_t(n);
        p->process(p, &proc);
        proc.steady_time += n;
        if (tail) {
            total = std::max(total, inFrames + long(tail->get(p)));
            if (out.samples.size() < size_t(total) * 2) out.samples.resize(size_t(total) * 2, 0.0f);
        }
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
