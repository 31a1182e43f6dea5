// The user's presets on disk, in a folder of the test's own: saved, listed, renamed and
// deleted; names that a file system would not take made safe; files that are not presets
// skipped and noted, never fatal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "user_presets.h"

namespace fs = std::filesystem;

namespace {

struct UserPresets : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tarnel-presets-test-" + std::to_string(::getpid())) / "tarnel9" / "presets";
    void TearDown() override { fs::remove_all(dir.parent_path().parent_path()); }
    std::string d() const { return dir.string(); }
};

const std::string STATE = "0=2.5\n1=1\n3=20\n5=2\n8=1\n";

}  // namespace

TEST_F(UserPresets, saved_listed_renamed_and_deleted) {
    ASSERT_TRUE(userpresets::save("Vocal Shimmer", STATE, nullptr, d()));
    ASSERT_TRUE(userpresets::save("Drums / Room", STATE + "16=70\n", nullptr, d()));
    userpresets::Listing l = userpresets::list(d());
    ASSERT_EQ(l.presets.size(), 2u);
    EXPECT_EQ(l.presets[0].name, "Drums / Room");  // by name
    EXPECT_EQ(fs::path(l.presets[0].path).filename(), "Drums _ Room.preset");
    EXPECT_EQ(l.presets[1].state, STATE);
    std::ifstream file(l.presets[1].path);
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, "# Vocal Shimmer");

    EXPECT_TRUE(userpresets::save("Vocal Shimmer", "0=3\n", nullptr, d()));  // saved again: replaced
    l = userpresets::list(d());
    ASSERT_EQ(l.presets.size(), 2u);
    EXPECT_EQ(l.presets[1].state, "0=3\n");

    EXPECT_TRUE(userpresets::rename("Vocal Shimmer", "Vocal Plate", d()));
    EXPECT_FALSE(userpresets::rename("Vocal Plate", "Drums / Room", d()));  // taken
    EXPECT_FALSE(userpresets::rename("Nothing", "Else", d()));
    l = userpresets::list(d());
    ASSERT_EQ(l.presets.size(), 2u);
    EXPECT_EQ(l.presets[1].name, "Vocal Plate");
    EXPECT_FALSE(fs::exists(dir / "Vocal Shimmer.preset"));

    // Two names, one safe file name: neither replaces the other.
    ASSERT_TRUE(userpresets::save("Drums _ Room", "0=1.5\n", nullptr, d()));
    EXPECT_EQ(userpresets::list(d()).presets.size(), 3u);
    EXPECT_TRUE(fs::exists(dir / "Drums _ Room 2.preset"));
    EXPECT_TRUE(userpresets::remove("Drums _ Room", d()));

    EXPECT_TRUE(userpresets::remove("Drums / Room", d()));
    EXPECT_FALSE(userpresets::remove("Drums / Room", d()));
    EXPECT_EQ(userpresets::list(d()).presets.size(), 1u);
}

TEST_F(UserPresets, names_become_safe_file_names) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"Plate", "Plate.preset"},         {"../../etc/passwd", "___.._etc_passwd.preset"},
        {".hidden", "_hidden.preset"},     {"-rf", "_rf.preset"},
        {"", "preset.preset"},             {"a\tb\nc", "a_b_c.preset"},
        {"Bright (2) & co", "Bright (2) & co.preset"},
    };
    for (const auto& c : cases) EXPECT_EQ(userpresets::fileNameFor(c.name), c.file) << c.name;
    EXPECT_EQ(userpresets::fileNameFor(std::string(200, 'x')).size(), 80u + 7);
    EXPECT_FALSE(userpresets::save("two\nlines", STATE, nullptr, d()));
}

TEST_F(UserPresets, files_that_are_not_presets_are_skipped_and_noted) {
    ASSERT_TRUE(userpresets::save("Good", STATE, nullptr, d()));
    auto put = [&](const char* file, const std::string& text) { std::ofstream(dir / file, std::ios::binary) << text; };
    put("no header.preset", STATE);
    put("empty.preset", "");
    put("garbage.preset", "# Garbage\n\x01\x02 not a state\n");
    put("huge.preset", "# Huge\n" + std::string(100000, '1'));
    put("other.txt", "# Not a preset file name\n0=2\n");
    fs::create_directory(dir / "folder.preset");
    const userpresets::Listing l = userpresets::list(d());
    ASSERT_EQ(l.presets.size(), 1u);
    EXPECT_EQ(l.presets[0].name, "Good");
    ASSERT_EQ(l.skipped.size(), 5u);
    EXPECT_EQ(l.skipped[0], "empty.preset: does not begin with a line \"# NAME\"");
    EXPECT_EQ(l.skipped[1], "folder.preset: is not a file");
    EXPECT_EQ(l.skipped[2], "garbage.preset: holds no state text");
    EXPECT_EQ(l.skipped[3], "huge.preset: too large for a preset");
    EXPECT_EQ(l.skipped[4], "no header.preset: does not begin with a line \"# NAME\"");
    EXPECT_EQ(userpresets::list(d() + "/none").presets.size(), 0u);  // no folder: no presets
}

TEST_F(UserPresets, the_folder_follows_xdg_data_home) {
    const char* was = std::getenv("XDG_DATA_HOME");
    const std::string kept = was ? was : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    EXPECT_EQ(userpresets::folder(), "/tmp/xdg-test/tarnel9/presets");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(userpresets::folder(), std::string(std::getenv("HOME")) + "/.local/share/tarnel9/presets");
    if (was) setenv("XDG_DATA_HOME", kept.c_str(), 1);
}
