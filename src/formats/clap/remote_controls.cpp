// The clap.remote-controls extension: two pages that fit an 8-knob controller.
#include <cstdio>
#include <cstring>

#include "extensions.h"

namespace {

struct Page {
    const char* name;
    clap_id params[CLAP_REMOTE_CONTROLS_COUNT];
};

const Page PAGES[] = {
    {"Plate", {P_DECAY, P_BASS, P_MIX, P_PREDELAY, P_OUTPUT, P_BRIGHTNESS, P_THICKNESS, P_TENSION}},
    {"Placement", {P_DRIVER_X, P_DRIVER_Y, P_LEFT_X, P_LEFT_Y, P_RIGHT_X, P_RIGHT_Y, P_LENGTH, P_WIDTH}},
};
constexpr uint32_t PAGE_COUNT = sizeof PAGES / sizeof PAGES[0];

// [main-thread]
uint32_t rc_count(const clap_plugin_t*) { return PAGE_COUNT; }

// [main-thread]
bool rc_get(const clap_plugin_t*, uint32_t index, clap_remote_controls_page_t* page) {
    if (index >= PAGE_COUNT || !page) return false;
    std::memset(page, 0, sizeof *page);
    std::snprintf(page->section_name, sizeof page->section_name, "%s", PAGES[index].name);
    std::snprintf(page->page_name, sizeof page->page_name, "%s", PAGES[index].name);
    page->page_id = index;
    std::memcpy(page->param_ids, PAGES[index].params, sizeof page->param_ids);
    page->is_for_preset = false;
    return true;
}

}  // namespace

const clap_plugin_remote_controls_t EXT_REMOTE_CONTROLS = {rc_count, rc_get};
