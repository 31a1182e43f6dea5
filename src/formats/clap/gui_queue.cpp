#include "gui_queue.h"

#include <algorithm>

#include "host.h"
#include "params.h"

namespace {

// The most records one editor callback queues: begin, value, end.
constexpr size_t UNIT = 3;
// Room for a few hundred records from the start: a knob drag rarely needs more before the
// next process call or flush hands them over.
constexpr size_t FIRST_CAPACITY = 256;

// [main-thread] Takes queueMutex with room in guiEvents for `room` more records. The
// audio thread only ever empties the queue, keeping its storage; growing it happens here,
// with the new storage allocated and the old one released outside the lock, so the audio
// thread never waits behind the allocator.
std::unique_lock<std::mutex> lockWithRoom(Plugin& p, size_t room) {
    std::unique_lock<std::mutex> lock(p.queueMutex);
    while (p.guiEvents.capacity() - p.guiEvents.size() < room) {
        const size_t want = std::max(FIRST_CAPACITY, 2 * (p.guiEvents.size() + room));
        lock.unlock();
        {
            std::vector<Plugin::GuiEv> spare;
            spare.reserve(want);
            std::lock_guard<std::mutex> swapping(p.queueMutex);
            if (spare.capacity() - p.guiEvents.size() >= room) {
                spare.assign(p.guiEvents.begin(), p.guiEvents.end());
                p.guiEvents.swap(spare);  // guiEvents owns the larger storage, spare the old one
            }
        }  // the old storage is released here, outside the lock
        lock.lock();
    }
    return lock;
}

// [queueMutex held, room for the records reserved] Queues one step of the editor's
// framing for the host.
auto queueTo(Plugin& p, double v) {
    return [&p, v](int32_t id, tarnelgui::Edit e) {
        const int32_t kind = e == tarnelgui::Edit::Value ? GUI_VALUE : e == tarnelgui::Edit::Begin ? GUI_BEGIN : GUI_END;
        p.guiEvents.push_back({id, kind == GUI_VALUE ? v : 0, kind});
    };
}

}  // namespace

void editorSetValue(Plugin& p, int32_t id, double value) {
    const double v = clampToRow(id, value);
    if (v == p.core.value(id)) return;
    p.core.setValue(id, v);
    if (PD[id].shapesResponse) p.core.requestResponse();  // a new response to make
    {
        const auto lock = lockWithRoom(p, UNIT);
        p.gestures.value(id, queueTo(p, v));
    }
    requestFlush(p);
}

void editorGesture(Plugin& p, int32_t id, bool begin) {
    if (uint32_t(id) >= uint32_t(p.edition->params.count)) return;
    {
        const auto lock = lockWithRoom(p, UNIT);
        if (!p.gestures.gesture(id, begin, queueTo(p, 0))) return;
    }
    requestFlush(p);
}

void editorClosed(Plugin& p) {
    {
        const auto lock = lockWithRoom(p, UNIT);
        if (!p.gestures.close(queueTo(p, 0))) return;
    }
    requestFlush(p);
}

void emit_gui(Plugin& p, const clap_output_events_t* out) {
    std::lock_guard<std::mutex> lock(p.queueMutex);
    // Records leave from the front in order; those handed over are removed even when a
    // push throws, and removing them keeps the storage (no release on the audio thread).
    struct Handed {
        std::vector<Plugin::GuiEv>& queue;
        size_t count = 0;
        ~Handed() { queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(count)); }
    } handed{p.guiEvents};
    while (handed.count < p.guiEvents.size()) {
        const Plugin::GuiEv ev = p.guiEvents[handed.count++];
        if (!out) continue;
        if (ev.kind == GUI_VALUE) {
            clap_event_param_value_t e{};
            e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
            e.param_id = clap_id(ev.param);
            e.cookie = nullptr;
            e.note_id = -1;
            e.port_index = -1;
            e.channel = -1;
            e.key = -1;
            e.value = ev.value;
            out->try_push(out, &e.header);
        } else {
            clap_event_param_gesture_t e{};
            const uint16_t type = ev.kind == GUI_BEGIN ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
            e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
            e.param_id = clap_id(ev.param);
            out->try_push(out, &e.header);
        }
    }
}
