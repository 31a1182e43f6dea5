#include "options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char USAGE[] =
    "usage: tarnel-render [options] [INPUT [OUTPUT]]\n"
    "  Runs INPUT (WAV, FLAC, AIFF, Ogg and other formats libsndfile reads) through the\n"
    "  Tarnel 9 Studio plug-in (or the one --plugin names) and writes OUTPUT in the same\n"
    "  format with the reverb tail appended.\n"
    "  Without INPUT a built-in test signal (hits and a sustained tone) is used.\n"
    "options:\n"
    "  --decay S        decay time at 500 Hz, 1 .. 3.8 s (default 2)\n"
    "  --bass N         bass cut step 0 (off), 1 (100 Hz), 2 (200 Hz), 3 (400 Hz)\n"
    "  --mix P          wet share, 0 .. 100 %% (default 30)\n"
    "  --predelay MS    pre-delay, 0 .. 200 ms (default 0)\n"
    "  --output DB      output level, -24 .. +24 dB (default 0)\n"
    "  --set NAME=V     set any parameter by the short name --info lists, for example\n"
    "                   --set material=brass --set thickness=0.8 (V: a number or the\n"
    "                   parameter's own text; repeatable, after the options above)\n"
    "  --at T NAME=V    change a parameter T seconds into the render, for example\n"
    "                   --at 2.5 decay=1.2 (repeatable)\n"
    "  --state FILE     load the plug-in's state text first (options above override it)\n"
    "  --preset NAME    start from a preset (factory or your own; mix and output stay), after\n"
    "                   --state and before the options above\n"
    "  --list-presets   print every preset's name as --preset takes it, factory presets first\n"
    "  --save-state F   write the state used for the render\n"
    "  --impulse OUT    render the impulse response (mix 100 %% unless --mix is given)\n"
    "  --rate HZ        rate of the impulse response and the built-in input (default 48000)\n"
    "  --block N        host block size, 1 .. 65536 (default 256)\n"
    "  --tempo BPM      the host's tempo, for a pre-delay in note values (--set predelay-sync=1/8)\n"
    "  --events-in-block  send each --at change as an event inside the block that holds it,\n"
    "                   at its offset, as block-based hosts do (default: a block ends there)\n"
    "  --snapshot PNG   draw the editor's frame for these settings into a PNG (no X needed)\n"
    "  --view V         the editor view --snapshot draws: reverb (default), plate or tone (Studio)\n"
    "  --float          write 32-bit float WAV\n"
    "  --plugin FILE    the .clap to load (default: the one this build made, else Tarnel9Studio.clap\n"
    "                   beside this program, in ../lib/clap, $CLAP_PATH, ~/.clap, /usr/lib/clap)\n"
    "  --info           print the plug-in's descriptor and parameters with their short names\n"
    "  --plate          print the plate the settings give, one field per line\n"
    "  --modes FILE     write the plate's modes as CSV (frequency, each loss, couplings, the\n"
    "                   budget's weight) for these settings at the engine rate of --rate\n"
    "  -o FILE          the output file (same as OUTPUT)\n";

namespace {

double number(const std::string& option, const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v))
        throw UsageError(option + ": '" + text + "' is not a number");
    return v;
}

// A value name as a command line writes it: "gold-foil" or "Gold foil" for "gold foil".
// Answers the value, or -1 when it names none.
int valueByName(int id, const std::string& text) {
    for (int v = 0; v < PD[id].valueCount; ++v) {
        const std::string name = PD[id].valueNames[v];
        bool same = name.size() == text.size();
        for (size_t i = 0; same && i < name.size(); ++i) {
            const char a = name[i] == ' ' ? '-' : name[i], b = text[i] == ' ' ? '-' : char(std::tolower(text[i]));
            same = a == b;
        }
        if (same) return v;
    }
    return -1;
}

// "decay=1.2" or "material=brass" after `--at T` or `--set`.
ParamChange change(const std::string& option, double seconds, const std::string& what) {
    ParamChange c{};
    c.seconds = seconds;
    const size_t eq = what.find('=');
    const std::string name = what.substr(0, eq);
    c.id = paramByShortName(name.c_str());
    if (eq == std::string::npos || c.id < 0)
        throw UsageError(option + ": '" + what + "' is not NAME=VALUE with a NAME that --info lists");
    const char* text = what.c_str() + eq + 1;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end != text && *end == '\0' && std::isfinite(v)) {
        c.value = v;
    } else if (const int named = PD[c.id].valueNames ? valueByName(c.id, text) : -1; named >= 0) {
        c.value = named;
    } else {
        c.value = NAN;
        c.text = text;
    }
    return c;
}

}  // namespace

