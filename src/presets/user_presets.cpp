/*
 * Keeps each user preset in its own text file and finds it again by the name in the file's first
 * line, not by the file name. save, rename and remove each read the whole folder through list
 * first, so no index is kept in memory and a file changed by hand is seen at the next call. New
 * contents go to a temporary file that then takes the real one's place.
 */
#include "user_presets.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace userpresets {

namespace {

// Counted in bytes and without the suffix, so a name in UTF-8 can reach it with fewer than 80
// characters.
constexpr size_t MAX_NAME = 80;
constexpr size_t MAX_FILE = 64 * 1024;  // a state text is well under 1 kB
const char SUFFIX[] = ".preset";

// Makes `dir` and its parents as needed.
bool makeFolders(const std::string& dir) {
    // Starts at 1 to step over the leading slash: "/a/b" makes "/a", then "/a/b". A part that
    // already exists is no failure.
    for (size_t at = 1; at <= dir.size(); ++at)
        if (at == dir.size() || dir[at] == '/') {
            const std::string part = dir.substr(0, at);
            if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    return true;
}

bool endsWith(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// A state text is lines of "ID=VALUE", or Studio's preset mark.
bool looksLikeState(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        // Skips blank lines and "#" lines, PRESET_LINE among them; a text of nothing else is
        // refused, as at least one ID=VALUE line must follow.
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find('=');
        if (eq == 0 || eq == std::string::npos) return false;
        // Only the id is checked, digits and nothing else; the value after "=" is not looked at
        // here.
        for (size_t i = 0; i < eq; ++i)
            if (line[i] < '0' || line[i] > '9') return false;
        any = true;
    }
    return any;
}

}  // namespace

bool readFile(const std::string& path, Preset& p, std::string& why) {
    struct stat st {};
    // Refuses folders, and pipes too, which could block the main thread when opened.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        why = "is not a file";
        return false;
    }
    if (size_t(st.st_size) > MAX_FILE) {
        why = "too large for a preset";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    try {
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {  // a read error the stream reports by throwing
        in.setstate(std::ios::badbit);
    }
    // The iterators read the stream's buffer directly and set no state on the stream, so this
    // catches a failed open or the badbit set above.
    if (!in && !in.eof()) {
        why = "cannot be read";
        return false;
    }
    // Checked again on what was really read, since the file can grow after stat.
    if (text.size() > MAX_FILE) {
        why = "too large for a preset";
        return false;
    }
    const size_t eol = text.find('\n');
    if (text.compare(0, 2, "# ") != 0 || eol == std::string::npos || eol == 2) {
        why = "does not begin with a line \"# NAME\"";
        return false;
    }
    // "# Hall" ends at offset 6, so the name is the 4 characters from offset 2 and the state
    // starts at 7. p is filled before the last check: after a false result its contents must not
    // be used.
    p.name = text.substr(2, eol - 2);
    p.state = text.substr(eol + 1);
    p.path = path;
    if (p.name.find('\0') != std::string::npos || !looksLikeState(p.state)) {
        why = "holds no state text";
        return false;
    }
    return true;
}

namespace {

// The name must hold no line break, or its rest would be read back as state; save and rename check
// that first. Renaming over the old file replaces it in one step, so a write that fails half-way
// leaves the old preset whole. The ".new" ending keeps a leftover out of list.
bool write(const std::string& path, const std::string& name, const std::string& state) {
    const std::string temp = path + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << "# " << name << '\n' << state;
        if (!out.flush()) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// The result points into the listing, so it is good only while that listing lives unchanged.
const Preset* find(const Listing& l, const std::string& name) {
    for (const Preset& p : l.presets)
        if (p.name == name) return &p;
    return nullptr;
}

// A free file for a new preset: its safe name, or with " 2", " 3", ... where two names
// come to the same file ("A/B" and "A_B"), so that neither replaces the other.
std::string freePath(const std::string& dir, const std::string& name) {
    const std::string base = fileNameFor(name);
    const std::string stem = base.substr(0, base.size() - (sizeof SUFFIX - 1));
    std::string path = dir + "/" + base;
    // Any existing file counts as taken, even one that list skips, so a new preset does not
    // overwrite it. With "A_B.preset" there, the next try is "A_B 2.preset".
    for (int n = 2; access(path.c_str(), F_OK) == 0 && n < 1000; ++n) path = dir + "/" + stem + " " + std::to_string(n) + SUFFIX;
    return path;
}

}  // namespace

std::string folder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME used instead.
    if (data && data[0] == '/') return std::string(data) + "/tarnel9/presets";
    const char* home = std::getenv("HOME");
    if (home && home[0]) return std::string(home) + "/.local/share/tarnel9/presets";
    return "";
}

std::string fileNameFor(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (out.size() >= MAX_NAME) break;
        // Bytes from 0x80 up are kept so that UTF-8 letters survive. strchr also matches the
        // terminating zero of its list, hence the separate test for c != 0 below.
        const bool plain = c >= 0x80 || std::isalnum(c) || std::strchr(" -_.,()+&'", c);
        out += plain && c != 0 ? char(c) : '_';
    }
    // Changes only the leading run: "..hall" becomes "__hall", while "a.b" keeps its dot.
    for (char& c : out)  // no hidden file, no name that starts like an option
        if (c == '.' || c == '-' || c == ' ') c = '_';
        else break;
    return (out.empty() ? std::string("preset") : out) + SUFFIX;
}

Listing list(const std::string& dir) {
    Listing l;
    if (dir.empty()) return l;
    DIR* d = opendir(dir.c_str());
    // A folder not made yet is simply an empty list, which lets the first save go through.
    if (!d) return l;
    while (const dirent* e = readdir(d)) {
        const std::string file = e->d_name;
        if (file == "." || file == ".." || !endsWith(file, SUFFIX)) continue;
        Preset p;
        std::string why;
        if (readFile(dir + "/" + file, p, why))
            l.presets.push_back(std::move(p));
        else
            l.skipped.push_back(file + ": " + why);
    }
    closedir(d);
    // readdir gives no useful order. Names compare byte by byte, so capitals come before small
    // letters.
    std::sort(l.presets.begin(), l.presets.end(), [](const Preset& a, const Preset& b) { return a.name < b.name; });
    std::sort(l.skipped.begin(), l.skipped.end());
    return l;
}

bool save(const std::string& name, const std::string& state, std::string* why, const std::string& dir) {
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (name.empty() || name.find('\n') != std::string::npos) return fail("a preset needs a name of one line");
    if (dir.empty()) return fail("no folder for presets (neither XDG_DATA_HOME nor HOME is set)");
    if (!makeFolders(dir)) return fail("the presets folder cannot be made");
    // A preset saved again under its name replaces the file it came from.
    const Listing l = list(dir);
    const Preset* old = find(l, name);
    const std::string path = old ? old->path : freePath(dir, name);
    if (!write(path, name, state)) return fail("the preset cannot be written");
    return true;
}

bool rename(const std::string& from, const std::string& to, const std::string& dir) {
    const Listing l = list(dir);
    const Preset* p = find(l, from);
    if (!p || to.empty() || to.find('\n') != std::string::npos || find(l, to)) return false;
    const std::string wanted = dir + "/" + fileNameFor(to);
    // "A/B" renamed to "A_B" keeps the file "A_B.preset". freePath would find that file taken and
    // move the preset to "A_B 2.preset", so it is rewritten in place instead.
    const std::string path = wanted == p->path ? wanted : freePath(dir, to);
    if (!write(path, to, p->state)) return false;
    // The old file goes only after the new one is written, and not at all when both are the same
    // file.
    if (path != p->path) std::remove(p->path.c_str());
    return true;
}

// Goes by the name inside the file, whatever the file is called; a file that list skips cannot be
// deleted this way.
bool remove(const std::string& name, const std::string& dir) {
    const Listing l = list(dir);
    const Preset* p = find(l, name);
    return p && std::remove(p->path.c_str()) == 0;
}

}  // namespace userpresets
