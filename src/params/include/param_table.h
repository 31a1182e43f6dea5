#pragma once

// Every fact about a parameter, in one table `PD`: its stable id, the names each format and
// tool knows it by, its range and default, how an editor's knob moves it, how its value is
// written as text, and which editions offer it. The CLAP parameters, both editors, the LV2
// descriptions (generated from this table at build time), tarnel-render, the state and the
// presets all read it. Adding a parameter is one row here plus its sound and its control
// (docs/layout.md).
#include <cstddef>
#include <cstdint>

#include "plate.h"

// Parameter ids: stable, the row index, and the index into an instance's values.
enum { P_DECAY = 0, P_BASS = 1, P_MIX = 2, P_PREDELAY = 3, P_OUTPUT = 4 };
enum {
    P_MATERIAL = 5,
    P_LENGTH = 6,
    P_WIDTH = 7,
    P_THICKNESS = 8,
    P_TENSION = 9,
    P_DRIVER_X = 10,
    P_DRIVER_Y = 11,
    P_LEFT_X = 12,
    P_LEFT_Y = 13,
    P_RIGHT_X = 14,
    P_RIGHT_Y = 15,
    P_BRIGHTNESS = 16,
};
enum {
    P_LOW_CUT = 17,
    P_HIGH_CUT = 18,
    P_STEREO_WIDTH = 19,
    P_PREDELAY_SYNC = 20,
    P_DUCK = 21,
    P_DUCK_THRESHOLD = 22,
    P_DUCK_RELEASE = 23,
};

// How an editor's knob maps a value to its travel (0 .. 1, not clamped) and a travel back to
// a value, rounded to the knob's step. Written out per knob: the arithmetic of each is part
// of what the editor sets, to the last bit.
struct Taper {
    double (*norm)(double value);
    double (*value)(double travel);
};
extern const Taper DECAY_TAPER, MIX_TAPER, PREDELAY_TAPER, OUTPUT_TAPER;
extern const Taper THICKNESS_TAPER, TENSION_TAPER, BRIGHTNESS_TAPER;
extern const Taper LOW_CUT_TAPER, HIGH_CUT_TAPER, WIDTH_TAPER, SYNC_TAPER, DUCK_TAPER, DUCK_THRESHOLD_TAPER,
    DUCK_RELEASE_TAPER;

// How a value is written as text.
enum class TextKind {
    Format,      // the row's printf format of the value
    ValueName,   // the value name at the nearest step
    Decay,       // the decay at 500 Hz and what it gives at 125 Hz and 4 kHz
    Brightness,  // the percentage and the high-frequency loss it gives
};

// Which editions offer a parameter, a bit each.
enum ParamEditions : unsigned { IN_CLASSIC = 1u << 0, IN_STUDIO = 1u << 1, IN_BOTH = IN_CLASSIC | IN_STUDIO };

// What the parameter shapes, which is also how hosts group it.
enum class ParamGroup {
    Reverb,  // the reverb around the plate (module "Tarnel 9")
    Plate,   // Studio's plate design (module "Tarnel 9/Plate")
    Tone,    // Studio's shaping of the reverb after the plate (module "Tarnel 9/Tone")
};

// One row of the parameter table; the id is the row index.
struct ParamSpec {
    const char* symbol;     // the LV2 port symbol (sessions store it: it never changes)
    const char* shortName;  // the NAME of tarnel-render's --set and --at
    const char* name;       // the name hosts show through CLAP
    const char* label;      // the LV2 port's name (its unit given apart)
    const char* lv2Unit;    // the LV2 unit ("s", "pc", "ms", "db", "m", "mm"), or null
    double min, max, def;
    const Taper* taper;  // its editor knob; null: a switch or a mark to drag
    TextKind text;
    const char* format;
    const char* const* valueNames;  // a stepped enumeration when set
    int valueCount;
    const char* const* pointLabels;  // the LV2 scale points' labels (null: the value names)
    unsigned editions;
    ParamGroup group;
    bool shapesResponse;  // a change asks the worker for a new impulse response
    bool setByPresets;    // presets set it (mix and output are the session's, not the preset's)
};

