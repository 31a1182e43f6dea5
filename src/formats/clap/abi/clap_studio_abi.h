#pragma once

// The extensions Studio adds for modern hosts, as published in CLAP 1.2.2: remote
// controls, parameter indication, context menu, state context and the host's thread
// pool. Not among the measured rows: checked by the static assertions at the end.
#include "clap_abi.h"

extern "C" {

static const char CLAP_EXT_REMOTE_CONTROLS[] = "clap.remote-controls/2";
static const char CLAP_EXT_REMOTE_CONTROLS_COMPAT[] = "clap.remote-controls.draft/2";
static const char CLAP_EXT_PARAM_INDICATION[] = "clap.param-indication/4";
static const char CLAP_EXT_PARAM_INDICATION_COMPAT[] = "clap.param-indication.draft/4";
static const char CLAP_EXT_CONTEXT_MENU[] = "clap.context-menu/1";
static const char CLAP_EXT_CONTEXT_MENU_COMPAT[] = "clap.context-menu.draft/0";
static const char CLAP_EXT_STATE_CONTEXT[] = "clap.state-context/2";
static const char CLAP_EXT_THREAD_POOL[] = "clap.thread-pool";

// ---- remote controls -----------------------------------------------------------
enum { CLAP_REMOTE_CONTROLS_COUNT = 8 };

typedef struct clap_remote_controls_page {
    char section_name[CLAP_NAME_SIZE];
    clap_id page_id;
    char page_name[CLAP_NAME_SIZE];
    clap_id param_ids[CLAP_REMOTE_CONTROLS_COUNT];
    bool is_for_preset;
} clap_remote_controls_page_t;

typedef struct clap_plugin_remote_controls {
    uint32_t (*count)(const clap_plugin_t* plugin);
    bool (*get)(const clap_plugin_t* plugin, uint32_t page_index, clap_remote_controls_page_t* page);
} clap_plugin_remote_controls_t;

typedef struct clap_host_remote_controls {
    void (*changed)(const clap_host_t* host);
    void (*suggest_page)(const clap_host_t* host, clap_id page_id);
} clap_host_remote_controls_t;

// ---- parameter indication ------------------------------------------------------
typedef struct clap_color {
    uint8_t alpha;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
} clap_color_t;

enum {
    CLAP_PARAM_INDICATION_AUTOMATION_NONE = 0,
    CLAP_PARAM_INDICATION_AUTOMATION_PRESENT = 1,
    CLAP_PARAM_INDICATION_AUTOMATION_PLAYING = 2,
    CLAP_PARAM_INDICATION_AUTOMATION_RECORDING = 3,
    CLAP_PARAM_INDICATION_AUTOMATION_OVERRIDING = 4,
};

typedef struct clap_plugin_param_indication {
    void (*set_mapping)(const clap_plugin_t* plugin, clap_id param_id, bool has_mapping, const clap_color_t* color,
                        const char* label, const char* description);
    void (*set_automation)(const clap_plugin_t* plugin, clap_id param_id, uint32_t automation_state,
                           const clap_color_t* color);
} clap_plugin_param_indication_t;

// ---- context menu ----------------------------------------------------------------
enum { CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL = 0, CLAP_CONTEXT_MENU_TARGET_KIND_PARAM = 1 };

typedef struct clap_context_menu_target {
    uint32_t kind;
    clap_id id;
} clap_context_menu_target_t;

enum {
    CLAP_CONTEXT_MENU_ITEM_ENTRY = 0,
    CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY = 1,
    CLAP_CONTEXT_MENU_ITEM_SEPARATOR = 2,
    CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU = 3,
    CLAP_CONTEXT_MENU_ITEM_END_SUBMENU = 4,
    CLAP_CONTEXT_MENU_ITEM_TITLE = 5,
};
typedef uint32_t clap_context_menu_item_kind_t;

typedef struct clap_context_menu_entry {
    const char* label;
    bool is_enabled;
    clap_id action_id;
} clap_context_menu_entry_t;

typedef struct clap_context_menu_builder {
    void* ctx;
    bool (*add_item)(const struct clap_context_menu_builder* builder, clap_context_menu_item_kind_t item_kind,
                     const void* item_data);
    bool (*supports)(const struct clap_context_menu_builder* builder, clap_context_menu_item_kind_t item_kind);
} clap_context_menu_builder_t;

typedef struct clap_plugin_context_menu {
    bool (*populate)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target,
                     const clap_context_menu_builder_t* builder);
    bool (*perform)(const clap_plugin_t* plugin, const clap_context_menu_target_t* target, clap_id action_id);
} clap_plugin_context_menu_t;

typedef struct clap_host_context_menu {
    bool (*populate)(const clap_host_t* host, const clap_context_menu_target_t* target,
                     const clap_context_menu_builder_t* builder);
    bool (*perform)(const clap_host_t* host, const clap_context_menu_target_t* target, clap_id action_id);
    bool (*can_popup)(const clap_host_t* host);
    bool (*popup)(const clap_host_t* host, const clap_context_menu_target_t* target, int32_t screen_index, int32_t x,
                  int32_t y);
} clap_host_context_menu_t;

// ---- state context ---------------------------------------------------------------
enum {
    CLAP_STATE_CONTEXT_FOR_PRESET = 1,
    CLAP_STATE_CONTEXT_FOR_DUPLICATE = 2,
    CLAP_STATE_CONTEXT_FOR_PROJECT = 3,
};

typedef struct clap_plugin_state_context {
    bool (*save)(const clap_plugin_t* plugin, const clap_ostream_t* stream, uint32_t context_type);
    bool (*load)(const clap_plugin_t* plugin, const clap_istream_t* stream, uint32_t context_type);
} clap_plugin_state_context_t;

// ---- thread pool -----------------------------------------------------------------
typedef struct clap_plugin_thread_pool {
    void (*exec)(const clap_plugin_t* plugin, uint32_t task_index);
} clap_plugin_thread_pool_t;

typedef struct clap_host_thread_pool {
    bool (*request_exec)(const clap_host_t* host, uint32_t num_tasks);
} clap_host_thread_pool_t;

}  // extern "C"

// The published layouts on x86-64.
static_assert(sizeof(clap_remote_controls_page_t) == 552, "remote controls page");
static_assert(offsetof(clap_remote_controls_page_t, page_id) == 256, "page_id");
static_assert(offsetof(clap_remote_controls_page_t, page_name) == 260, "page_name");
static_assert(offsetof(clap_remote_controls_page_t, param_ids) == 516, "param_ids");
static_assert(offsetof(clap_remote_controls_page_t, is_for_preset) == 548, "is_for_preset");
static_assert(sizeof(clap_color_t) == 4, "color");
static_assert(sizeof(clap_context_menu_target_t) == 8, "menu target");
static_assert(sizeof(clap_context_menu_entry_t) == 16 && offsetof(clap_context_menu_entry_t, action_id) == 12,
              "menu entry");
static_assert(sizeof(clap_context_menu_builder_t) == 24, "menu builder");
static_assert(sizeof(clap_host_context_menu_t) == 32, "host context menu");
static_assert(sizeof(clap_plugin_state_context_t) == 16, "state context");
static_assert(sizeof(clap_host_thread_pool_t) == 8 && sizeof(clap_plugin_thread_pool_t) == 8, "thread pool");
