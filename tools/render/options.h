#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "param_table.h"

// Parameters are named on the command line by their short names in the parameter table
// (`--info` lists them); Tarnel 9's five also have options of their own, "--" and the name.

// A parameter change at a moment of the render: `--at 2.5 decay=1.2`, or from the start:
// `--set material=brass`. A value that is not a number is the parameter's own text,
// turned into a value by the plug-in.
struct ParamChange {
    double seconds;  // from the start of the input
    int id;          // parameter id
    double value;    // NaN while `text` waits for the plug-in
    std::string text;
};

// What the command line asks for. Parsing checks the words and the numbers' form;
// ranges are checked against the plug-in's own parameter table.
struct RenderOptions {
    std::string plugin;
    std::string input;   // empty: the built-in default input
    std::string output;  // empty: derived from the input's name
    std::string impulse;  // render the impulse response here instead
    std::string stateIn, stateOut;
    std::string snapshot;  // draw the editor into this PNG instead of rendering audio
    int view = 0;  // ... this view: 0 the reverb panel, 1 Studio's plate view, 2 its tone view
    std::optional<double> params[PARAM_COUNT];  // --decay, --bass, ...: Tarnel 9's, by id
    std::vector<ParamChange> sets;     // --set, in the order given, after the options above
    std::vector<ParamChange> changes;  // in the order given
    double rate = 48000;  // the default input's and the impulse response's rate
    double tempo = 0;     // the transport's beats per minute (0: no tempo given)
    int block = 256;
    bool eventsInBlock = false;  // changes as events inside the blocks that hold them
    bool floatWav = false;
    bool info = false;
    bool listPresets = false;  // print the presets' names instead of rendering
    std::string preset;        // a factory or user preset to start from
    bool plate = false;  // print the plate the settings give instead of rendering
    std::string modes;   // write the plate's mode table here instead of rendering
    bool help = false;
};

// A mistake on the command line: reported in one line, exit code 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

RenderOptions parseOptions(int argc, char** argv, const std::string& defaultPlugin);

// The output name for an input: "song.flac" -> "song-tarnel.flac".
std::string derivedOutputName(const std::string& input);

extern const char USAGE[];
// The usage text, with the value names of the plate's stepped parameters.
void printUsage();
