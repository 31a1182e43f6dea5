#pragma once

// A comma-decimal locale made by the test itself (Debian's `locales` package has the
// sources; nothing needs to be installed system-wide): hosts built on Qt switch the whole
// process to the user's locale, so the plug-in's texts are tested under one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace testlocale {

// Builds de_DE.UTF-8 into a temporary folder once and switches the process to it.
// Answers whether the switch took effect (and printf now writes "2,5").
inline bool switchToGerman() {
    struct Folder {
        std::string path;
        ~Folder() {
            if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
        }
    };
    static Folder made;
    std::string& folder = made.path;
    if (folder.empty()) {
        char tmpl[] = "/tmp/tarnel-locale-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        folder = tmpl;
        const std::string cmd = "localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
        if (std::system(cmd.c_str()) != 0) return false;
        setenv("LOCPATH", folder.c_str(), 1);
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) return false;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", 2.5);
    return std::string(buf) == "2,5";
}

// The process in the German locale for the life of a test; back to "C" afterwards.
struct GermanLocale : ::testing::Test {
    void SetUp() override { ASSERT_TRUE(switchToGerman()) << "could not make and use de_DE.UTF-8 (localedef)"; }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

}  // namespace testlocale
