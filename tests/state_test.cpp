// Saving and loading the state text through the host's streams.
#include <gtest/gtest.h>

#include <cmath>

#include "test_host.h"

using namespace testhost;

namespace {

struct StateFixture : ::testing::Test {
    Library lib;
    FakeHost host;
    Instance inst{lib, host};
    const clap_plugin_state_t* state = inst.state();

    std::string save() {
        OutStream out;
        EXPECT_TRUE(state->save(inst.plugin, &out.stream));
        return out.data;
    }
    bool load(const std::string& text) {
        InStream in(text);
        return state->load(inst.plugin, &in.stream);
    }
    void set(clap_id id, double v) {
        InputEvents ev;
        ev.value(id, v);
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
    }
    std::vector<double> values() {
        std::vector<double> v;
        for (clap_id i = 0; i < 5; ++i) v.push_back(inst.value(i));
        return v;
    }
};

const char DEFAULT_TEXT[] = "0=2\n1=0\n2=30\n3=0\n4=0\n";

}  // namespace

TEST_F(StateFixture, defaults_save_as_the_21_byte_text_and_load_back) {
    EXPECT_EQ(save(), DEFAULT_TEXT);
    EXPECT_EQ(save().size(), 21u);
    set(2, 70);
    ASSERT_TRUE(load(DEFAULT_TEXT));
    EXPECT_EQ(values(), (std::vector<double>{2, 0, 30, 0, 0}));
}

TEST_F(StateFixture, values_survive_bit_for_bit) {
    set(0, 2.5);
    set(1, 2.7);
    set(2, 33.3);
    set(3, 1.0 / 3.0);
    set(4, -23.999999999999996);
    const std::vector<double> before = values();
    const std::string text = save();
    EXPECT_NE(text.find("0=2.5\n"), std::string::npos);
    EXPECT_NE(text.find("2=33.299999999999997\n"), std::string::npos);
    set(2, 0);
    ASSERT_TRUE(load(text));
    EXPECT_EQ(values(), before);
}

TEST_F(StateFixture, lenient_reader_table) {
    struct Case {
        const char* text;
        std::vector<double> expect;
    } cases[] = {
        {"", {2, 0, 30, 0, 0}},
        {"2=55\n", {2, 0, 55, 0, 0}},
        {"4=99\n0=0.5\n1=2.7", {1, 2.7, 30, 0, 24}},
        {"7=1\n-1=3\nx\n", {2, 0, 30, 0, 0}},
        {"=5\n", {3.8, 0, 30, 0, 0}},
        {"0=inf\n", {2, 0, 30, 0, 0}},
        {"0=nan\n2=-nan\n", {2, 0, 30, 0, 0}},
        {"3=120\r\n", {2, 0, 30, 120, 0}},
        {"  2 =  12.5xyz\n2=13\n", {2, 0, 13, 0, 0}},
        // Ids beyond 32 bits are skipped, never wrapped onto a parameter.
        {"4294967296=3\n4294967298=50\n-4294967294=3\n", {2, 0, 30, 0, 0}},
        {"99999999999999999999999=3\n", {2, 0, 30, 0, 0}},
    };
    for (const Case& c : cases) {
        set(2, 77);  // something to overwrite
        ASSERT_TRUE(load(c.text)) << c.text;
        EXPECT_EQ(values(), c.expect) << "'" << c.text << "'";
    }
}

TEST_F(StateFixture, size_limit_is_65536_bytes) {
    std::string exact = "2=40\n";
    exact.resize(65536, 'x');
    ASSERT_TRUE(load(exact));
    EXPECT_EQ(inst.value(2), 40);

    std::string tooLong = "2=60\n";
    tooLong.resize(65537, 'x');
    set(0, 3.0);
    EXPECT_FALSE(load(tooLong));
    EXPECT_EQ(inst.value(2), 40);
    EXPECT_EQ(inst.value(0), 3.0);
}

