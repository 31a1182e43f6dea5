// tarnel-render as a user runs it: files in, files out, options, states and errors.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "busy_load.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int code;
    std::string err;
};

struct RenderFixture : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("tarnel-render-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    Outcome run(const std::string& args) const {
        const std::string err = path("stderr.txt");
        const std::string cmd = std::string(TARNEL_RENDER) + " " + args + " > /dev/null 2> " + err;
        const int status = std::system(cmd.c_str());
        std::ifstream in(err);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
    }

    // Every file in the folder apart from the ones named.
    std::vector<std::string> leftovers(const std::vector<std::string>& expected) const {
        std::vector<std::string> extra;
        for (auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name == "stderr.txt") continue;
            bool known = false;
            for (auto& x : expected) known |= name == x;
            if (!known) extra.push_back(name);
        }
        return extra;
    }
};

struct File {
    SF_INFO info{};
    std::vector<float> samples;
};

File readFile(const std::string& p) {
    File f;
    SNDFILE* s = sf_open(p.c_str(), SFM_READ, &f.info);
    EXPECT_NE(s, nullptr) << p;
    if (!s) return f;
    f.samples.resize(size_t(f.info.frames * f.info.channels));
    sf_readf_float(s, f.samples.data(), f.info.frames);
    sf_close(s);
    return f;
}

void writeFile(const std::string& p, int format, int rate, int channels, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* s = sf_open(p.c_str(), SFM_WRITE, &info);
    ASSERT_NE(s, nullptr) << sf_strerror(nullptr);
    sf_writef_float(s, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(s);
}

// A short burst of tone: 0.2 s of 440 Hz in `channels` channels, then silence.
std::vector<float> tone(int rate, int channels, double seconds) {
    const long frames = std::lround(seconds * rate);
    std::vector<float> v(size_t(frames) * size_t(channels), 0.0f);
    for (long i = 0; i < std::min(frames, std::lround(0.2 * rate)); ++i)
        for (int c = 0; c < channels; ++c) v[size_t(i * channels + c)] = float(0.4 * std::sin(2 * M_PI * 440 * i / rate));
    return v;
}

double energyFrom(const File& f, long fromFrame) {
    double e = 0;
    for (size_t i = size_t(fromFrame * f.info.channels); i < f.samples.size(); ++i) e += f.samples[i] * f.samples[i];
    return e;
}

}  // namespace

TEST_F(RenderFixture, files_of_several_formats_and_rates) {
    struct Case {
        const char* name;
        int format, rate, channels;
    } cases[] = {
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 1},
        {"high.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 96000, 2},
    };
    for (const Case& c : cases) {
        const std::vector<float> in = tone(c.rate, c.channels, 0.5);
        writeFile(path(c.name), c.format, c.rate, c.channels, in);
        const std::string out = path(std::string("out-") + c.name);
        const Outcome r = run(path(c.name) + " " + out + " --mix 50");
        ASSERT_EQ(r.code, 0) << r.err;
        const File f = readFile(out);
        EXPECT_EQ(f.info.format, c.format) << c.name;
        EXPECT_EQ(f.info.samplerate, c.rate);
        EXPECT_EQ(f.info.channels, 2);
        const long inFrames = long(in.size()) / c.channels;
        EXPECT_EQ(f.info.frames, inFrames + std::lround(8.1 * c.rate)) << c.name;
        for (float v : f.samples) ASSERT_TRUE(std::isfinite(v));
        EXPECT_GT(energyFrom(f, inFrames), 1.0) << "the reverb rings on after the input: " << c.name;
    }
}

