// Saving and loading the parameter values as a short text: Tarnel 9's five, Studio's all
// of them; each edition reads the lines of the ids it has and ignores the others.
#include "state.h"

#include <algorithm>

#include "extensions.h"
#include "host.h"
#include "params.h"

std::string stateText(const Plugin& p, bool forPreset) {
    double values[ALL_PARAMS] = {};
    for (int id = 0; id < p.edition->params.count; ++id) values[id] = p.core.value(id);
    return statetext::write(values, p.edition->params.count, forPreset, forPreset);
}

void applyStateText(Plugin& p, const std::string& text, bool keepMixOutput) {
    const int count = p.edition->params.count;
    const statetext::Read read = statetext::read(text, count);
    // Only Studio saves presets so; Tarnel 9 reads every text as a whole state.
    const bool keep = keepMixOutput || (p.edition == &STUDIO_EDITION && read.preset);
    for (int id = 0; id < count; ++id)
        if (!(keep && !PD[id].setByPresets)) p.core.setValue(id, read.named[id] ? read.value[id] : PD[id].def);
    p.core.valuesReplaced();
    p.core.requestResponse();
}

namespace {

bool saveTo(const clap_plugin_t* plugin, const clap_ostream_t* stream, bool forPreset) {
    try {
        const std::string text = stateText(rec(plugin), forPreset);
        size_t done = 0;
        while (done < text.size()) {
            const int64_t n = stream->write(stream, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += std::min<uint64_t>(uint64_t(n), text.size() - done);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool loadFrom(const clap_plugin_t* plugin, const clap_istream_t* stream, bool keepMixOutput) {
    try {
        std::string text;
        char buf[256];
        for (;;) {
            const int64_t n = stream->read(stream, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) return false;  // a read error: the text is incomplete, keep every value
            text.append(buf, std::min<uint64_t>(uint64_t(n), sizeof buf));
            if (text.size() > STATE_MAX_BYTES) return false;
        }
        Plugin& p = rec(plugin);
        double before[ALL_PARAMS];
        for (int id = 0; id < p.edition->params.count; ++id) before[id] = p.core.value(id);
        applyStateText(p, text, keepMixOutput);
        // Hosts that cache values learn of the new ones.
        bool changed = false;
        for (int id = 0; id < p.edition->params.count; ++id) changed |= p.core.value(id) != before[id];
        if (changed) rescanValues(p);
        return true;
    } catch (...) {
        return false;
    }
}

// [main-thread]
bool st_save(const clap_plugin_t* plugin, const clap_ostream_t* stream) { return saveTo(plugin, stream, false); }

// [main-thread]
bool st_load(const clap_plugin_t* plugin, const clap_istream_t* stream) { return loadFrom(plugin, stream, false); }

// [main-thread] A preset leaves the session's mix and output alone, saved or loaded;
// a project or a duplicate keeps everything.
bool sc_save(const clap_plugin_t* plugin, const clap_ostream_t* stream, uint32_t context) {
    return saveTo(plugin, stream, context == CLAP_STATE_CONTEXT_FOR_PRESET);
}

// [main-thread]
bool sc_load(const clap_plugin_t* plugin, const clap_istream_t* stream, uint32_t context) {
    return loadFrom(plugin, stream, context == CLAP_STATE_CONTEXT_FOR_PRESET);
}

}  // namespace

const clap_plugin_state_t EXT_STATE = {st_save, st_load};
const clap_plugin_state_context_t EXT_STATE_CONTEXT = {sc_save, sc_load};
