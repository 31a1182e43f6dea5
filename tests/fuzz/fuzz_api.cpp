// One instance of either library driven through a host's calls in any order the bytes
// choose: activation at any rate and block bounds, blocks with any events (unknown ids,
// NaN, infinities, huge values, times out of order or past the block, other spaces),
// audio holding NaN, infinities, 1e30 and denormals, 32- and 64-bit and in-place buffers,
// zero frames, missing channels; reset, start and stop, state save and load between
// blocks, flush, and editor calls without a display. After every call: every output
// sample finite, and below 1e4 while all input since the history was last cleared
// (activation, reset) was within +-1 (a wild sample rings out as a tail of its own
// size); every value finite and in range.
#include <cstdlib>
#include <vector>

#include "fuzz_clap.h"

namespace {

constexpr double RATES[] = {48000, 44100, 96000, 22050, 8000, 192000, 768000, 11025.5, 1, 1408000, 1e20, NAN};

struct Session {
    Session(fuzz::Input& input, testhost::Instance& instance) : in(input), inst(instance), p(instance.plugin) {}
    fuzz::Input& in;
    testhost::Instance& inst;
    const clap_plugin_t* p;
    bool active = false, processing = false;
    bool tameHistory = true;  // every input sample since the history was cleared within +-1
    uint32_t maxFrames = 0;
    std::string lastState;

    void activate() {
        if (active) return;
        const uint8_t r = in.byte();
        const double rate = r < 200 ? RATES[r % 6] : RATES[6 + r % 6];  // mostly the usual ones
        const uint32_t minFrames = in.pick(64);
        maxFrames = 1 + in.pick(4096);
        active = p->activate(p, rate, minFrames, maxFrames);
        tameHistory = true;
    }
    void deactivate() {
        if (!active) return;
        if (processing) p->stop_processing(p);
        processing = false;
        p->deactivate(p);
        active = false;
    }

    // One event of any kind the bytes describe.
    void addEvent(testhost::InputEvents& ev, uint32_t frames) {
        const uint8_t kind = in.byte();
        const uint32_t time = kind & 0x40 ? in.raw<uint32_t>() : in.pick(frames + 2);  // now and then far past
        const clap_id id = kind & 0x20 ? in.raw<uint32_t>() : in.pick(20);
        if ((kind & 3) == 0) {
            ev.value(id, in.hostileDouble(), time);
        } else if ((kind & 3) == 1) {
            ev.mod(id, in.hostileDouble(), time);
        } else {  // another type or space, of a size that may not fit its type
            clap_event_param_value_t e{};
            e.header = {sizeof e, time, uint16_t(in.pick(3)), uint16_t(in.pick(14)), 0};
            e.param_id = id;
            e.value = in.hostileDouble();
            ev.add(&e, sizeof e);
        }
    }

    void process() {
        if (!active) return;
        if (!processing) processing = p->start_processing(p);
        const uint8_t layout = in.byte();
        const uint32_t frames = layout & 0x80 ? 0 : in.pick(maxFrames + 1);
        const uint32_t inCh = (layout & 3) == 3 ? 0 : 1 + (layout & 1);
        const uint32_t outCh = (layout >> 2) & 1 ? 1 : 2;
        const bool use64 = layout & 0x10, inPlace = (layout & 0x20) && inCh == outCh;
        testhost::AudioBlock b(inCh, outCh, frames, use64, inPlace);
        bool tame = true;  // every input sample within +-1
        for (uint32_t c = 0; c < inCh; ++c)
            for (uint32_t i = 0; i < frames; ++i) {
                const float v = in.byte() < 16 ? in.sample() : float(int8_t(in.byte())) / 128.0f;
                tame = tame && std::fabs(v) <= 1;
                if (use64)
                    b.in64(c)[i] = v;
                else
                    b.in32(c)[i] = v;
            }
        testhost::InputEvents ev;
        for (uint32_t k = in.pick(6); k > 0; --k) addEvent(ev, frames);
        b.process.in_events = &ev.list;
        if (layout & 0x40) b.process.in_events = nullptr;
        testhost::OutputEvents out;
        b.process.out_events = &out.list;
        p->process(p, &b.process);
        tameHistory = tameHistory && tame;
        for (uint32_t c = 0; c < outCh; ++c)
            for (uint32_t i = 0; i < frames; ++i) {
                const double v = use64 ? b.out64(c)[i] : b.out32(c)[i];
                fuzz::check(std::isfinite(v), "an output sample that is not finite");
                if (tameHistory) fuzz::check(std::fabs(v) < 1e4, "an output sample beyond 1e4 for input within +-1");
            }
    }

    void flush() {
        testhost::InputEvents ev;
        for (uint32_t k = in.pick(6); k > 0; --k) addEvent(ev, 0);
        testhost::OutputEvents out;
        inst.params()->flush(p, &ev.list, &out.list);
    }

    void state() {
        if (in.byte() & 1) {
            lastState = fuzz::saveState(inst);
            return;
        }
        testhost::InStream s(in.byte() & 1 ? lastState : in.text(200));
        inst.state()->load(p, &s.stream);
    }

    void editor() {
        // No display here: every call answers without crashing.
        const auto* gui = inst.ext<clap_plugin_gui_t>(CLAP_EXT_GUI);
        if (!gui) return;
        uint32_t w = 0, h = 0;
        switch (in.pick(5)) {
            case 0:
                if (gui->create(p, CLAP_WINDOW_API_X11, false)) gui->destroy(p);
                break;
            case 1: gui->get_size(p, &w, &h); break;
            case 2: gui->set_scale(p, in.hostileDouble()); break;
            case 3: gui->can_resize(p); break;
            default: {
                uint32_t aw = in.raw<uint32_t>(), ah = in.raw<uint32_t>();
                gui->adjust_size(p, &aw, &ah);
            }
        }
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t first = in.byte();
    testhost::FakeHost host;
    host.offerParams = first & 2;
    host.offerTimers = first & 4;
    testhost::Instance inst(fuzz::library(first & 1), host);
    if (first & 8) {
        if (auto render = inst.ext<clap_plugin_render_t>(CLAP_EXT_RENDER)) render->set(inst.plugin, CLAP_RENDER_OFFLINE);
    }
    Session s(in, inst);
    for (int steps = 0; steps < 64 && !in.empty(); ++steps) {
        switch (in.pick(10)) {
            case 0: s.activate(); break;
            case 1: s.deactivate(); break;
            case 2:
                if (s.active) {
                    inst.plugin->reset(inst.plugin);  // the next block starts from a cleared history
                    s.tameHistory = true;
                }
                break;
            case 3:
                if (s.processing) {
                    inst.plugin->stop_processing(inst.plugin);
                    s.processing = false;
                }
                break;
            case 4: s.flush(); break;
            case 5: s.state(); break;
            case 6: s.editor(); break;
            default: s.process(); break;
        }
        fuzz::checkValues(inst);
    }
    s.deactivate();
    return 0;
}
