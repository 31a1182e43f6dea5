// Every struct, field, constant and id string that the plug-in declares for the CLAP
// ABI must match the layout measured from the published 1.2.2 headers.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "clap_abi.h"

namespace {

struct Row {
    std::vector<std::string> cols;
};

std::map<std::string, std::vector<std::string>> loadLayout() {
    std::map<std::string, std::vector<std::string>> rows;
    std::ifstream in(TARNEL_ABI_LAYOUT);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cols;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, '\t')) cols.push_back(c);
        if (cols.size() < 3) continue;
        std::string key = cols[0] + " " + cols[1];
        if (cols[0] == "field") key += " " + cols[2];
        rows[key] = cols;
    }
    return rows;
}

struct Declared {
    std::string key;
    std::vector<std::string> expect;  // the columns after the key
};

std::vector<Declared> declared;

#define STRUCT(T) declared.push_back({"struct " #T, {std::to_string(sizeof(T)), std::to_string(alignof(T))}})
#define FIELD(T, F) \
    declared.push_back({"field " #T " " #F, {std::to_string(offsetof(T, F)), std::to_string(sizeof(((T*)0)->F))}})
#define CONST(C) declared.push_back({"const " #C, {std::to_string((unsigned long long)(C))}})
#define STRING(S) declared.push_back({"string " #S, {S}})

void declareAll() {
    STRUCT(clap_version_t);
    FIELD(clap_version_t, major);
    FIELD(clap_version_t, minor);
    FIELD(clap_version_t, revision);
    STRUCT(clap_plugin_entry_t);
    FIELD(clap_plugin_entry_t, clap_version);
    FIELD(clap_plugin_entry_t, init);
    FIELD(clap_plugin_entry_t, deinit);
    FIELD(clap_plugin_entry_t, get_factory);
    STRUCT(clap_plugin_factory_t);
    FIELD(clap_plugin_factory_t, get_plugin_count);
    FIELD(clap_plugin_factory_t, get_plugin_descriptor);
    FIELD(clap_plugin_factory_t, create_plugin);
    STRUCT(clap_plugin_descriptor_t);
    FIELD(clap_plugin_descriptor_t, clap_version);
    FIELD(clap_plugin_descriptor_t, id);
    FIELD(clap_plugin_descriptor_t, name);
    FIELD(clap_plugin_descriptor_t, vendor);
    FIELD(clap_plugin_descriptor_t, url);
    FIELD(clap_plugin_descriptor_t, manual_url);
    FIELD(clap_plugin_descriptor_t, support_url);
    FIELD(clap_plugin_descriptor_t, version);
    FIELD(clap_plugin_descriptor_t, description);
    FIELD(clap_plugin_descriptor_t, features);
    STRUCT(clap_plugin_t);
    FIELD(clap_plugin_t, desc);
    FIELD(clap_plugin_t, plugin_data);
    FIELD(clap_plugin_t, init);
    FIELD(clap_plugin_t, destroy);
    FIELD(clap_plugin_t, activate);
    FIELD(clap_plugin_t, deactivate);
    FIELD(clap_plugin_t, start_processing);
    FIELD(clap_plugin_t, stop_processing);
    FIELD(clap_plugin_t, reset);
    FIELD(clap_plugin_t, process);
    FIELD(clap_plugin_t, get_extension);
    FIELD(clap_plugin_t, on_main_thread);
    STRUCT(clap_host_t);
    FIELD(clap_host_t, clap_version);
    FIELD(clap_host_t, host_data);
    FIELD(clap_host_t, name);
    FIELD(clap_host_t, vendor);
    FIELD(clap_host_t, url);
    FIELD(clap_host_t, version);
    FIELD(clap_host_t, get_extension);
    FIELD(clap_host_t, request_restart);
    FIELD(clap_host_t, request_process);
    FIELD(clap_host_t, request_callback);
    STRUCT(clap_audio_buffer_t);
    FIELD(clap_audio_buffer_t, data32);
    FIELD(clap_audio_buffer_t, data64);
    FIELD(clap_audio_buffer_t, channel_count);
    FIELD(clap_audio_buffer_t, latency);
    FIELD(clap_audio_buffer_t, constant_mask);
    STRUCT(clap_process_t);
    FIELD(clap_process_t, steady_time);
    FIELD(clap_process_t, frames_count);
    FIELD(clap_process_t, transport);
    FIELD(clap_process_t, audio_inputs);
    FIELD(clap_process_t, audio_outputs);
    FIELD(clap_process_t, audio_inputs_count);
    FIELD(clap_process_t, audio_outputs_count);
    FIELD(clap_process_t, in_events);
    FIELD(clap_process_t, out_events);
    STRUCT(clap_event_header_t);
    FIELD(clap_event_header_t, size);
    FIELD(clap_event_header_t, time);
    FIELD(clap_event_header_t, space_id);
    FIELD(clap_event_header_t, type);
    FIELD(clap_event_header_t, flags);
    STRUCT(clap_event_transport_t);
    FIELD(clap_event_transport_t, header);
    FIELD(clap_event_transport_t, flags);
    FIELD(clap_event_transport_t, song_pos_beats);
    FIELD(clap_event_transport_t, song_pos_seconds);
    FIELD(clap_event_transport_t, tempo);
    FIELD(clap_event_transport_t, tempo_inc);
    FIELD(clap_event_transport_t, loop_start_beats);
    FIELD(clap_event_transport_t, loop_end_beats);
    FIELD(clap_event_transport_t, loop_start_seconds);
    FIELD(clap_event_transport_t, loop_end_seconds);
    FIELD(clap_event_transport_t, bar_start);
    FIELD(clap_event_transport_t, bar_number);
    FIELD(clap_event_transport_t, tsig_num);
    FIELD(clap_event_transport_t, tsig_denom);
    STRUCT(clap_event_param_value_t);
    FIELD(clap_event_param_value_t, header);
    FIELD(clap_event_param_value_t, param_id);
    FIELD(clap_event_param_value_t, cookie);
    FIELD(clap_event_param_value_t, note_id);
    FIELD(clap_event_param_value_t, port_index);
    FIELD(clap_event_param_value_t, channel);
    FIELD(clap_event_param_value_t, key);
    FIELD(clap_event_param_value_t, value);
    STRUCT(clap_event_param_mod_t);
    FIELD(clap_event_param_mod_t, header);
    FIELD(clap_event_param_mod_t, param_id);
    FIELD(clap_event_param_mod_t, cookie);
    FIELD(clap_event_param_mod_t, note_id);
    FIELD(clap_event_param_mod_t, port_index);
    FIELD(clap_event_param_mod_t, channel);
    FIELD(clap_event_param_mod_t, key);
    FIELD(clap_event_param_mod_t, amount);
    STRUCT(clap_event_param_gesture_t);
    FIELD(clap_event_param_gesture_t, header);
    FIELD(clap_event_param_gesture_t, param_id);
    STRUCT(clap_event_note_t);
    FIELD(clap_event_note_t, header);
    FIELD(clap_event_note_t, note_id);
    FIELD(clap_event_note_t, port_index);
    FIELD(clap_event_note_t, channel);
    FIELD(clap_event_note_t, key);
    FIELD(clap_event_note_t, velocity);
    STRUCT(clap_input_events_t);
    FIELD(clap_input_events_t, ctx);
    FIELD(clap_input_events_t, size);
    FIELD(clap_input_events_t, get);
    STRUCT(clap_output_events_t);
    FIELD(clap_output_events_t, ctx);
    FIELD(clap_output_events_t, try_push);
    STRUCT(clap_param_info_t);
    FIELD(clap_param_info_t, id);
    FIELD(clap_param_info_t, flags);
    FIELD(clap_param_info_t, cookie);
    FIELD(clap_param_info_t, name);
    FIELD(clap_param_info_t, module);
    FIELD(clap_param_info_t, min_value);
    FIELD(clap_param_info_t, max_value);
    FIELD(clap_param_info_t, default_value);
    STRUCT(clap_plugin_params_t);
    FIELD(clap_plugin_params_t, count);
    FIELD(clap_plugin_params_t, get_info);
    FIELD(clap_plugin_params_t, get_value);
    FIELD(clap_plugin_params_t, value_to_text);
    FIELD(clap_plugin_params_t, text_to_value);
    FIELD(clap_plugin_params_t, flush);
    STRUCT(clap_host_params_t);
    FIELD(clap_host_params_t, rescan);
    FIELD(clap_host_params_t, clear);
    FIELD(clap_host_params_t, request_flush);
    STRUCT(clap_audio_port_info_t);
    FIELD(clap_audio_port_info_t, id);
    FIELD(clap_audio_port_info_t, name);
    FIELD(clap_audio_port_info_t, flags);
    FIELD(clap_audio_port_info_t, channel_count);
    FIELD(clap_audio_port_info_t, port_type);
    FIELD(clap_audio_port_info_t, in_place_pair);
    STRUCT(clap_plugin_audio_ports_t);
    FIELD(clap_plugin_audio_ports_t, count);
    FIELD(clap_plugin_audio_ports_t, get);
    STRUCT(clap_audio_port_configuration_request_t);
    FIELD(clap_audio_port_configuration_request_t, is_input);
    FIELD(clap_audio_port_configuration_request_t, port_index);
    FIELD(clap_audio_port_configuration_request_t, channel_count);
    FIELD(clap_audio_port_configuration_request_t, port_type);
    FIELD(clap_audio_port_configuration_request_t, port_details);
    STRUCT(clap_plugin_configurable_audio_ports_t);
    FIELD(clap_plugin_configurable_audio_ports_t, can_apply_configuration);
    FIELD(clap_plugin_configurable_audio_ports_t, apply_configuration);
    STRUCT(clap_istream_t);
    FIELD(clap_istream_t, ctx);
    FIELD(clap_istream_t, read);
    STRUCT(clap_ostream_t);
    FIELD(clap_ostream_t, ctx);
    FIELD(clap_ostream_t, write);
    STRUCT(clap_plugin_state_t);
    FIELD(clap_plugin_state_t, save);
    FIELD(clap_plugin_state_t, load);
    STRUCT(clap_plugin_latency_t);
    FIELD(clap_plugin_latency_t, get);
    STRUCT(clap_plugin_tail_t);
    FIELD(clap_plugin_tail_t, get);
    STRUCT(clap_window_t);
    FIELD(clap_window_t, api);
    FIELD(clap_window_t, cocoa);
    FIELD(clap_window_t, x11);
    FIELD(clap_window_t, win32);
    FIELD(clap_window_t, ptr);
    STRUCT(clap_gui_resize_hints_t);
    FIELD(clap_gui_resize_hints_t, can_resize_horizontally);
    FIELD(clap_gui_resize_hints_t, can_resize_vertically);
    FIELD(clap_gui_resize_hints_t, preserve_aspect_ratio);
    FIELD(clap_gui_resize_hints_t, aspect_ratio_width);
    FIELD(clap_gui_resize_hints_t, aspect_ratio_height);
    STRUCT(clap_plugin_gui_t);
    FIELD(clap_plugin_gui_t, is_api_supported);
    FIELD(clap_plugin_gui_t, get_preferred_api);
    FIELD(clap_plugin_gui_t, create);
    FIELD(clap_plugin_gui_t, destroy);
    FIELD(clap_plugin_gui_t, set_scale);
    FIELD(clap_plugin_gui_t, get_size);
    FIELD(clap_plugin_gui_t, can_resize);
    FIELD(clap_plugin_gui_t, get_resize_hints);
    FIELD(clap_plugin_gui_t, adjust_size);
    FIELD(clap_plugin_gui_t, set_size);
    FIELD(clap_plugin_gui_t, set_parent);
    FIELD(clap_plugin_gui_t, set_transient);
    FIELD(clap_plugin_gui_t, suggest_title);
    FIELD(clap_plugin_gui_t, show);
    FIELD(clap_plugin_gui_t, hide);
    STRUCT(clap_plugin_timer_support_t);
    FIELD(clap_plugin_timer_support_t, on_timer);
    STRUCT(clap_host_tail_t);
    FIELD(clap_host_tail_t, changed);
    STRUCT(clap_host_timer_support_t);
    FIELD(clap_host_timer_support_t, register_timer);
    FIELD(clap_host_timer_support_t, unregister_timer);

    CONST(CLAP_VERSION_MAJOR);
    CONST(CLAP_VERSION_MINOR);
    CONST(CLAP_VERSION_REVISION);
    CONST(CLAP_NAME_SIZE);
    CONST(CLAP_PATH_SIZE);
    CONST(CLAP_INVALID_ID);
    CONST(CLAP_CORE_EVENT_SPACE_ID);
    CONST(CLAP_EVENT_IS_LIVE);
    CONST(CLAP_EVENT_DONT_RECORD);
    CONST(CLAP_EVENT_NOTE_ON);
    CONST(CLAP_EVENT_NOTE_OFF);
    CONST(CLAP_EVENT_NOTE_CHOKE);
    CONST(CLAP_EVENT_NOTE_END);
    CONST(CLAP_EVENT_NOTE_EXPRESSION);
    CONST(CLAP_EVENT_PARAM_VALUE);
    CONST(CLAP_EVENT_PARAM_MOD);
    CONST(CLAP_EVENT_PARAM_GESTURE_BEGIN);
    CONST(CLAP_EVENT_PARAM_GESTURE_END);
    CONST(CLAP_EVENT_TRANSPORT);
    CONST(CLAP_EVENT_MIDI);
    CONST(CLAP_EVENT_MIDI_SYSEX);
    CONST(CLAP_EVENT_MIDI2);
    CONST(CLAP_PROCESS_ERROR);
    CONST(CLAP_PROCESS_CONTINUE);
    CONST(CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
    CONST(CLAP_PROCESS_TAIL);
    CONST(CLAP_PROCESS_SLEEP);
    CONST(CLAP_PARAM_IS_STEPPED);
    CONST(CLAP_PARAM_IS_PERIODIC);
    CONST(CLAP_PARAM_IS_HIDDEN);
    CONST(CLAP_PARAM_IS_READONLY);
    CONST(CLAP_PARAM_IS_BYPASS);
    CONST(CLAP_PARAM_IS_AUTOMATABLE);
    CONST(CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID);
    CONST(CLAP_PARAM_IS_AUTOMATABLE_PER_KEY);
    CONST(CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL);
    CONST(CLAP_PARAM_IS_AUTOMATABLE_PER_PORT);
    CONST(CLAP_PARAM_IS_MODULATABLE);
    CONST(CLAP_PARAM_REQUIRES_PROCESS);
    CONST(CLAP_PARAM_IS_ENUM);
    CONST(CLAP_PARAM_RESCAN_VALUES);
    CONST(CLAP_PARAM_RESCAN_TEXT);
    CONST(CLAP_PARAM_RESCAN_INFO);
    CONST(CLAP_PARAM_RESCAN_ALL);
    CONST(CLAP_AUDIO_PORT_IS_MAIN);
    CONST(CLAP_AUDIO_PORT_SUPPORTS_64BITS);
    CONST(CLAP_AUDIO_PORT_PREFERS_64BITS);
    CONST(CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE);

    STRING(CLAP_PLUGIN_FACTORY_ID);
    STRING(CLAP_EXT_PARAMS);
    STRING(CLAP_EXT_AUDIO_PORTS);
    STRING(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
    STRING(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT);
    STRING(CLAP_EXT_STATE);
    STRING(CLAP_EXT_LATENCY);
    STRING(CLAP_EXT_TAIL);
    STRING(CLAP_EXT_GUI);
    STRING(CLAP_EXT_TIMER_SUPPORT);
    STRING(CLAP_WINDOW_API_X11);
    STRING(CLAP_PORT_MONO);
    STRING(CLAP_PORT_STEREO);
    STRING(CLAP_PLUGIN_FEATURE_AUDIO_EFFECT);
    STRING(CLAP_PLUGIN_FEATURE_REVERB);
    STRING(CLAP_PLUGIN_FEATURE_STEREO);
}

TEST(ClapAbi, every_declaration_matches_the_measured_layout) {
    const auto layout = loadLayout();
    ASSERT_FALSE(layout.empty()) << "no ABI layout data at " << TARNEL_ABI_LAYOUT;
    declareAll();
    for (const Declared& d : declared) {
        auto it = layout.find(d.key);
        ASSERT_NE(it, layout.end()) << d.key << " is declared but has no measured row";
        const std::vector<std::string>& cols = it->second;
        const size_t first = d.key.rfind("field", 0) == 0 ? 3 : 2;
        ASSERT_EQ(cols.size(), first + d.expect.size()) << d.key;
        for (size_t i = 0; i < d.expect.size(); ++i) EXPECT_EQ(d.expect[i], cols[first + i]) << d.key;
    }
}

}  // namespace
