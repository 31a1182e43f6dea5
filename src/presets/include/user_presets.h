#pragma once

// The user's own presets: one small text file each, NAME.preset in
// $XDG_DATA_HOME/tarnel9/presets (~/.local/share/tarnel9/presets when it is unset), a first
// line "# NAME" and then Studio's state text. Files that cannot be read as presets are
// skipped and noted, never fatal. Main thread only: every call reads or writes files.
#include <string>
#include <vector>

namespace userpresets {

// The folder user presets live in; empty when neither XDG_DATA_HOME nor HOME is set.
std::string folder();

// The file name (with ".preset") a preset name is saved under: characters a file system
// or a shell could take otherwise (path separators, control characters, leading dots)
// become '_', at most 80 of them; an empty name becomes "preset".
std::string fileNameFor(const std::string& name);

struct Preset {
    std::string name;   // as its first line gives it
    std::string path;
    std::string state;  // the state text after the first line
};

struct Listing {
    std::vector<Preset> presets;       // by name
    std::vector<std::string> skipped;  // "FILE: why" for each file left out
};

// Every preset in `dir`.
Listing list(const std::string& dir = folder());
// One preset file; false with `why` set when it is not one.
bool readFile(const std::string& path, Preset& preset, std::string& why);

// Saves (or replaces) the preset `name`, creating the folder; false with `why` set when it
// could not be written.
bool save(const std::string& name, const std::string& state, std::string* why = nullptr,
          const std::string& dir = folder());
// Renames the preset `from` to `to` (its first line too); false when there is no `from`,
// `to` exists already or the file could not be written.
bool rename(const std::string& from, const std::string& to, const std::string& dir = folder());
// Deletes the preset `name`; false when there is none.
bool remove(const std::string& name, const std::string& dir = folder());

}  // namespace userpresets