void printUsage() {
    std::printf(USAGE);
    // The names a stepped parameter's values go by, from the parameter table.
    for (int id = 0; id < ALL_PARAMS; ++id) {
        if (!PD[id].valueNames || !(PD[id].editions & IN_STUDIO) || PD[id].group != ParamGroup::Plate) continue;
        std::printf("  %s names:", PD[id].shortName);
        for (int v = 0; v < PD[id].valueCount; ++v) {
            std::string name = PD[id].valueNames[v];
            for (char& ch : name)
                if (ch == ' ') ch = '-';
            std::printf("%s %s", v ? "," : "", name.c_str());
        }
        std::printf(" (or 0 .. %d)\n", PD[id].valueCount - 1);
    }
}

RenderOptions parseOptions(int argc, char** argv, const std::string& defaultPlugin) {
    RenderOptions o;
    o.plugin = defaultPlugin;
    std::string positional[2];
    int positionals = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) throw UsageError(a + " needs a value");
            return argv[++i];
        };
        bool known = false;
        for (int id = 0; id < PARAM_COUNT; ++id)
            if (a == std::string("--") + PD[id].shortName) {
                o.params[id] = number(a, value());
                known = true;
            }
        if (known) continue;
        if (a == "--at") {
            const char* when = value();
            const double seconds = number("--at", when);
            if (seconds < 0) throw UsageError(std::string("--at: '") + when + "' is before the start");
            o.changes.push_back(change("--at", seconds, value()));
        } else if (a == "--set") {
            o.sets.push_back(change("--set", 0, value()));
        } else if (a == "--plate") {
            o.plate = true;
        } else if (a == "--modes") {
            o.modes = value();
        } else if (a == "--view") {
            const std::string v = value();
            if (v != "reverb" && v != "plate" && v != "tone")
                throw UsageError("--view: reverb, plate or tone, not '" + v + "'");
            o.view = v == "plate" ? 1 : v == "tone" ? 2 : 0;
        } else if (a == "--state") o.stateIn = value();
        else if (a == "--save-state") o.stateOut = value();
        else if (a == "--impulse") o.impulse = value();
        else if (a == "--snapshot") o.snapshot = value();
        else if (a == "--plugin") o.plugin = value();
        else if (a == "-o") o.output = value();
        else if (a == "--float") o.floatWav = true;
        else if (a == "--events-in-block") o.eventsInBlock = true;
        else if (a == "--info") o.info = true;
        else if (a == "--list-presets") o.listPresets = true;
        else if (a == "--preset") o.preset = value();
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--rate") {
            o.rate = number(a, value());
            if (!(o.rate >= 8000 && o.rate <= 768000)) throw UsageError("--rate: must be 8000 .. 768000 Hz");
        } else if (a == "--tempo") {
            o.tempo = number(a, value());
            if (!(o.tempo >= 1 && o.tempo <= 999)) throw UsageError("--tempo: must be 1 .. 999 BPM");
        } else if (a == "--block") {
            const double b = number(a, value());
            if (b != std::floor(b) || b < 1 || b > 65536) throw UsageError("--block: must be a whole number 1 .. 65536");
            o.block = int(b);
        } else if (!a.empty() && a[0] == '-' && a != "-") {
            throw UsageError("unknown option " + a);
        } else {
            if (positionals == 2) throw UsageError("too many files: " + a);
            positional[positionals++] = a;
        }
    }
    if (positionals > 0) o.input = positional[0];
    if (positionals > 1) {
        if (!o.output.empty()) throw UsageError("two output files given");
        o.output = positional[1];
    }
    if (o.params[1] && *o.params[1] != std::floor(*o.params[1]))
        throw UsageError("--bass: must be 0, 1, 2 or 3");
    for (const ParamChange& c : o.changes)
        if (c.id == 1 && c.text.empty() && c.value != std::floor(c.value))
            throw UsageError("--at bass: must be 0, 1, 2 or 3");
    if (!o.impulse.empty() && !o.input.empty()) throw UsageError("--impulse takes no input file");
    return o;
}

std::string derivedOutputName(const std::string& input) {
    if (input.empty()) return "tarnel-demo.wav";
    const size_t slash = input.find_last_of('/');
    const size_t dot = input.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return input + "-tarnel";
    return input.substr(0, dot) + "-tarnel" + input.substr(dot);
}
