// tarnel-render: runs audio files through Tarnel 9 Studio (or the plug-in --plugin names),
// loaded through its CLAP entry like any host loads it.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "render/audio_file.h"
#include "render/default_input.h"
#include "render/mode_table.h"
#include "render/options.h"
#include "render/plugin_host.h"
#include "render/plugin_path.h"
#include "render/render.h"
#include "render/snapshot.h"
#include "plate_design.h"
#include "presets.h"
#include "user_presets.h"
#include "reverb.h"

namespace {

void printInfo(PluginHost& host) {
    const clap_plugin_descriptor_t* d = host.descriptor();
    std::printf("%s\n  id %s, vendor %s, version %s\n  features:", d->name, d->id, d->vendor, d->version);
    for (const char* const* f = d->features; f && *f; ++f) std::printf(" %s", *f);
    std::printf("\n\nparameters:\n");
    auto params = host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    const clap_plugin_t* p = host.plugin();
    for (uint32_t i = 0; i < params->count(p); ++i) {
        clap_param_info_t info;
        if (!params->get_info(p, i, &info)) continue;
        char text[256];
        params->value_to_text(p, info.id, info.default_value, text, sizeof text);
        const char* shortName = info.id < uint32_t(ALL_PARAMS) ? PD[info.id].shortName : "";
        std::printf("  %2u  %-11s %-20s %g .. %g, default %s\n", info.id, shortName, info.name, info.min_value,
                    info.max_value, text);
    }
}

// The step of a parameter with named steps whose text begins with `text` ("gold" for
// "gold foil"), or NaN.
double namedStep(PluginHost& host, const clap_param_info_t& info, const std::string& text) {
    auto params = host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    for (double step = info.min_value; step <= info.max_value; ++step) {
        char name[256];
        if (params->value_to_text(host.plugin(), info.id, step, name, sizeof name) &&
            std::string(name).compare(0, text.size(), text) == 0)
            return step;
    }
    return NAN;
}

// A value from the command line: its number, or (for a parameter with named steps) the
// step it names; checked against the parameter's range.
double resolve(PluginHost& host, const ParamChange& c, const std::string& option) {
    auto params = host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS);
    clap_param_info_t info;
    if (!params->get_info(host.plugin(), clap_id(c.id), &info))
        throw UsageError(option + ": " + host.descriptor()->name + " has no parameter '" + PD[c.id].shortName + "'");
    double v = c.value;
    if (!c.text.empty()) {
        v = info.flags & CLAP_PARAM_IS_ENUM ? namedStep(host, info, c.text) : NAN;
        if (std::isnan(v)) throw UsageError(option + ": '" + c.text + "' is not a value of " + PD[c.id].shortName);
    }
    if (v < info.min_value || v > info.max_value) {
        char msg[200];
        std::snprintf(msg, sizeof msg, "%s %g: out of range %g .. %g", option.c_str(), v, info.min_value,
                      info.max_value);
        throw UsageError(msg);
    }
    return v;
}

// The factory presets a plug-in has: Studio all of them, Tarnel 9 the classic plate's.
bool offersPreset(PluginHost& host, const FactoryPreset& p) {
    return !p.design || host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->count(host.plugin()) > uint32_t(PARAM_COUNT);
}

void listPresets(PluginHost& host) {
    for (const FactoryPreset& p : PRESETS)
        if (offersPreset(host, p)) std::printf("%s\n", p.name);
    const userpresets::Listing mine = userpresets::list();
    for (const userpresets::Preset& p : mine.presets) std::printf("%s\n", p.name.c_str());
    for (const std::string& s : mine.skipped) std::fprintf(stderr, "tarnel-render: skipped %s\n", s.c_str());
}

// A factory preset (by its name or key) sets what presets set; a user preset is loaded as
// the state text it holds (a preset's text leaves mix and output alone).
void applyPreset(PluginHost& host, const std::string& name) {
    for (const FactoryPreset& p : PRESETS)
        if ((name == p.name || name == p.key) && offersPreset(host, p)) {
            const uint32_t count = host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->count(host.plugin());
            for (int id = 0; id < int(count) && id < ALL_PARAMS; ++id)
                if (PD[id].setByPresets) host.setParam(clap_id(id), presetValue(p, id));
            return;
        }
    for (const userpresets::Preset& p : userpresets::list().presets)
        if (p.name == name) {
            if (!host.loadState(p.state)) throw std::runtime_error("the preset '" + name + "' is not a state of this plug-in");
            return;
        }
    throw UsageError("--preset: no preset '" + name + "' (--list-presets prints them)");
}

