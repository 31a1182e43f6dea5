#include "test_host.h"

#include <dlfcn.h>

#include <algorithm>

#include <cstdio>
#include <stdexcept>
#include <thread>

namespace testhost {

namespace {

FakeHost& fake(const clap_host_t* h) { return *static_cast<FakeHost*>(h->host_data); }

void requestFlush(const clap_host_t* h) { ++fake(h).flushRequests; }
void rescan(const clap_host_t* h, uint32_t flags) { fake(h).rescans.push_back(flags); }
const clap_host_params_t HOST_PARAMS = {rescan, [](const clap_host_t*, clap_id, uint32_t) {}, requestFlush};

bool registerTimer(const clap_host_t* h, uint32_t period, clap_id* id) {
    FakeHost& f = fake(h);
    *id = f.nextTimerId++;
    f.timers.push_back({*id, period});
    return true;
}
bool unregisterTimer(const clap_host_t* h, clap_id id) {
    FakeHost& f = fake(h);
    ++f.unregisterCalls;
    for (size_t i = 0; i < f.timers.size(); ++i)
        if (f.timers[i].id == id) {
            f.timers.erase(f.timers.begin() + long(i));
            return true;
        }
    return false;
}
const clap_host_timer_support_t HOST_TIMERS = {registerTimer, unregisterTimer};

const clap_host_tail_t HOST_TAIL = {[](const clap_host_t* h) { ++fake(h).tailChanges; }};

void presetError(const clap_host_t* h, uint32_t, const char*, const char* key, int32_t, const char* msg) {
    fake(h).presetErrors.push_back(std::string(key ? key : "") + ": " + (msg ? msg : ""));
}
void presetLoaded(const clap_host_t* h, uint32_t, const char*, const char* key) {
    fake(h).presetsLoaded.push_back(key ? key : "");
}
const clap_host_preset_load_t HOST_PRESET_LOAD = {presetError, presetLoaded};

// Each batch on a few threads of the pool's own, every task taken once.
bool requestExec(const clap_host_t* h, uint32_t count) {
    FakeHost& f = fake(h);
    if (f.pool != FakeHost::Pool::Runs || !f.poolPlugin) return false;
    auto pool = static_cast<const clap_plugin_thread_pool_t*>(f.poolPlugin->get_extension(f.poolPlugin, CLAP_EXT_THREAD_POOL));
    if (!pool) return false;
    ++f.poolBatches;
    std::atomic<uint32_t> next{0};
    auto loop = [&] {
        for (uint32_t i = next++; i < count; i = next++) {
            pool->exec(f.poolPlugin, i);
            ++f.poolTasks;
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < f.poolThreads; ++t) threads.emplace_back(loop);
    for (std::thread& t : threads) t.join();
    return true;
}
const clap_host_thread_pool_t HOST_POOL = {requestExec};

bool menuPopulate(const clap_host_t*, const clap_context_menu_target_t*, const clap_context_menu_builder_t*) {
    return true;
}
bool menuPerform(const clap_host_t*, const clap_context_menu_target_t*, clap_id) { return true; }
bool menuCanPopup(const clap_host_t* h) { return fake(h).canPopup; }
bool menuPopup(const clap_host_t* h, const clap_context_menu_target_t* target, int32_t, int32_t x, int32_t y) {
    FakeHost& f = fake(h);
    if (!f.canPopup) return false;
    f.popups.push_back({target ? target->kind : 99u, target ? target->id : CLAP_INVALID_ID, x, y});
    return true;
}
const clap_host_context_menu_t HOST_MENU = {menuPopulate, menuPerform, menuCanPopup, menuPopup};

const void* hostExtension(const clap_host_t* h, const char* id) {
    FakeHost& f = fake(h);
    if (f.offerNothing) return nullptr;
    if (f.pool != FakeHost::Pool::Absent && std::strcmp(id, CLAP_EXT_THREAD_POOL) == 0) return &HOST_POOL;
    if (f.offerContextMenu && std::strcmp(id, CLAP_EXT_CONTEXT_MENU) == 0) return &HOST_MENU;
    if (std::strcmp(id, CLAP_EXT_PRESET_LOAD) == 0) return &HOST_PRESET_LOAD;
    if (f.offerParams && std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &HOST_PARAMS;
    if (f.offerTimers && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &HOST_TIMERS;
    if (std::strcmp(id, CLAP_EXT_TAIL) == 0) return &HOST_TAIL;
    return nullptr;
}

}  // namespace

FakeHost::FakeHost() {
    host.clap_version = {1, 2, 2};
    host.host_data = this;
    host.name = "testhost";
    host.vendor = "tests";
    host.url = "";
    host.version = "1";
    host.get_extension = hostExtension;
    host.request_restart = [](const clap_host_t*) {};
    host.request_process = [](const clap_host_t*) {};
    host.request_callback = [](const clap_host_t* h) { ++fake(h).callbackRequests; };
}

Library::Library(const std::string& path) {
    // Kept mapped after dlclose, so that leak reports can still name its code.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    entry_ = static_cast<const clap_plugin_entry_t*>(dlsym(handle_, "clap_entry"));
    if (!entry_ || !entry_->init(path.c_str())) throw std::runtime_error("no usable clap_entry");
}

Library::~Library() {
    if (entry_) entry_->deinit();
    if (handle_) dlclose(handle_);
}

const clap_plugin_factory_t* Library::factory() const {
    return static_cast<const clap_plugin_factory_t*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID));
}

const char* pluginId() { return "com.orbwell.tarnel9"; }
const char* studioPluginId() { return "com.orbwell.tarnel9-studio"; }

Instance::Instance(Library& lib, FakeHost& host) {
    const clap_plugin_descriptor_t* desc = lib.factory()->get_plugin_descriptor(lib.factory(), 0);
    if (!desc) throw std::runtime_error("no descriptor");
    plugin = lib.factory()->create_plugin(lib.factory(), &host.host, desc->id);
    if (!plugin || !plugin->init(plugin)) throw std::runtime_error("create_plugin failed");
}

Instance::~Instance() {
    if (plugin) plugin->destroy(plugin);
}

double Instance::value(clap_id id) const {
    double v = -12345;
    params()->get_value(plugin, id, &v);
    return v;
}

std::string Instance::text(clap_id id, double value, uint32_t capacity) const {
    std::vector<char> buf(capacity + 1, '#');
    if (!params()->value_to_text(plugin, id, value, buf.data(), capacity)) return "<false>";
    return std::string(buf.data());
}

InputEvents::InputEvents() {
    list.ctx = this;
    list.size = [](const clap_input_events_t* l) {
        return uint32_t(static_cast<InputEvents*>(l->ctx)->events_.size());
    };
    list.get = [](const clap_input_events_t* l, uint32_t i) {
        auto& ev = static_cast<InputEvents*>(l->ctx)->events_;
        return i < ev.size() ? reinterpret_cast<const clap_event_header_t*>(ev[i].data()) : nullptr;
    };
}

void InputEvents::add(const void* event, size_t size) {
    std::vector<uint64_t> storage((size + 7) / 8);
    std::memcpy(storage.data(), event, size);
    events_.push_back(std::move(storage));
}

void InputEvents::value(clap_id param, double v, uint32_t time) {
    clap_event_param_value_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    e.param_id = param;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = v;
    add(&e, sizeof e);
}

void InputEvents::mod(clap_id param, double amount, uint32_t time) {
    clap_event_param_mod_t e{};
    e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_MOD, 0};
    e.param_id = param;
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.amount = amount;
    add(&e, sizeof e);
}

OutputEvents::OutputEvents() {
    list.ctx = this;
    list.try_push = [](const clap_output_events_t* l, const clap_event_header_t* h) {
        auto& self = *static_cast<OutputEvents*>(l->ctx);
        if (self.refuse) return false;
        Record r{h->type, h->size, 0, 0};
        if (h->type == CLAP_EVENT_PARAM_VALUE) {
            auto* e = reinterpret_cast<const clap_event_param_value_t*>(h);
            r.param = e->param_id;
            r.value = e->value;
        } else if (h->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || h->type == CLAP_EVENT_PARAM_GESTURE_END) {
            r.param = reinterpret_cast<const clap_event_param_gesture_t*>(h)->param_id;
        }
        self.records.push_back(r);
        return true;
    };
}

std::string OutputEvents::summary() const {
    std::string s;
    for (const Record& r : records) {
        if (!s.empty()) s += ' ';
        if (r.type == CLAP_EVENT_PARAM_VALUE) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "v%u=%g", r.param, r.value);
            s += buf;
        } else {
            s += (r.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "b" : "e") + std::to_string(r.param);
        }
    }
    return s;
}

