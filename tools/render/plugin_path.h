#pragma once
#include <string>

// Where tarnel-render finds the plug-in when not told: the one this build made (when the
// program runs from its build tree), the Tarnel9.clap beside the program or in ../lib/clap
// (an unpacked release, a package), then the folders hosts search: $CLAP_PATH, ~/.clap,
// /usr/lib/clap, /usr/local/lib/clap. Returns "" when none exists.
std::string findDefaultPlugin(const std::string& builtPath);
