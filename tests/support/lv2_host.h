#pragma once

// A small LV2 host on lilv: finds the bundle the way hosts do (LV2_PATH), instantiates
// the plug-in and runs it with control values of the test's choosing.
#include <lilv/lilv.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "lv2_ports.h"

namespace lv2host {

// The lilv world with the build tree's bundle, and one edition of the plug-in in it.
class World {
public:
    explicit World(const char* pluginUri = TARNEL_LV2_URI) {
        setenv("LV2_PATH", TARNEL_LV2_DIR, 1);
        world = lilv_world_new();
        lilv_world_load_all(world);
        LilvNode* uri = lilv_new_uri(world, pluginUri);
        plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), uri);
        lilv_node_free(uri);
        if (!plugin) throw std::runtime_error("plug-in not found");
    }
    ~World() {
        for (LilvNode* n : nodes_) lilv_node_free(n);
        lilv_world_free(world);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    LilvNode* uri(const char* u) { return nodes_.emplace_back(lilv_new_uri(world, u)), nodes_.back(); }
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;

private:
    std::vector<LilvNode*> nodes_;  // freed before the world
};

// One instance with every port connected to the object's own buffers, which are named by
// the stereo-in edition's port numbers (`in[1]` is not connected in the mono-in edition).
class Plugin {
public:
    Plugin(World& w, double rate, uint32_t bufferFrames, PortLayout layout = STEREO_IN) : in(2), out(2) {
        instance = lilv_plugin_instantiate(w.plugin, rate, nullptr);
        if (!instance) throw std::runtime_error("instantiate failed");
        for (auto* v : {&in[0], &in[1], &out[0], &out[1]}) v->assign(bufferFrames, 0.0f);
        for (uint32_t p = 0; p < STUDIO_PORT_COUNT; ++p) control[p] = 0;
        const float defaults[5] = {2.0f, 0, 30, 0, 0};
        for (int i = 0; i < 5; ++i) control[PORT_PARAM0 + uint32_t(i)] = defaults[i];
        auto connect = [&](uint32_t stereo, void* data) {
            if (layout.index(stereo) < layout.count()) lilv_instance_connect_port(instance, layout.index(stereo), data);
        };
        connect(PORT_IN_L, in[0].data());
        connect(PORT_IN_R, in[1].data());
        connect(PORT_OUT_L, out[0].data());
        connect(PORT_OUT_R, out[1].data());
        for (uint32_t p = PORT_PARAM0; p < STUDIO_PORT_COUNT; ++p) connect(p, &control[p]);
    }
    ~Plugin() {
        if (active) lilv_instance_deactivate(instance);
        lilv_instance_free(instance);
    }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    void activate() {
        lilv_instance_activate(instance);
        active = true;
    }
    void deactivate() {
        lilv_instance_deactivate(instance);
        active = false;
    }
    void run(uint32_t frames) { lilv_instance_run(instance, frames); }

    LilvInstance* instance = nullptr;
    std::vector<std::vector<float>> in, out;
    float control[STUDIO_PORT_COUNT];  // a Studio edition's plate ports after the others
    bool active = false;
};

}  // namespace lv2host