OutStream::OutStream() {
    stream.ctx = this;
    stream.write = [](const clap_ostream_t* s, const void* buf, uint64_t size) -> int64_t {
        auto& self = *static_cast<OutStream*>(s->ctx);
        ++self.calls;
        if (self.refuse) return 0;
        const size_t n = size < self.chunk ? size_t(size) : self.chunk;
        self.data.append(static_cast<const char*>(buf), n);
        return int64_t(n);
    };
}

InStream::InStream(std::string text) : data(std::move(text)) {
    stream.ctx = this;
    stream.read = [](const clap_istream_t* s, void* buf, uint64_t size) -> int64_t {
        auto& self = *static_cast<InStream*>(s->ctx);
        if (self.pos >= self.failAt) return -1;
        size_t n = std::min<size_t>({size_t(size), self.chunk, self.data.size() - self.pos, self.failAt - self.pos});
        std::memcpy(buf, self.data.data() + self.pos, n);
        self.pos += n;
        return int64_t(n);
    };
}

AudioBlock::AudioBlock(uint32_t inChannels, uint32_t outChannels, uint32_t frames_, bool use64, bool inPlace)
    : frames(frames_) {
    in32_.assign(inChannels, std::vector<float>(frames + 1));
    out32_.assign(outChannels, std::vector<float>(frames + 1));
    in64_.assign(inChannels, std::vector<double>(frames + 1));
    out64_.assign(outChannels, std::vector<double>(frames + 1));
    for (auto& c : in32_) inPtr32_.push_back(c.data());
    for (auto& c : in64_) inPtr64_.push_back(c.data());
    for (uint32_t c = 0; c < outChannels; ++c) {
        const bool shared = inPlace && c < inChannels;
        outPtr32_.push_back(shared ? in32_[c].data() : out32_[c].data());
        outPtr64_.push_back(shared ? in64_[c].data() : out64_[c].data());
    }
    input.channel_count = inChannels;
    output.channel_count = outChannels;
    if (use64) {
        input.data64 = inPtr64_.data();
        output.data64 = outPtr64_.data();
    } else {
        input.data32 = inPtr32_.data();
        output.data32 = outPtr32_.data();
    }
    process.steady_time = -1;
    process.frames_count = frames;
    process.audio_inputs = &input;
    process.audio_outputs = &output;
    process.audio_inputs_count = 1;
    process.audio_outputs_count = 1;
}

void AudioBlock::fillOutputs(double v) {
    for (uint32_t c = 0; c < output.channel_count; ++c)
        for (uint32_t i = 0; i <= frames; ++i) {
            if (output.data32) output.data32[c][i] = float(v);
            if (output.data64) output.data64[c][i] = v;
        }
}

}  // namespace testhost
