// The LV2 plug-in: a thin adapter that moves control ports and audio through the shared
// core, exactly as the CLAP plug-in moves parameter events and buffers.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/time/time.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "instance.h"
#include "denormals.h"
#include "lv2_features.h"
#include "lv2_ports.h"

// The audio library knows nothing of the editor's window system.
#if defined(_X11_XLIB_H_) || defined(CAIRO_H)
#error "the LV2 audio library's includes reach X11 or cairo"
#endif

namespace {

constexpr uint32_t DEFAULT_MAX_BLOCK = 4096;

struct Lv2Plugin {
    // Hosts cut runs at control changes: in step with the stream, a change lands at its
    // sample and a render does not depend on where the host cuts. Automation of the decay
    // or the plate is heard as steps that follow it, live and in an export alike.
    tarnel::Instance core{{tarnel::Instance::Timing::AtTheirSample, tarnel::SettleRule::Policy::Bounded, true, true}};
    uint32_t maxBlock = DEFAULT_MAX_BLOCK;
    PortLayout layout = STEREO_IN;
    float* ports[STUDIO_PORT_COUNT] = {};  // by stereo-in port number; the mono-in editions have no PORT_IN_R
    // The transport's atoms (PORT_TIME) and the URIDs they are read by (0: no map given).
    const LV2_Atom_Sequence* time = nullptr;
    LV2_URID atomObject = 0, atomBlank = 0, atomFloat = 0, atomDouble = 0, timePosition = 0, timeBpm = 0;
};

// The tempo of the time:Position objects in the transport port, the last one of the run.
void readTempo(Lv2Plugin& p) {
    if (!p.time || !p.timePosition) return;
    LV2_ATOM_SEQUENCE_FOREACH(p.time, ev) {
        const LV2_Atom& a = ev->body;
        if (a.type != p.atomObject && a.type != p.atomBlank) continue;
        const auto* obj = reinterpret_cast<const LV2_Atom_Object*>(&a);
        if (obj->body.otype != p.timePosition) continue;
        const LV2_Atom* bpm = nullptr;
        lv2_atom_object_get(obj, p.timeBpm, &bpm, 0);
        if (bpm && bpm->type == p.atomFloat && bpm->size >= sizeof(float))
            p.core.setTempo(double(reinterpret_cast<const LV2_Atom_Float*>(bpm)->body));
        else if (bpm && bpm->type == p.atomDouble && bpm->size >= sizeof(double))
            p.core.setTempo(reinterpret_cast<const LV2_Atom_Double*>(bpm)->body);
    }
}

// The largest block the host announces through its options, if it does.
uint32_t announcedMaxBlock(const LV2_Feature* const* features) {
    const auto* map = static_cast<const LV2_URID_Map*>(lv2Feature(features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*>(lv2Feature(features, LV2_OPTIONS__options));
    if (!map || !options) return 0;
    const LV2_URID maxKey = map->map(map->handle, LV2_BUF_SIZE__maxBlockLength);
    const LV2_URID intType = map->map(map->handle, LV2_ATOM__Int);
    for (const LV2_Options_Option* o = options; o->key; ++o)
        if (o->key == maxKey && o->type == intType && o->size == sizeof(int32_t) && o->value) {
            const int32_t v = *static_cast<const int32_t*>(o->value);
            if (v > 0) return uint32_t(v);
        }
    return 0;
}

// A control port's value as the parameter's: the ends and the default, which a float
// holds only approximately, are taken exactly, so that they sound as in CLAP.
double portValue(int id, float v) {
    for (double exact : {PD[id].min, PD[id].max, PD[id].def})
        if (v == float(exact)) return exact;
    return clampToRow(id, double(v));
}

// The control inputs into the parameter values; a changed value reaches the engine as
// a parameter event does. Values out of range are clamped, NaN and infinities ignored.
void readControls(Lv2Plugin& p) {
    for (int id = 0; id < p.layout.paramCount(); ++id) {
        const float* port = p.ports[paramPort(id)];
        if (!port || !std::isfinite(*port)) continue;
        const double v = portValue(id, *port);
        if (v != p.core.value(id)) p.core.setValue(id, v);
    }
}

void writeOutputs(Lv2Plugin& p) {
    auto put = [&p](uint32_t port, double v) {
        if (p.ports[port]) *p.ports[port] = float(v);
    };
    const tarnel::Instance::Figures f = p.core.figures();
    put(PORT_PLATE_DECAY, f.meterDecay);
    put(PORT_DAMPER, f.damperLit ? 1 : 0);
    put(PORT_LOAD, 100 * f.cpuLoad);
    put(PORT_IDLE, f.idle ? 1 : 0);
    put(PORT_RATE, p.core.rate());
}

LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char*, const LV2_Feature* const* features) {
    if (!tarnel::Reverb::usableRate(rate)) return nullptr;
    Lv2Plugin* p = new (std::nothrow) Lv2Plugin;
    if (!p) return nullptr;
    p->layout = layoutOf(descriptor ? descriptor->URI : nullptr);
    p->core.setRate(rate);
    if (const uint32_t m = announcedMaxBlock(features)) p->maxBlock = std::min<uint32_t>(m, 65536);
    if (const auto* map = static_cast<const LV2_URID_Map*>(lv2Feature(features, LV2_URID__map))) {
        p->atomObject = map->map(map->handle, LV2_ATOM__Object);
        p->atomBlank = map->map(map->handle, LV2_ATOM__Blank);
        p->atomFloat = map->map(map->handle, LV2_ATOM__Float);
        p->atomDouble = map->map(map->handle, LV2_ATOM__Double);
        p->timePosition = map->map(map->handle, LV2_TIME__Position);
        p->timeBpm = map->map(map->handle, LV2_TIME__beatsPerMinute);
    }
    return p;
}

void connectPort(LV2_Handle h, uint32_t port, void* data) {
    Lv2Plugin& p = *static_cast<Lv2Plugin*>(h);
    const uint32_t stereo = p.layout.stereo(port);
    if (stereo == PORT_TIME)
        p.time = static_cast<const LV2_Atom_Sequence*>(data);
    else if (stereo < STUDIO_PORT_COUNT)
        p.ports[stereo] = static_cast<float*>(data);
}

// Builds the engine with the values the ports hold now, as CLAP's activation does with the
// parameters' values: a host that sets a session's values before activating has that
// plate from the first sample. A port connected later, or a first run that brings
// another decay, is a change like any other (settled at once while freewheeling).
void activate(LV2_Handle h) {
    Lv2Plugin& p = *static_cast<Lv2Plugin*>(h);
    readControls(p);
    p.core.activate(p.core.rate(), p.maxBlock);
}

void deactivate(LV2_Handle h) {
    Lv2Plugin& p = *static_cast<Lv2Plugin*>(h);
    p.core.deactivate();
}

// Any length: runs longer than the scratch buffers go in pieces.
void run(LV2_Handle h, uint32_t frames) {
    DenormalGuard denormals;
    Lv2Plugin& p = *static_cast<Lv2Plugin*>(h);
    tarnel::Instance& c = p.core;
    readControls(p);
    readTempo(p);
    // Freewheeling, the host does not wait for real time: offline, as CLAP's render mode.
    const float* freewheel = p.ports[PORT_FREEWHEEL];
    c.setOffline(freewheel && *freewheel > 0.5f);
    const bool ready = c.runs();
    const uint32_t chunk = ready ? c.blockCapacity() : frames;
    for (uint32_t done = 0; done < frames;) {
        const uint32_t n = std::min(chunk, frames - done);
        bool produced = false;
        if (ready) {
            // Copied first: a host may hand the same buffer for input and output. The
            // mono-in edition feeds its one input as CLAP's mono input port does.
            const int channels = p.layout.monoIn ? 1 : 2;
            for (int ch = 0; ch < channels; ++ch) {
                const float* in = p.ports[PORT_IN_L + uint32_t(ch)];
                float* scratch = c.input(ch);
                if (in) std::copy(in + done, in + done + n, scratch);
                else std::fill(scratch, scratch + n, 0.0f);
            }
            produced = c.process(n, channels == 2, nullptr);
        }
        for (int ch = 0; ch < 2; ++ch) {
            float* out = p.ports[PORT_OUT_L + uint32_t(ch)];
            const float* result = c.output(ch);
            if (!out) continue;
            if (produced) std::copy(result, result + n, out + done);
            else std::fill(out + done, out + done + n, 0.0f);  // inactive or parked: silence
        }
        done += n;
    }
    writeOutputs(p);
}

void cleanup(LV2_Handle h) {
    Lv2Plugin* p = static_cast<Lv2Plugin*>(h);
    delete p;  // the instance stops its worker
}

const void* extensionData(const char*) { return nullptr; }

const LV2_Descriptor STEREO_DESCRIPTOR = {TARNEL_LV2_URI, instantiate, connectPort, activate, run,
                                          deactivate,     cleanup,     extensionData};
const LV2_Descriptor MONO_DESCRIPTOR = {TARNEL_LV2_MONO_URI, instantiate, connectPort, activate, run,
                                        deactivate,          cleanup,     extensionData};
const LV2_Descriptor STUDIO_DESCRIPTOR = {TARNEL_LV2_STUDIO_URI, instantiate, connectPort, activate, run,
                                          deactivate,            cleanup,     extensionData};
const LV2_Descriptor STUDIO_MONO_DESCRIPTOR = {TARNEL_LV2_STUDIO_MONO_URI, instantiate, connectPort, activate, run,
                                               deactivate,                 cleanup,     extensionData};
const LV2_Descriptor* const DESCRIPTORS[] = {&STEREO_DESCRIPTOR, &MONO_DESCRIPTOR, &STUDIO_DESCRIPTOR,
                                             &STUDIO_MONO_DESCRIPTOR};

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index < sizeof DESCRIPTORS / sizeof DESCRIPTORS[0] ? DESCRIPTORS[index] : nullptr;
}
