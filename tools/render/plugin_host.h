#pragma once

// A minimal CLAP host for command-line use: loads a .clap through clap_entry and creates
// its first plug-in.
#include <stdexcept>
#include <string>

#include "clap_abi.h"

class PluginHost {
public:
    // Throws std::runtime_error with a one-line message when anything fails.
    explicit PluginHost(const std::string& path);
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    const clap_plugin_t* plugin() const { return plugin_; }
    const clap_plugin_descriptor_t* descriptor() const { return plugin_->desc; }
    template <class T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }

    // Sets a parameter through a flush (the plug-in is inactive).
    void setParam(clap_id id, double value);
    double param(clap_id id) const;
    // Loads and saves the plug-in's state text.
    bool loadState(const std::string& text);
    bool saveState(std::string& text);

private:
    void* lib_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
    const clap_plugin_t* plugin_ = nullptr;
    clap_host_t host_{};
};