TEST_F(StateFixture, chunked_failing_and_refusing_streams) {
    set(2, 12);
    OutStream slow;
    slow.chunk = 3;
    ASSERT_TRUE(state->save(inst.plugin, &slow.stream));
    EXPECT_EQ(slow.data, "0=2\n1=0\n2=12\n3=0\n4=0\n");
    EXPECT_EQ(slow.calls, 7);

    OutStream refusing;
    refusing.refuse = true;
    EXPECT_FALSE(state->save(inst.plugin, &refusing.stream));
    EXPECT_EQ(refusing.calls, 1);

    InStream chunked("0=3\n2=44\n4=-1\n");
    chunked.chunk = 3;
    ASSERT_TRUE(state->load(inst.plugin, &chunked.stream));
    EXPECT_EQ(values(), (std::vector<double>{3, 0, 44, 0, -1}));

    // A read error part-way through fails the load and keeps every value as it was,
    // wherever it strikes; only a count of 0 ends the text.
    const size_t rescans = host.rescans.size();
    for (size_t failAt : {size_t(0), size_t(3), size_t(8), size_t(10)}) {
        InStream failing("2=20\n3=50\n");
        failing.failAt = failAt;
        failing.chunk = 4;
        EXPECT_FALSE(state->load(inst.plugin, &failing.stream)) << failAt;
        EXPECT_EQ(values(), (std::vector<double>{3, 0, 44, 0, -1})) << failAt;
    }
    EXPECT_EQ(host.rescans.size(), rescans);
}

TEST_F(StateFixture, a_load_that_changes_values_asks_the_host_to_rescan_them) {
    struct Case {
        const char* text;
        size_t rescans;  // after this load, counted from the start
    } cases[] = {
        {"0=2\n1=0\n2=30\n3=0\n4=0\n", 0},  // the defaults over the defaults: nothing changed
        {"2=55\n", 1},
        {"2=55\n", 1},                         // the same again
        {"", 2},                                // back to the defaults
        {"0=9\n", 3},                          // clamped to 3.8, still a change
        {"0=3.8\n", 3},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(load(c.text)) << c.text;
        EXPECT_EQ(host.rescans.size(), c.rescans) << "'" << c.text << "'";
    }
    for (uint32_t flags : host.rescans) EXPECT_EQ(flags, uint32_t(CLAP_PARAM_RESCAN_VALUES));

    // A host without the params extension is simply not told.
    host.offerParams = false;
    ASSERT_TRUE(load("2=10\n"));
    EXPECT_EQ(inst.value(2), 10);
    EXPECT_EQ(host.rescans.size(), 3u);
}

// A project moves between the libraries: Tarnel 9's state loads in Studio with the
// classic plate, and Studio's (its plate's lines numbered from 5 on) loads in Tarnel 9,
// which ignores what it does not know. A line whose id is not a number would read as
// id 0, the decay: Studio's lines always carry numbers.
TEST_F(StateFixture, states_move_between_tarnel9_and_studio) {
    set(0, 3.3);
    set(2, 61.5);
    set(3, 17);
    const std::string classicText = save();
    Library studioLib(STUDIO_PATH);
    FakeHost studioHost;
    Instance studio(studioLib, studioHost);
    InputEvents designed;  // a plate set in Studio before the load: the load takes it back
    designed.value(6, 0.8);
    designed.value(5, 2);
    studio.params()->flush(studio.plugin, &designed.list, nullptr);
    InStream in(classicText);
    ASSERT_TRUE(studio.state()->load(studio.plugin, &in.stream));
    OutStream out;
    ASSERT_TRUE(studio.state()->save(studio.plugin, &out.stream));
    const std::string classicPlate =
        "5=0\n6=2\n7=1\n8=0.5\n9=700\n10=0.52000000000000002\n11=0.53000000000000003\n"
        "12=0.29999999999999999\n13=0.62\n14=0.73999999999999999\n15=0.38\n16=50\n";
    const std::string neutralTone = "17=20\n18=20000\n19=100\n20=0\n21=0\n22=-30\n23=300\n";
    EXPECT_EQ(out.data, classicText + classicPlate + neutralTone);

    ASSERT_TRUE(load(DEFAULT_TEXT));
    ASSERT_TRUE(load("0=1.5\n1=2\n2=40\n3=20\n4=-6\n5=2\n6=0.8\n12=0.7\n17=1e300\n20=steel\n"));
    EXPECT_EQ(values(), (std::vector<double>{1.5, 2, 40, 20, -6}));
    EXPECT_EQ(save(), "0=1.5\n1=2\n2=40\n3=20\n4=-6\n");
}
