#include "gui_queue.h"

#include "host.h"
#include "params.h"

namespace {

// [queueMutex held] Queues one step of the editor's framing for the host.
auto queueTo(Plugin& p, double v) {
    return [&p, v](int32_t id, tarnelgui::Edit e) {
        const int32_t kind = e == tarnelgui::Edit::Value ? GUI_VALUE : e == tarnelgui::Edit::Begin ? GUI_BEGIN : GUI_END;
        p.guiEvents.push_back({id, kind == GUI_VALUE ? v : 0, kind});
    };
}

}  // namespace

void editorSetValue(Plugin& p, int32_t id, double value) {
    const double v = clampToRow(id, value);
    if (v == p.values[id].load()) return;
    p.values[id].exchange(v);
    p.paramsChanged.exchange(true);
    if (id == P_DECAY || id >= PARAM_COUNT) coreRequestResponse(p);  // a new response to make
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        p.gestures.value(id, queueTo(p, v));
    }
    requestFlush(p);
}

void editorGesture(Plugin& p, int32_t id, bool begin) {
    if (uint32_t(id) >= uint32_t(p.edition->paramCount)) return;
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        if (!p.gestures.gesture(id, begin, queueTo(p, 0))) return;
    }
    requestFlush(p);
}

void editorClosed(Plugin& p) {
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        if (!p.gestures.close(queueTo(p, 0))) return;
    }
    requestFlush(p);
}

void emit_gui(Plugin& p, const clap_output_events_t* out) {
    std::lock_guard<std::mutex> lock(p.queueMutex);
    while (!p.guiEvents.empty()) {
        const Plugin::GuiEv ev = p.guiEvents.front();
        p.guiEvents.pop_front();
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
