#include "gui_queue.h"

#include "host.h"
#include "params.h"

void editorSetValue(Plugin& p, int32_t id, double value) {
    const double v = clampToRow(id, value);
    if (v == p.values[id].load()) return;
    p.values[id].exchange(v);
    p.paramsChanged.exchange(true);
    if (id == P_DECAY && p.worker) p.worker->request(v, true);
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        if (id == p.gestureParam) {
            p.guiEvents.push_back({id, v, GUI_VALUE});
        } else {
            p.guiEvents.push_back({id, 0, GUI_BEGIN});
            p.guiEvents.push_back({id, v, GUI_VALUE});
            p.guiEvents.push_back({id, 0, GUI_END});
        }
    }
    requestFlush(p);
}

void editorGesture(Plugin& p, int32_t id, bool begin) {
    if (uint32_t(id) >= PARAM_COUNT) return;
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        const int32_t open = p.gestureParam;
        if (begin) {
            if (open >= 0) p.guiEvents.push_back({open, 0, GUI_END});
            p.gestureParam = id;
            p.guiEvents.push_back({id, 0, GUI_BEGIN});
        } else {
            if (id != open) return;
            p.gestureParam = -1;
            p.guiEvents.push_back({id, 0, GUI_END});
        }
    }
    requestFlush(p);
}

void editorClosed(Plugin& p) {
    int32_t id;
    {
        std::lock_guard<std::mutex> lock(p.queueMutex);
        id = p.gestureParam;
        if (id < 0 || id >= PARAM_COUNT) return;
        p.gestureParam = -1;
        p.guiEvents.push_back({id, 0, GUI_END});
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