TEST_F(RenderFixture, mix_zero_leaves_the_input_dry) {
    std::vector<float> in = tone(48000, 2, 0.3);
    for (size_t i = 0; i < in.size(); i += 2) in[i + 1] = -0.5f * in[i];  // distinct channels
    writeFile(path("dry.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, in);
    ASSERT_EQ(run(path("dry.wav") + " -o " + path("dry-out.wav") + " --mix 0").code, 0);
    const File f = readFile(path("dry-out.wav"));
    for (size_t i = 0; i < in.size(); ++i) ASSERT_FLOAT_EQ(f.samples[i], in[i]) << i;
    EXPECT_EQ(energyFrom(f, long(in.size() / 2)), 0.0);
}

TEST_F(RenderFixture, impulse_energy_follows_the_decay) {
    for (double decay : {1.0, 2.0, 3.8}) {
        const std::string out = path("ir.wav");
        const Outcome r = run("--impulse " + out + " --decay " + std::to_string(decay));
        ASSERT_EQ(r.code, 0) << r.err;
        const File f = readFile(out);
        EXPECT_EQ(f.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ(f.info.frames, 1 + std::lround(8.1 * 48000));
        double e = 0;
        for (size_t i = 0; i < f.samples.size(); i += 2) e += 0.5 * (f.samples[i] * f.samples[i] + f.samples[i + 1] * f.samples[i + 1]);
        const double want = std::sqrt(decay / 2);
        // The 20 Hz high-pass of bass-cut step 0 takes a few percent.
        EXPECT_LT(e, want) << decay;
        EXPECT_GT(e, 0.9 * want) << decay;
    }
}

TEST_F(RenderFixture, state_round_trip) {
    ASSERT_EQ(run("--impulse " + path("a.wav") + " --decay 3.25 --bass 2 --predelay 12.5 --save-state " +
                  path("s.txt")).code,
              0);
    std::ifstream in(path("s.txt"));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Studio's state: the five, then its plate (here the classic one) and its tone stage.
    EXPECT_EQ(text, "0=3.25\n1=2\n2=100\n3=12.5\n4=0\n5=0\n6=2\n7=1\n8=0.5\n9=700\n10=0.52000000000000002\n"
                    "11=0.53000000000000003\n12=0.29999999999999999\n13=0.62\n14=0.73999999999999999\n15=0.38\n16=50\n"
                    "17=20\n18=20000\n19=100\n20=0\n21=0\n22=-30\n23=300\n");
    ASSERT_EQ(run("--impulse " + path("b.wav") + " --state " + path("s.txt") + " --save-state " + path("t.txt")).code,
              0);
    std::ifstream in2(path("t.txt"));
    std::string text2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text2, text);
    EXPECT_EQ(readFile(path("a.wav")).samples, readFile(path("b.wav")).samples);
}

TEST_F(RenderFixture, errors_say_what_is_wrong_and_leave_no_file) {
    writeFile(path("in.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, tone(48000, 2, 0.1));
    fs::create_directories(dir / "folder");
    struct Case {
        std::string args;
        int code;
        const char* message;
    } cases[] = {
        {"--frobnicate", 2, "unknown option --frobnicate"},
        {path("in.wav") + " " + path("o.wav") + " --mix 150", 2, "--mix 150: out of range 0 .. 100"},
        {path("in.wav") + " " + path("o.wav") + " --decay 2.x", 2, "--decay: '2.x' is not a number"},
        {path("in.wav") + " " + path("o.wav") + " --bass 1.5", 2, "--bass: must be 0, 1, 2 or 3"},
        {path("in.wav") + " " + path("o.wav") + " --block 0", 2, "--block: must be a whole number"},
        {path("in.wav") + " " + path("o.wav") + " --decay", 2, "--decay needs a value"},
        {path("missing.wav") + " " + path("o.wav"), 1, "cannot read"},
        {path("in.wav") + " " + path("no/such/dir/o.wav"), 1, "cannot write"},
        {path("in.wav") + " " + path("folder"), 1, "cannot write"},
        {path("in.wav") + " " + path("o.wav") + " --state " + path("none.txt"), 1, "cannot read"},
        {"--impulse " + path("o.wav") + " --plugin " + path("in.wav"), 1, "cannot load"},
        {path("in.wav") + " " + path("o.wav") + " --at 1 size=2", 2, "--at: 'size=2' is not NAME=VALUE"},
        {path("in.wav") + " " + path("o.wav") + " --at -1 mix=20", 2, "--at: '-1' is before the start"},
        {path("in.wav") + " " + path("o.wav") + " --at 1 decay=9", 2, "--at decay 9: out of range 1 .. 3.8"},
        {path("in.wav") + " " + path("o.wav") + " --at 1", 2, "--at needs a value"},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << " said: " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(leftovers({"in.wav", "folder"}), std::vector<std::string>{}) << c.args;
    }
}

TEST_F(RenderFixture, timed_changes_render_the_same_on_a_loaded_machine) {
    const std::string changes = " --rate 16000 --decay 3 --at 1.5 decay=1.2 --at 1.55 mix=60 --at 2.5 decay=2.5";
    ASSERT_EQ(run("-o " + path("a.wav") + changes).code, 0);
    {
        BusyLoad load;
        ASSERT_EQ(run("-o " + path("b.wav") + changes).code, 0);
    }
    ASSERT_EQ(run("-o " + path("c.wav") + " --rate 16000 --decay 3").code, 0);
    const File a = readFile(path("a.wav")), b = readFile(path("b.wav")), c = readFile(path("c.wav"));
    EXPECT_EQ(a.samples, b.samples);
    // Up to the first change it is the render without changes; after it, not.
    ASSERT_EQ(a.samples.size(), c.samples.size());
    const size_t change = 2 * size_t(1.5 * 16000);
    EXPECT_TRUE(std::equal(a.samples.begin(), a.samples.begin() + long(change), c.samples.begin()));
    EXPECT_FALSE(std::equal(a.samples.begin() + long(change), a.samples.end(), c.samples.begin() + long(change)));
    // Other block sizes, and the changes sent inside the blocks: the same file.
    const std::pair<const char*, const char*> blocks[] = {{" --block 333 --events-in-block", "d.wav"},
                                                           {" --block 1024", "e.wav"}};
    for (auto [how, file] : blocks) {
        const Outcome r = run("-o " + path(file) + changes + how);
        ASSERT_EQ(r.code, 0) << r.err;
    }
    EXPECT_EQ(readFile(path("d.wav")).samples, a.samples);
    EXPECT_EQ(readFile(path("e.wav")).samples, a.samples);
}

TEST_F(RenderFixture, default_input_renders_out_of_the_box) {
    const Outcome r = run("-o " + path("demo.wav"));
    ASSERT_EQ(r.code, 0) << r.err;
    const File f = readFile(path("demo.wav"));
    EXPECT_EQ(f.info.channels, 2);
    EXPECT_GT(f.info.frames, 6 * 48000);
    EXPECT_GT(energyFrom(f, 0), 10.0);
}

// Float WAV as the format's rules have it for non-PCM data: an 18-byte format chunk
// (its extension size 0, which tools such as sox insist on) and a `fact` chunk.
TEST_F(RenderFixture, float_wav_header_has_the_extended_format_chunk_and_fact) {
    const std::string out = path("ir.wav");
    ASSERT_EQ(run("--impulse " + out + " --rate 8000").code, 0);
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 58u);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    const long frames = 1 + std::lround(8.1 * 8000);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 18u);
    EXPECT_EQ(u16(20), 3);      // IEEE float
    EXPECT_EQ(u16(22), 2);      // channels
    EXPECT_EQ(u32(24), 8000u);  // rate
    EXPECT_EQ(u32(28), 8000u * 8);
    EXPECT_EQ(u16(32), 8);
    EXPECT_EQ(u16(34), 32);
    EXPECT_EQ(u16(36), 0);  // no extension
    EXPECT_EQ(bytes.substr(38, 4), "fact");
    EXPECT_EQ(u32(42), 4u);
    EXPECT_EQ(u32(46), uint32_t(frames));
    EXPECT_EQ(bytes.substr(50, 4), "data");
    EXPECT_EQ(u32(54), uint32_t(frames * 8));
    EXPECT_EQ(bytes.size(), 58u + size_t(frames) * 8);
    // libsndfile reads it back as the float WAV it is.
    const File f = readFile(out);
    EXPECT_EQ(f.info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(f.info.frames, frames);
}

// Studio by default; --plugin loads Tarnel 9, which sounds the same and says that it has
// no offline mode when the render holds decay changes.
TEST_F(RenderFixture, tarnel9_through_plugin_sounds_the_same_and_warns_about_decay_changes) {
    const std::string settings = " --rate 16000 --decay 2.4 --mix 40 --at 1 mix=70 --at 1.2 bass=2";
    const std::string classic = " --plugin " + std::string(TARNEL9_CLAP);
    Outcome r = run("-o " + path("studio.wav") + settings);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    r = run("-o " + path("classic.wav") + settings + classic);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile(path("studio.wav")).samples, readFile(path("classic.wav")).samples);
    r = run("-o " + path("moving.wav") + settings + " --at 1.5 decay=3" + classic);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("has no render extension"), std::string::npos) << r.err;
}

// Studio's plate by short names: --set and --at take numbers or a step's name, --plate
// prints the plate's fields, --info lists the names; mistakes say what is wrong.
TEST_F(RenderFixture, plate_parameters_by_their_short_names) {
    const std::string plate = path("plate.txt");
    const std::string cmd = std::string(TARNEL_RENDER) + " --set material=gold --set thickness=0.02 --set length=0.9" +
                            " --set brightness=100 --plate > " + plate;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(plate);
    std::vector<std::string> names;
    std::string name, value;
    std::map<std::string, std::string> fields;
    while (in >> name >> value) {
        names.push_back(name);
        fields[name] = value;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"lx", "ly", "thickness", "youngs", "poisson", "density", "tension",
                                               "thermoDelta", "thermoDiff", "exciterX", "exciterY", "leftX", "leftY",
                                               "rightX", "rightY", "fmax", "hfLoss", "material"}));
    EXPECT_EQ(fields["lx"], "0.90000000000000002");
    EXPECT_EQ(fields["thickness"], "2.0000000000000002e-05");
    EXPECT_EQ(fields["density"], "19300");
    EXPECT_NEAR(std::stod(fields["tension"]), 150, 1e-9);  // gold foil 20 um: a quarter of its yield stress
    EXPECT_EQ(fields["material"], "3");
    EXPECT_EQ(fields["ly"], "1");

    // A value name as a command line writes it, and the names --help lists.
    const std::string named = std::string(TARNEL_RENDER) + " --set material=gold-foil --plate | grep -qx 'density 19300'" +
                              " && " + TARNEL_RENDER + " --help | grep -q 'steel, aluminium, brass, gold-foil'";
    EXPECT_EQ(std::system(named.c_str()), 0);

    struct Bad {
        std::string args, says;
    } bad[] = {
        {"--set material=plastic --plate", "'plastic' is not a value of material"},
        {"--set thickness=3 --plate", "--set thickness 3: out of range 0.015 .. 2"},
        {"--set colour=red --plate", "is not NAME=VALUE"},
        {"--at 1 width=x -o " + path("x.wav"), "'x' is not a value of width"},
        {"--plugin " + std::string(TARNEL9_CLAP) + " --set length=1 --plate", "has no parameter 'length'"},
    };
    for (const Bad& b : bad) {
        const Outcome r = run(b.args);
        EXPECT_EQ(r.code, 2) << b.args;
        EXPECT_NE(r.err.find(b.says), std::string::npos) << b.args << ": " << r.err;
    }
    EXPECT_TRUE(leftovers({"plate.txt"}).empty());
}

