/*
 * Hosts one CLAP plug-in in the process. The constructor opens the library, initialises its entry
 * point, and creates and initialises the first plug-in in the factory; the destructor undoes this
 * in reverse. The other methods fetch a plug-in extension and call it directly, without checking
 * that it exists, so callers must know that the plug-in has the params or state extension.
 */
#include "plugin_host.h"
#include "tarnel_version.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace {

// This host offers no extensions, so each query gets null, and the plug-in's requests to the host
// are ignored.
const void* noExtension(const clap_host_t*, const char*) { return nullptr; }
void noRequest(const clap_host_t*) {}

struct OneValue {
    clap_event_param_value_t event;
};

uint32_t oneSize(const clap_input_events_t*) { return 1; }
// The index is not needed, as oneSize reports a single event. `ctx` must point to a OneValue.
const clap_event_header_t* oneGet(const clap_input_events_t* list, uint32_t) {
    return &static_cast<const OneValue*>(list->ctx)->event.header;
}

}  // namespace

PluginHost::PluginHost(const std::string& path) {
    // RTLD_NOW makes an unresolved symbol fail here with a message, not later in the middle of a
    // render.
    lib_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib_) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(lib_, "clap_entry"));
    if (!entry_ || !entry_->init(path.c_str())) {
        entry_ = nullptr;
        throw std::runtime_error(path + " is not a CLAP plug-in");
    }
    auto factory = static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
    const clap_plugin_descriptor_t* desc = factory ? factory->get_plugin_descriptor(factory, 0) : nullptr;
    // The plug-in keeps the address of `host_`, so the struct is a member that lives as long as
    // the plug-in, and the class cannot be copied.
    host_ = {TARNEL_CLAP_VERSION, this, "tarnel-render", "Orbwell", "", TARNEL_VERSION, noExtension, noRequest, noRequest,
             noRequest};
    plugin_ = desc ? factory->create_plugin(factory, &host_, desc->id) : nullptr;
    if (!plugin_ || !plugin_->init(plugin_)) throw std::runtime_error("the plug-in in " + path + " cannot be created");
}

PluginHost::~PluginHost() {
    // The plug-in's code lives in the library, so it must be destroyed before the entry is shut
    // down, and the library unmapped last.
    if (plugin_) plugin_->destroy(plugin_);
    if (entry_) entry_->deinit();
    if (lib_) dlclose(lib_);
}

void PluginHost::setParam(clap_id id, double value) {
    OneValue one{};
    one.event.header = {sizeof one.event, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    one.event.param_id = id;
    one.event.note_id = -1;
    // In CLAP -1 is a wildcard: the value applies to the whole plug-in, not to one note, port,
    // channel or key.
    one.event.port_index = one.event.channel = one.event.key = -1;
    one.event.value = value;
    const clap_input_events_t in = {&one, oneSize, oneGet};
    ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->flush(plugin_, &in, nullptr);
}

double PluginHost::param(clap_id id) const {
    double v = 0;
    ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->get_value(plugin_, id, &v);
    return v;
}

bool PluginHost::loadState(const std::string& text) {
    struct Reader {
        const std::string* text;
        size_t pos;
    } reader{&text, 0};
    clap_istream_t in = {&reader, [](const clap_istream_t* s, void* buf, uint64_t size) -> int64_t {
                             auto& r = *static_cast<Reader*>(s->ctx);
                             // Hands out at most what is left: a 10-byte text read in pieces of 8
                             // gives 8, 2 and then 0, which marks the end of the stream.
                             const size_t n = std::min<size_t>(size_t(size), r.text->size() - r.pos);
                             std::memcpy(buf, r.text->data() + r.pos, n);
                             r.pos += n;
                             return int64_t(n);
                         }};
    return ext<clap_plugin_state_t>(CLAP_EXT_STATE)->load(plugin_, &in);
}

bool PluginHost::saveState(std::string& text) {
    // The callback below only appends, so old content would otherwise stay in front of the state.
    text.clear();
    clap_ostream_t out = {&text, [](const clap_ostream_t* s, const void* buf, uint64_t size) -> int64_t {
                              static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buf), size_t(size));
                              return int64_t(size);
                          }};
    return ext<clap_plugin_state_t>(CLAP_EXT_STATE)->save(plugin_, &out);
}
