// The LV2 editions through their descriptor, as an LV2 host loads them: any edition, any
// rate, control ports holding hostile values (NaN, infinities, 1e300, -0), audio with
// NaN, infinities and denormals, in-place buffers, runs of any length, activation
// cycles. Every output sample stays finite, and below 1e4 while all input since the
// last activation was within +-1.
#include <dlfcn.h>
#include <lv2/core/lv2.h>

#include <vector>

#include "fuzz_input.h"

namespace {

constexpr uint32_t PORTS = 27;  // the most any edition has
constexpr uint32_t MOST_FRAMES = 8192;
constexpr double RATES[] = {48000, 44100, 96000, 8000, 192000, 1, 1408000, 1e20};

LV2_Descriptor_Function descriptors() {
    static void* lib = dlopen(TARNEL_LV2_DSP, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    fuzz::check(lib != nullptr, "the LV2 library does not load");
    static auto fn = reinterpret_cast<LV2_Descriptor_Function>(dlsym(lib, "lv2_descriptor"));
    fuzz::check(fn != nullptr, "no lv2_descriptor");
    return fn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const LV2_Descriptor* d = descriptors()(in.pick(5));
    if (!d) return 0;
    const double rate = RATES[in.pick(sizeof RATES / sizeof RATES[0])];
    LV2_Handle h = d->instantiate(d, rate, TARNEL_LV2_BUNDLE, nullptr);
    if (!h) return 0;
    std::vector<float> control(PORTS, 0.0f);
    std::vector<float> audio[4];
    for (auto& a : audio) a.assign(MOST_FRAMES, 0.0f);
    const bool inPlace = in.byte() & 1;
    // Audio ports first (0 .. 3 in the stereo editions; the mono ones have one input):
    // connected as the host lays them out, the rest as controls.
    for (uint32_t port = 0; port < PORTS + 2; ++port) {
        void* where = port < 4 ? static_cast<void*>(audio[inPlace && port >= 2 ? port - 2 : port].data())
                               : static_cast<void*>(&control[port % PORTS]);
        d->connect_port(h, port, where);  // one beyond the edition's ports now and then
    }
    bool active = false;
    bool tameHistory = true;
    while (!in.empty()) {
        const uint8_t op = in.byte();
        if (op < 16) {
            if (active) {
                d->deactivate(h);
            } else {
                d->activate(h);  // from a cleared history
                tameHistory = true;
            }
            active = !active;
            continue;
        }
        if (op < 96) {
            control[4 + in.pick(PORTS - 4)] = float(in.hostileDouble());
            continue;
        }
        if (!active) continue;  // a host runs an active instance only
        const uint32_t frames = in.pick(MOST_FRAMES + 1);
        bool tame = true;
        for (uint32_t i = 0; i < frames; ++i)
            for (int c = 0; c < 2; ++c) {
                const float v = in.byte() < 8 ? in.sample() : float(int8_t(in.byte())) / 128.0f;
                tame = tame && std::fabs(v) <= 1;
                audio[c][i] = v;
            }
        d->run(h, frames);
        tameHistory = tameHistory && tame;
        for (int c = 2; c < 4; ++c) {
            const std::vector<float>& out = audio[inPlace ? c - 2 : c];
            for (uint32_t i = 0; i < frames; ++i) {
                fuzz::check(std::isfinite(out[i]), "an output sample that is not finite");
                if (tameHistory) fuzz::check(std::fabs(out[i]) < 1e4f, "an output sample beyond 1e4 for input within +-1");
            }
        }
    }
    if (active) d->deactivate(h);
    d->cleanup(h);
    return 0;
}
