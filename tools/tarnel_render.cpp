// tarnel-render: loads the plug-in through clap_entry like any host and shows what a
// host sees of it: the descriptor and the parameter table with sample display texts.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "clap_abi.h"

namespace {

const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
void noRequest(const clap_host_t*) {}

const clap_host_t HOST = {TARNEL_CLAP_VERSION, nullptr, "tarnel-render", "Orbwell", "", "1.3",
                          noExtension,         noRequest, noRequest,      noRequest};

int usage() {
    std::fprintf(stderr, "usage: tarnel-render [--plugin FILE.clap] --info\n");
    return 2;
}

void printInfo(const clap_plugin_descriptor_t* d, const clap_plugin_t* p) {
    std::printf("%s\n  id %s, vendor %s, version %s\n  features:", d->name, d->id, d->vendor, d->version);
    for (const char* const* f = d->features; f && *f; ++f) std::printf(" %s", *f);
    std::printf("\n\nparameters:\n");
    auto params = static_cast<const clap_plugin_params_t*>(p->get_extension(p, CLAP_EXT_PARAMS));
    for (uint32_t i = 0; params && i < params->count(p); ++i) {
        clap_param_info_t info;
        if (!params->get_info(p, i, &info)) continue;
        std::printf("  %u  %-20s %g .. %g\n", info.id, info.name, info.min_value, info.max_value);
        const double samples[] = {info.min_value, info.default_value, info.max_value};
        for (double v : samples) {
            char text[256];
            params->value_to_text(p, info.id, v, text, sizeof text);
            std::printf("       %-8g %s\n", v, text);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = TARNEL_DEFAULT_CLAP;
    bool info = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--plugin") && i + 1 < argc) path = argv[++i];
        else if (!std::strcmp(argv[i], "--info")) info = true;
        else return usage();
    }
    if (!info) return usage();

    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::fprintf(stderr, "tarnel-render: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    auto entry = static_cast<const clap_plugin_entry_t*>(dlsym(lib, "clap_entry"));
    if (!entry || !entry->init(path.c_str())) {
        std::fprintf(stderr, "tarnel-render: %s is not a CLAP plug-in\n", path.c_str());
        return 1;
    }
    auto factory = static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    const clap_plugin_descriptor_t* desc = factory ? factory->get_plugin_descriptor(factory, 0) : nullptr;
    const clap_plugin_t* plugin = desc ? factory->create_plugin(factory, &HOST, desc->id) : nullptr;
    if (!plugin || !plugin->init(plugin)) {
        std::fprintf(stderr, "tarnel-render: the plug-in could not be created\n");
        return 1;
    }
    printInfo(desc, plugin);
    plugin->destroy(plugin);
    entry->deinit();
    dlclose(lib);
    return 0;
}