namespace {

// A CSV table: the `# key = value` lines and the rows by column name.
struct ModeTable {
    std::map<std::string, double> keys;
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    double at(size_t row, const std::string& column) const {
        return rows[row][size_t(std::find(columns.begin(), columns.end(), column) - columns.begin())];
    }
};

ModeTable readModeTable(const std::string& file) {
    ModeTable t;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            const size_t eq = line.find(" = ");
            t.keys[line.substr(2, eq - 2)] = std::stod(line.substr(eq + 3));
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        if (t.columns.empty()) {
            t.columns = cells;
            continue;
        }
        std::vector<double> row;
        for (const std::string& c : cells) row.push_back(std::stod(c));
        t.rows.push_back(row);
    }
    return t;
}

}  // namespace

// --modes writes the plate's modes with every loss: the classic plate's all kept at its
// measured loss, a large foil's thinned, its losses adding up to each row's total.
TEST_F(RenderFixture, the_mode_table_lists_every_mode_with_its_losses) {
    ASSERT_EQ(run("--decay 2 --modes " + path("classic.csv")).code, 0);
    const ModeTable classic = readModeTable(path("classic.csv"));
    for (const char* key : {"youngs_modulus", "poisson_ratio", "density", "conductivity", "specific_heat", "expansion",
                            "temperature", "length", "width", "thickness", "tension"})
        EXPECT_EQ(classic.keys.count(key), 1u) << key;
    EXPECT_EQ(classic.keys.at("thickness"), 0.0005);
    for (const char* column : {"m", "n", "frequency_hz", "thermoelastic", "radiation", "air", "suspension", "scale",
                               "damper", "hf", "total", "driver", "left", "right", "weight"})
        EXPECT_NE(std::find(classic.columns.begin(), classic.columns.end(), column), classic.columns.end()) << column;
    ASSERT_EQ(classic.rows.size(), 23362u);
    for (size_t i = 0; i < classic.rows.size(); i += 97) {
        const double physical = classic.at(i, "thermoelastic") + classic.at(i, "radiation") + classic.at(i, "air") +
                                classic.at(i, "suspension");
        const double sum = classic.at(i, "scale") * physical + classic.at(i, "damper") + classic.at(i, "hf");
        ASSERT_NEAR(sum / classic.at(i, "total"), 1, 1e-6) << i;
        ASSERT_EQ(classic.at(i, "weight"), 1);
    }
    // At 500 Hz the classic plate decays in 2 s: 60 dB of amplitude at ln(1000) / 2 per second.
    double nearest = 1e9, total = 0;
    for (size_t i = 0; i < classic.rows.size(); ++i)
        if (std::abs(classic.at(i, "frequency_hz") - 500) < nearest) {
            nearest = std::abs(classic.at(i, "frequency_hz") - 500);
            total = classic.at(i, "total");
        }
    EXPECT_NEAR(total, std::log(1000.0) / 2, 0.01);

    ASSERT_EQ(run("--set material=gold-foil --set thickness=0.05 --set length=2.5 --set width=1.5 --modes " +
                  path("foil.csv")).code, 0);
    const ModeTable foil = readModeTable(path("foil.csv"));
    size_t kept = 0;
    for (size_t i = 0; i < foil.rows.size(); ++i) kept += foil.at(i, "weight") > 0;
    EXPECT_GT(foil.rows.size(), 3 * kept);
    EXPECT_NEAR(double(kept), foil.keys.at("modes_kept"), 0.05 * foil.keys.at("modes_kept"));
}

