#pragma once

// A small CLAP host for tests: loads the built plug-in through clap_entry as a real
// host does, and provides the host side of everything the plug-in talks to.
#include <cstdint>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "clap_abi.h"
#include "clap_presets_abi.h"
#include "clap_studio_abi.h"

namespace testhost {

// The host object handed to create_plugin, with params (counted request_flush), timer
// support (either can be withheld) and preset-load (its calls recorded).
struct FakeHost {
    FakeHost();
    clap_host_t host{};
    bool offerParams = true;
    bool offerTimers = true;
    bool offerNothing = false;  // a host with no extensions at all
    int flushRequests = 0;
    std::vector<uint32_t> rescans;  // the flags of each params rescan call
    struct Timer {
        clap_id id;
        uint32_t periodMs;
    };
    std::vector<Timer> timers;  // registered and not yet unregistered
    int unregisterCalls = 0;
    clap_id nextTimerId = 7;
    std::vector<std::string> presetErrors;   // "key: message" of each preset-load on_error
    std::vector<std::string> presetsLoaded;  // the key of each preset-load loaded call

    // The thread pool: none, one that runs each batch on `poolThreads` threads of its own
    // (the instance to call set with `poolPlugin`), or one that refuses every batch.
    enum class Pool { Absent, Runs, Refuses } pool = Pool::Absent;
    int poolThreads = 3;
    const clap_plugin_t* poolPlugin = nullptr;
    int poolBatches = 0;
    std::atomic<long> poolTasks{0};
    // The context menu: offered when set, with the popups asked for recorded.
    bool offerContextMenu = false;
    bool canPopup = true;
    struct Popup {
        uint32_t kind;
        clap_id id;
        int32_t x, y;
    };
    std::vector<Popup> popups;
    // request_callback calls, and the tail extension's changed calls.
    std::atomic<int> callbackRequests{0};
    int tailChanges = 0;
};

// The two built libraries: Tarnel 9 and Tarnel 9 Studio.
inline const char* const CLASSIC_PATH = TARNEL_CLAP_PATH;
inline const char* const STUDIO_PATH = TARNEL_STUDIO_CLAP_PATH;

// A built .clap, opened with dlopen and initialised through its entry.
class Library {
public:
    explicit Library(const std::string& path = CLASSIC_PATH);
    ~Library();
    const clap_plugin_entry_t* entry() const { return entry_; }
    const clap_plugin_factory_t* factory() const;

private:
    void* handle_ = nullptr;
    const clap_plugin_entry_t* entry_ = nullptr;
};

// Tarnel 9's plug-in id, and Studio's.
const char* pluginId();
const char* studioPluginId();

// One instance of the library's plug-in (by its descriptor's id), destroyed with the object.
class Instance {
public:
    explicit Instance(Library& lib, FakeHost& host);
    ~Instance();
    const clap_plugin_t* plugin = nullptr;

    template <class T>
    const T* ext(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    const clap_plugin_params_t* params() const { return ext<clap_plugin_params_t>(CLAP_EXT_PARAMS); }
    const clap_plugin_state_t* state() const { return ext<clap_plugin_state_t>(CLAP_EXT_STATE); }
    double value(clap_id id) const;
    std::string text(clap_id id, double value, uint32_t capacity = 256) const;
};

// An input event list built by the test.
class InputEvents {
public:
    InputEvents();
    void value(clap_id param, double v, uint32_t time = 0);
    void mod(clap_id param, double amount, uint32_t time = 0);
    void clear() { events_.clear(); }
    void add(const void* event, size_t size);
    clap_input_events_t list{};

private:
    std::vector<std::vector<uint64_t>> events_;
};

// An output event list that records what the plug-in pushes (or refuses it).
class OutputEvents {
public:
    OutputEvents();
    struct Record {
        uint16_t type;
        uint32_t size;
        clap_id param;
        double value;  // value events only
    };
    std::vector<Record> records;
    bool refuse = false;
    // The records as "b2 v2=40 e2": gesture begin, value, gesture end.
    std::string summary() const;
    clap_output_events_t list{};
};

// Output stream: takes everything, at most `chunk` bytes per call, or refuses.
struct OutStream {
    OutStream();
    std::string data;
    size_t chunk = SIZE_MAX;
    bool refuse = false;
    int calls = 0;
    clap_ostream_t stream{};
};

// Input stream over a text, delivered `chunk` bytes per call, optionally failing
// (returning -1) once `failAt` bytes have been read.
struct InStream {
    explicit InStream(std::string text);
    std::string data;
    size_t pos = 0;
    size_t chunk = SIZE_MAX;
    size_t failAt = SIZE_MAX;
    clap_istream_t stream{};
};

// Audio buffers for one process call: 32- or 64-bit, separate or in-place.
class AudioBlock {
public:
    AudioBlock(uint32_t inChannels, uint32_t outChannels, uint32_t frames, bool use64 = false,
               bool inPlace = false);
    float* in32(uint32_t c) { return in32_[c].data(); }
    float* out32(uint32_t c) { return outPtr32_[c]; }
    double* in64(uint32_t c) { return in64_[c].data(); }
    double* out64(uint32_t c) { return outPtr64_[c]; }
    void fillOutputs(double v);  // marks outputs, to see what the plug-in writes
    clap_audio_buffer_t input{}, output{};
    clap_process_t process{};
    uint32_t frames;

private:
    std::vector<std::vector<float>> in32_, out32_;
    std::vector<std::vector<double>> in64_, out64_;
    std::vector<float*> inPtr32_, outPtr32_;
    std::vector<double*> inPtr64_, outPtr64_;
};

}  // namespace testhost