// Applies the state file, the preset, then the options, then --set; resolves the timed
// changes' values.
void applySettings(PluginHost& host, RenderOptions& o) {
    if (!o.stateIn.empty() && !host.loadState(readText(o.stateIn)))
        throw std::runtime_error(o.stateIn + " is not a state of this plug-in");
    if (!o.preset.empty()) applyPreset(host, o.preset);
    for (int id = 0; id < PARAM_COUNT; ++id) {
        if (!o.params[id]) continue;
        host.setParam(clap_id(id), resolve(host, {0, id, *o.params[id], ""}, std::string("--") + PD[id].shortName));
    }
    for (const ParamChange& c : o.sets)
        host.setParam(clap_id(c.id), resolve(host, c, std::string("--set ") + PD[c.id].shortName));
    for (ParamChange& c : o.changes) {
        c.value = resolve(host, c, std::string("--at ") + PD[c.id].shortName);
        c.text.clear();
    }
}

// The plate the plug-in's values now give (a plug-in without plate parameters has the
// classic plate).
tarnel::Plate settingsPlate(PluginHost& host) {
    double values[ALL_PARAMS];
    for (int id = 0; id < ALL_PARAMS; ++id) {
        values[id] = PD[id].def;
        double v = 0;
        if (host.ext<clap_plugin_params_t>(CLAP_EXT_PARAMS)->get_value(host.plugin(), clap_id(id), &v)) values[id] = v;
    }
    return designedPlate(values);
}

// The plate's fields, one per line with 17 significant digits.
void printPlate(PluginHost& host) {
    const tarnel::Plate plate = settingsPlate(host);
    for (int f = 0; f < tarnel::PLATE_FIELD_COUNT; ++f)
        std::printf("%s %.17g\n", tarnel::PLATE_FIELD_NAMES[f], plate.*tarnel::PLATE_FIELDS[f]);
}

int run(int argc, char** argv) {
    RenderOptions o = parseOptions(argc, argv, findDefaultPlugin(TARNEL_DEFAULT_CLAP));
    if (o.help) {
        printUsage();
        return 0;
    }
    if (o.plugin.empty())
        throw std::runtime_error("Tarnel9Studio.clap not found beside this program, in ../lib/clap, $CLAP_PATH, ~/.clap "
                                 "or /usr/lib/clap; give --plugin FILE");
    PluginHost host(o.plugin);
    if (o.listPresets) {
        listPresets(host);
        return 0;
    }
    if (o.info) {
        printInfo(host);
        return 0;
    }
    applySettings(host, o);
    if (o.plate) {
        printPlate(host);
        return 0;
    }
    if (!o.modes.empty()) {
        writeModeTable(o.modes, settingsPlate(host), host.param(0), tarnel::Reverb::engineRate(o.rate));
        std::printf("mode table: %s\n", o.modes.c_str());
        return 0;
    }
    const bool progress = isatty(2);

    if (!o.snapshot.empty()) {
        writeSnapshot(host, o.snapshot, o.view);
        std::printf("editor snapshot: %s\n", o.snapshot.c_str());
    } else if (!o.impulse.empty()) {
        if (!o.params[2]) host.setParam(2, 100);  // the wet response alone unless asked otherwise
        Audio impulse;
        impulse.rate = o.rate;
        impulse.channels = 1;
        impulse.samples.assign(1, 1.0f);
        const Audio out = render(host, impulse, o.block, progress, o.changes, o.eventsInBlock, o.tempo);
        writeAudio(o.impulse, out, floatWavFormat());
        std::printf("impulse response (%.0f Hz, decay %.2f s): %s\n", o.rate, host.param(0), o.impulse.c_str());
    } else {
        const Audio in = o.input.empty() ? defaultInput(o.rate) : readAudio(o.input);
        const std::string outPath = o.output.empty() ? derivedOutputName(o.input) : o.output;
        int format = o.floatWav || !in.format ? floatWavFormat() : in.format;
        if (!formatHolds(format, in.rate, 2)) {
            std::fprintf(stderr, "tarnel-render: the input's format cannot hold the result; writing 32-bit float WAV\n");
            format = floatWavFormat();
        }
        const Audio out = render(host, in, o.block, progress, o.changes, o.eventsInBlock, o.tempo);
        writeAudio(outPath, out, format);
        std::printf("%s (%.2f s, reverb tail included): %s\n", o.input.empty() ? "default input rendered" : "rendered",
                    out.frames() / out.rate, outPath.c_str());
    }
    if (!o.stateOut.empty()) {
        std::string text;
        if (!host.saveState(text)) throw std::runtime_error("the plug-in did not save its state");
        writeText(o.stateOut, text);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tarnel-render: %s (see --help)\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnel-render: %s\n", e.what());
        return 1;
    }
}
