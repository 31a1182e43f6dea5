/*
 * Lists the places where the plug-in may be, in order of preference, and returns the first that
 * can be read. Places that cannot be worked out, such as those under an unset HOME, are left out
 * of the list.
 */
#include "plugin_path.h"

#include <unistd.h>
#include <cstdlib>
#include <vector>

namespace {

// The empty test covers a `builtPath` of "".
bool exists(const std::string& path) { return !path.empty() && access(path.c_str(), R_OK) == 0; }

std::string programDir() {
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    // readlink does not end its result with a zero, so the length has to come from `n`.
    std::string path(buf, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

}  // namespace

std::string findDefaultPlugin(const std::string& builtPath) {
    const char* const NAME = "/Tarnel9Studio.clap";
    std::vector<std::string> candidates{builtPath};
    const std::string dir = programDir();
    if (!dir.empty()) {
        candidates.push_back(dir + NAME);
        candidates.push_back(dir + "/../lib/clap" + NAME);
    }
    if (const char* clapPath = std::getenv("CLAP_PATH")) {
        std::string list = clapPath;
        // Splits at colons and skips empty parts: "/a::/b" gives "/a" and "/b". `start` ends one
        // past the length, which stops the loop.
        for (size_t start = 0; start <= list.size();) {
            size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) candidates.push_back(list.substr(start, end - start) + NAME);
            start = end + 1;
        }
    }
    if (const char* home = std::getenv("HOME")) candidates.push_back(std::string(home) + "/.clap" + NAME);
    candidates.push_back(std::string("/usr/lib/clap") + NAME);
    candidates.push_back(std::string("/usr/local/lib/clap") + NAME);
    for (const std::string& c : candidates)
        if (exists(c)) return c;
    return "";
}