inline constexpr const char* N_BASS[] = {"0 (off)", "1 (100 Hz)", "2 (200 Hz)", "3 (400 Hz)"};
inline constexpr const char* BASS_POINTS[] = {"off", "100 Hz", "200 Hz", "400 Hz"};
inline constexpr const char* N_MATERIAL[] = {"steel", "aluminium", "brass", "gold foil"};
// The pre-delay in note values at the host's tempo: off, then each of 1/64 .. 1/2 straight,
// dotted and triplet (note_values.h).
inline constexpr const char* N_PREDELAY_SYNC[] = {
    "off",  "1/64", "1/64.", "1/64T", "1/32", "1/32.", "1/32T", "1/16", "1/16.", "1/16T",
    "1/8",  "1/8.", "1/8T",  "1/4",   "1/4.", "1/4T",  "1/2",   "1/2.", "1/2T"};

// clang-format off
inline constexpr ParamSpec PD[] = {
    // symbol      short name    CLAP name               LV2 label          unit  min   max     default
    {"decay",      "decay",      "Decay (s at 500 Hz)",  "Decay at 500 Hz", "s",  1.0,  3.8,    2.0,
     &DECAY_TAPER, TextKind::Decay, nullptr, nullptr, 0, nullptr, IN_BOTH, ParamGroup::Reverb, true, true},
    {"bass_cut",   "bass",       "Bass cut",             "Bass cut",        nullptr, 0.0, 3.0,  0.0,
     nullptr, TextKind::ValueName, nullptr, N_BASS, 4, BASS_POINTS, IN_BOTH, ParamGroup::Reverb, false, true},
    {"mix",        "mix",        "Mix (%)",              "Mix",             "pc", 0.0,  100.0,  30.0,
     &MIX_TAPER, TextKind::Format, "%.1f %%", nullptr, 0, nullptr, IN_BOTH, ParamGroup::Reverb, false, false},
    {"predelay",   "predelay",   "Pre-delay (ms)",       "Pre-delay",       "ms", 0.0,  200.0,  0.0,
     &PREDELAY_TAPER, TextKind::Format, "%.0f ms", nullptr, 0, nullptr, IN_BOTH, ParamGroup::Reverb, false, true},
    {"output",     "output",     "Output (dB)",          "Output",          "db", -24.0, 24.0,  0.0,
     &OUTPUT_TAPER, TextKind::Format, "%+.1f dB", nullptr, 0, nullptr, IN_BOTH, ParamGroup::Reverb, false, false},
    // Studio's plate, in the plate's own units; positions are fractions of its sides.
    {"material",   "material",   "Material",             "Material",        nullptr, 0.0, 3.0,  0.0,
     nullptr, TextKind::ValueName, nullptr, N_MATERIAL, 4, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"length",     "length",     "Length (m)",           "Length",          "m",  0.3,  3.0,    2.0,
     nullptr, TextKind::Format, "%.2f m", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"width",      "width",      "Width (m)",            "Width",           "m",  0.2,  2.0,    1.0,
     nullptr, TextKind::Format, "%.2f m", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"thickness",  "thickness",  "Thickness (mm)",       "Thickness",       "mm", 0.015, 2.0,   0.5,
     &THICKNESS_TAPER, TextKind::Format, "%.3f mm", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"tension",    "tension",    "Tension (N/m)",        "Tension (N/m)",   nullptr, 0.0, 5000.0, 700.0,
     &TENSION_TAPER, TextKind::Format, "%.0f N/m", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"driver_x",   "driver-x",   "Driver x",             "Driver x",        nullptr, 0.02, 0.98, 0.52,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"driver_y",   "driver-y",   "Driver y",             "Driver y",        nullptr, 0.02, 0.98, 0.53,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"left_x",     "left-x",     "Left pickup x",        "Left pickup x",   nullptr, 0.02, 0.98, 0.3,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"left_y",     "left-y",     "Left pickup y",        "Left pickup y",   nullptr, 0.02, 0.98, 0.62,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"right_x",    "right-x",    "Right pickup x",       "Right pickup x",  nullptr, 0.02, 0.98, 0.74,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"right_y",    "right-y",    "Right pickup y",       "Right pickup y",  nullptr, 0.02, 0.98, 0.38,
     nullptr, TextKind::Format, "%.2f", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    {"brightness", "brightness", "Brightness (%)",       "Brightness",      "pc", 0.0,  100.0,  50.0,
     &BRIGHTNESS_TAPER, TextKind::Brightness, nullptr, nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Plate, true, true},
    // Studio's shaping of the reverb, each neutral at its default (wet_tone.h).
    {"low_cut",    "low-cut",    "Low cut (Hz)",         "Low cut",         "hz", 20.0, 1000.0, 20.0,
     &LOW_CUT_TAPER, TextKind::Format, "%.0f Hz", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"high_cut",   "high-cut",   "High cut (Hz)",        "High cut",        "hz", 1000.0, 20000.0, 20000.0,
     &HIGH_CUT_TAPER, TextKind::Format, "%.0f Hz", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"stereo_width", "stereo-width", "Stereo width (%)", "Stereo width",    "pc", 0.0,  150.0,  100.0,
     &WIDTH_TAPER, TextKind::Format, "%.0f %%", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"predelay_sync", "predelay-sync", "Pre-delay sync", "Pre-delay sync",  nullptr, 0.0, 18.0, 0.0,
     &SYNC_TAPER, TextKind::ValueName, nullptr, N_PREDELAY_SYNC, 19, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"duck",       "duck",       "Duck (dB)",            "Duck",            "db", 0.0,  24.0,   0.0,
     &DUCK_TAPER, TextKind::Format, "%.1f dB", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"duck_threshold", "duck-threshold", "Duck threshold (dBFS)", "Duck threshold", "db", -60.0, 0.0, -30.0,
     &DUCK_THRESHOLD_TAPER, TextKind::Format, "%.1f dBFS", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
    {"duck_release", "duck-release", "Duck release (ms)", "Duck release",   "ms", 20.0, 2000.0, 300.0,
     &DUCK_RELEASE_TAPER, TextKind::Format, "%.0f ms", nullptr, 0, nullptr, IN_STUDIO, ParamGroup::Tone, false, true},
};
// clang-format on

// Every parameter either edition has: the size of an instance's values.
inline constexpr int ALL_PARAMS = int(sizeof PD / sizeof PD[0]);

// The parameters one edition offers: the table's first `count` rows (hosts number them by
// id), checked when the description is made.
struct ParamSet {
    unsigned edition;  // its ParamEditions bit
    int count;
    bool designsPlate;  // it offers the plate's design
};

constexpr ParamSet describeParams(unsigned edition) {
    ParamSet set{edition, 0, false};
    while (set.count < ALL_PARAMS && (PD[set.count].editions & edition)) {
        set.designsPlate |= PD[set.count].group == ParamGroup::Plate;
        ++set.count;
    }
    for (int id = set.count; id < ALL_PARAMS; ++id)
        if (PD[id].editions & edition) throw "an edition's parameters must be the first rows of the table";
    return set;
}

inline constexpr ParamSet CLASSIC_PARAMS = describeParams(IN_CLASSIC);
inline constexpr ParamSet STUDIO_PARAMS = describeParams(IN_STUDIO);
// Tarnel 9's five parameters; Studio's follow them.
inline constexpr int PARAM_COUNT = CLASSIC_PARAMS.count;
static_assert(PARAM_COUNT == 5 && STUDIO_PARAMS.count == ALL_PARAMS, "the editions' parameters");

// Clamps first to the maximum, then to the minimum (a NaN passes unchanged).
inline double clampToRow(int id, double v) {
    if (v > PD[id].max) v = PD[id].max;
    if (v < PD[id].min) v = PD[id].min;
    return v;
}

// The row with this short name; -1 when none has it.
int paramByShortName(const char* name);

// How the decay text's band figures (125 Hz, 4 kHz) are worked out.
enum class DecayBands {
    OfValue,  // from the value itself
    AsShown,  // from the value as printed with two decimals: a text read back gives itself
};

// The display text of a value, cut to the buffer's capacity. The decay's band figures are
// the default plate's unless `plate` names another.
void paramText(int id, double value, char* out, uint32_t capacity, DecayBands bands = DecayBands::AsShown,
               const tarnel::Plate* plate = nullptr);
// Parses a display text into `out` (0 when nothing converts); false, with `out` untouched,
// when the text names a value that is not finite.
bool paramParse(int id, const char* text, double& out);
// As paramParse, but a text that holds neither a number nor one of the parameter's value
// names is refused too, and the value is held in the parameter's range.
bool paramParseInRange(int id, const char* text, double& out);