// Studio's tone controls through tarnel-render: width 0 leaves the two channels the same;
// a pre-delay of 1/8 at 120 BPM (--tempo) starts the reverb 0.25 s late (a triplet
// quarter 1/3 s), and without a tempo the milliseconds are heard; the tail grows with it.
TEST_F(RenderFixture, the_tone_controls_shape_the_reverb) {
    ASSERT_EQ(run("--impulse " + path("w.wav") + " --set stereo-width=0 --set low-cut=200").code, 0);
    const File mono = readFile(path("w.wav"));
    bool same = true;
    for (size_t i = 0; i + 1 < mono.samples.size(); i += 2) same = same && mono.samples[i] == mono.samples[i + 1];
    EXPECT_TRUE(same);

    auto onset = [](const File& f) {
        for (size_t i = 0; i < f.samples.size(); ++i)
            if (std::fabs(f.samples[i]) > 1e-4f) return long(i / 2);
        return -1L;
    };
    const struct {
        const char* args;
        long onset;
    } cases[] = {
        {" --tempo 120 --set predelay-sync=1/8", 12000},
        {" --tempo 120 --set predelay-sync=1/4T", 16000},
        {" --set predelay-sync=1/8 --predelay 50", 2400},  // no tempo: the milliseconds
        {" --tempo 90 --predelay 50", 2400},               // no sync: the milliseconds
    };
    ASSERT_EQ(run("--impulse " + path("p0.wav")).code, 0);
    const File plain = readFile(path("p0.wav"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(run("--impulse " + path("p.wav") + c.args).code, 0);
        const File f = readFile(path("p.wav"));
        EXPECT_EQ(onset(f), c.onset);
        EXPECT_EQ(f.samples.size(), plain.samples.size() + size_t(2 * c.onset));
    }
    EXPECT_NE(run("--tempo fast").code, 0);
}

// The presets by name: --list-presets prints the factory presets, then the user's own
// from $XDG_DATA_HOME/tarnel9/presets (a file that is not one noted, not fatal), each as
// --preset takes it; a user preset keeps the mix it was not meant to set.
TEST_F(RenderFixture, presets_are_listed_and_taken_by_name) {
    const fs::path presets = dir / "xdg" / "tarnel9" / "presets";
    fs::create_directories(presets);
    std::ofstream(presets / "Mine.preset") << "# Mine\n# preset: the mix and output stay as they are\n0=3.1\n5=2\n2=99\n";
    std::ofstream(presets / "broken.preset") << "not a preset\n";
    const std::string env = "XDG_DATA_HOME=" + (dir / "xdg").string() + " ";
    const std::string list = path("list.txt");
    ASSERT_EQ(std::system((env + TARNEL_RENDER + " --list-presets > " + list + " 2> " + path("err.txt")).c_str()), 0);
    std::ifstream in(list);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);) names.push_back(line);
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(names.front(), "Classic: Vocal Plate");
    EXPECT_EQ(names[8], "Designed: Small Bright Aluminium");
    EXPECT_EQ(names.back(), "Mine");
    std::ifstream err(path("err.txt"));
    std::string note((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(note.find("skipped broken.preset"), std::string::npos) << note;

    const std::string state = path("state.txt");
    ASSERT_EQ(std::system((env + TARNEL_RENDER + " --preset Mine -o " + path("m.wav") + " --save-state " + state + " > /dev/null").c_str()), 0);
    std::ifstream saved(state);
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("0=3.1000000000000001\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2=30\n"), std::string::npos) << text;  // the session's mix, not the file's 99
    EXPECT_NE(text.find("5=2\n"), std::string::npos) << text;
    EXPECT_EQ(run("--preset 'Designed: Gold Foil' --plate").code, 0);
    EXPECT_EQ(run("--preset gold-foil --plate").code, 0);  // its key
    EXPECT_EQ(run("--preset Nowhere --plate").code, 2);
}
