// The five parameters through the host's params extension: Tarnel 9's, and where Studio's
// texts differ, Studio's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_host.h"

using namespace testhost;

namespace {

// Drives the plugin's params extension through a test host and checks the info table, the texts
// shown for values, the values read from texts, and the events taken by flush. Each test has its
// own library, host and instance; they are built in declaration order, so the library is loaded
// before the instance that needs it and outlives it. Events go in through send() and their effect
// is read back with inst.value(). INFO is both the expected table and the state that refused
// events must leave behind. StudioParams runs the same set-up on the second binary, which has more
// parameters and stricter text rules.
struct ParamsFixture : ::testing::Test {
    explicit ParamsFixture(const char* path = CLASSIC_PATH) : lib(path) {}
    Library lib;
    FakeHost host;
    Instance inst{lib, host};
    const clap_plugin_params_t* params = inst.params();

    // The output list is null, so the values read afterwards are the evidence of what the events
    // did.
    void send(InputEvents& ev) { params->flush(inst.plugin, &ev.list, nullptr); }
};

// A row carries no id: its position in the table is both the index asked for and the id expected
// back.
struct InfoRow {
    const char* name;
    double min, max, def;
    uint32_t flags;
};

// Bass cut alone is stepped and an enum: 0 to 3 gives four steps. The others are continuous.
const InfoRow INFO[] = {
    {"Decay (s at 500 Hz)", 1.0, 3.8, 2.0, CLAP_PARAM_IS_AUTOMATABLE},
    {"Bass cut", 0.0, 3.0, 0.0, CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_ENUM},
    {"Mix (%)", 0.0, 100.0, 30.0, CLAP_PARAM_IS_AUTOMATABLE},
    {"Pre-delay (ms)", 0.0, 200.0, 0.0, CLAP_PARAM_IS_AUTOMATABLE},
    {"Output (dB)", -24.0, 24.0, 0.0, CLAP_PARAM_IS_AUTOMATABLE},
};

// Has ids beyond the common five (16 is used below), so its tests loop up to count() where they
// mean the whole set.
struct StudioParams : ParamsFixture {
    StudioParams() : ParamsFixture(STUDIO_PATH) {}
};

}  // namespace

TEST_F(ParamsFixture, info_table_and_defaults) {
    ASSERT_EQ(params->count(inst.plugin), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        clap_param_info_t info;
        // Filling the record with 0x5a first makes a field the plugin forgets to write show up as
        // garbage instead of a lucky zero.
        std::memset(&info, 0x5a, sizeof info);
        ASSERT_TRUE(params->get_info(inst.plugin, i, &info));
        EXPECT_EQ(info.id, i);
        EXPECT_EQ(info.flags, INFO[i].flags) << i;
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_STREQ(info.name, INFO[i].name);
        EXPECT_STREQ(info.module, "Tarnel 9");
        EXPECT_EQ(info.module[1023], 0);  // the record was cleared first
        EXPECT_EQ(info.min_value, INFO[i].min);
        EXPECT_EQ(info.max_value, INFO[i].max);
        EXPECT_EQ(info.default_value, INFO[i].def);
        // The reported default and the value a fresh instance holds are separate answers, and they
        // must agree.
        EXPECT_EQ(inst.value(i), INFO[i].def);
    }
}

TEST_F(ParamsFixture, unknown_index_answers_false_and_writes_nothing) {
    clap_param_info_t info;
    std::memset(&info, 0x5a, sizeof info);
    // Index 5 is one past the last row, so this pins the boundary itself.
    EXPECT_FALSE(params->get_info(inst.plugin, 5, &info));
    // Four 0x5a bytes read as this number; finding it again shows that the refusal did not touch
    // the record.
    EXPECT_EQ(info.id, 0x5a5a5a5au);
    double v = 7;
    EXPECT_FALSE(params->get_value(inst.plugin, 5, &v));
    EXPECT_FALSE(params->text_to_value(inst.plugin, 5, "1", &v));
    EXPECT_EQ(v, 7);
    char buf[8] = "keep";
    // The largest id is tried as well: taken as a signed number it would be -1 and slip below an
    // upper bound of five.
    EXPECT_FALSE(params->value_to_text(inst.plugin, 0xffffffffu, 1.0, buf, sizeof buf));
    EXPECT_STREQ(buf, "keep");
}

// The texts are compared exactly, so they fix the rounding too. 12.4 shows as 12 ms, and -3.25, a
// tie that binary holds exactly, goes to the even digit and shows as -3.2. Bass cut is clamped and
// rounded to a step, so 1.6 names step 2 and 7 names step 3, while decay 4.1 and mix 150 are
// printed as given although they lie outside their ranges.
TEST_F(ParamsFixture, display_texts) {
    struct Case {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {0, 2.0, "2.00 s at 500 Hz (3.8 s at 125 Hz, 0.90 s at 4 kHz)"},
        {0, 1.0, "1.00 s at 500 Hz (1.9 s at 125 Hz, 0.40 s at 4 kHz)"},
        {0, 3.8, "3.80 s at 500 Hz (6.9 s at 125 Hz, 2.28 s at 4 kHz)"},
        {0, 4.1, "4.10 s at 500 Hz (7.3 s at 125 Hz, 2.53 s at 4 kHz)"},
        {1, 1.6, "2 (200 Hz)"},
        {1, -0.7, "0 (off)"},
        {1, 7, "3 (400 Hz)"},
        {1, 1.0, "1 (100 Hz)"},
        {2, 30, "30.0 %"},
        {2, 150, "150.0 %"},  // the given value, not clamped
        {3, 12.4, "12 ms"},
        {4, 0, "+0.0 dB"},
        {4, -3.25, "-3.2 dB"},
        // The band figures come from the value itself, not from the value as shown.
        {0, 1.4242424242424243, "1.42 s at 500 Hz (2.7 s at 125 Hz, 0.60 s at 4 kHz)"},
        {0, 1.00099, "1.00 s at 500 Hz (2.0 s at 125 Hz, 0.40 s at 4 kHz)"},
        // Bass cut: clamped before rounding, so huge values name the last step.
        {1, 1e19, "3 (400 Hz)"},
        {1, 1e300, "3 (400 Hz)"},
        {1, -1e300, "0 (off)"},
        {1, std::numeric_limits<double>::infinity(), "3 (400 Hz)"},
        // A NaN is printed as it is; the bass cut's position is never rounded from it.
        {0, NAN, "nan s at 500 Hz (7.3 s at 125 Hz, 2.53 s at 4 kHz)"},
        {1, NAN, "0 (off)"},
        {2, NAN, "nan %"},
        {3, NAN, "nan ms"},
        {4, NAN, "+nan dB"},
    };
    for (const Case& c : cases) EXPECT_EQ(inst.text(c.id, c.value), c.text) << c.id << " " << c.value;
    // Eight bytes hold seven characters and the terminator, so the text is cut after the second
    // space. One byte has room for the terminator alone, and the result is an empty text, not a
    // refusal.
    EXPECT_EQ(inst.text(0, 2.0, 8), "2.00 s ");
    EXPECT_EQ(inst.text(0, 2.0, 1), "");
}

// The leading number decides: blanks before it are skipped and what follows it is ignored. A text
// without a number succeeds with 0, and mix 150 comes back as 150, so parsing does not clamp here.
TEST_F(ParamsFixture, text_parsing) {
    struct Case {
        clap_id id;
        const char* text;
        double value;
    } cases[] = {
        {1, "3 (400 Hz)", 3}, {1, "2 (200 Hz) and more", 2}, {1, "2", 2}, {1, "1 (100", 1},
        {1, "x", 0},          {1, "0 (off)", 0},             {2, "150", 150}, {2, "  42.5 %", 42.5},
        {0, "2.5 s at 500 Hz", 2.5}, {4, "-6.0 dB", -6}, {3, "", 0},   {3, "ms", 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a call that returns true without writing a value is caught.
        double v = -1;
        EXPECT_TRUE(params->text_to_value(inst.plugin, c.id, c.text, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.id << " '" << c.text << "'";
    }
}

// A plain strtod would accept these: it knows the names nan and inf, and 1e999 is beyond the
// largest double (about 1.8e308) and becomes infinity. The result must therefore be tested for
// being finite before success is reported, and the caller's 7 must stay.
TEST_F(ParamsFixture, texts_that_name_no_finite_value_are_refused) {
    for (const char* text : {"nan", "inf", "-inf", "1e999", "-1e999", "  infinity s", "NAN %"})
        for (clap_id id = 0; id < 5; ++id) {
            double v = 7;
            EXPECT_FALSE(params->text_to_value(inst.plugin, id, text, &v)) << id << " '" << text << "'";
            EXPECT_EQ(v, 7);
        }
}

// Studio reads a text as a value only when it holds a number (or a value's name), and
// holds the value in the parameter's range; Tarnel 9 keeps reading "x" as 0 and "9" as 9.
TEST_F(StudioParams, text_without_a_number_is_refused_and_values_are_held_in_range) {
    // No digit and no value name occurs in these, though "--" and "." begin the way a number may.
    // Refusal has to hold for the plate's parameters as well, hence the inner loop up to count().
    for (const char* text : {"", "x", "ms", "  s at 500 Hz", "--", "."})
        for (clap_id id = 0; id < params->count(inst.plugin); ++id) {
            double v = 7;
            EXPECT_FALSE(params->text_to_value(inst.plugin, id, text, &v)) << id << " '" << text << "'";
            EXPECT_EQ(v, 7);
        }
    // Numbers out of range succeed with the nearest limit: decay 9 gives 3.8 and 0 gives 1.0,
    // output -60 gives -24. "brass" is found by name and gives 2 for parameter 5.
    struct Case {
        clap_id id;
        const char* text;
        double value;
    } cases[] = {
        {0, "9", 3.8},    {0, "0", 1.0},      {1, "9", 3},      {1, "2 (200 Hz)", 2}, {1, "0 (off)", 0},
        {2, "-5", 0},     {2, "150 %", 100},  {3, "1e9", 200},  {4, "-60 dB", -24},   {5, "brass", 2},
        {8, "0.001", 0.015}, {9, "5e4", 5000}, {16, "50", 50},
    };
    for (const Case& c : cases) {
        double v = -1;
        EXPECT_TRUE(params->text_to_value(inst.plugin, c.id, c.text, &v)) << c.text;
        EXPECT_EQ(v, c.value) << c.id << " '" << c.text << "'";
    }
}

// 1.42424 is shown as 1.42, and the 4 kHz figure worked out from 1.42 is 0.59, where Tarnel 9 gets
// 0.60 from the full value. A text read back holds just the 1.42, so figures taken from the
// unrounded value could change on the second showing and break the round trip tested below.
TEST_F(StudioParams, decay_figures_follow_the_value_as_shown_and_no_text_names_a_nan) {
    EXPECT_EQ(inst.text(0, 1.4242424242424243), "1.42 s at 500 Hz (2.7 s at 125 Hz, 0.59 s at 4 kHz)");
    EXPECT_EQ(inst.text(0, 1.00099), "1.00 s at 500 Hz (1.9 s at 125 Hz, 0.40 s at 4 kHz)");
    EXPECT_EQ(inst.text(0, 2.0), "2.00 s at 500 Hz (3.8 s at 125 Hz, 0.90 s at 4 kHz)");
    // "<false>" stands for a refusal by the plugin, so a NaN gets no text at all here.
    for (clap_id id = 0; id < 5; ++id) EXPECT_EQ(inst.text(id, NAN), "<false>") << id;
}

// What a host's entry field does: show a value, read the text back, show it again; for
// every parameter, on the classic plate and on one whose own losses hold the decay.
TEST_F(StudioParams, every_text_reads_back_to_a_value_with_the_same_text) {
    // Both passes use one instance: the first sees the fresh plate, the second the plate changed
    // by the events.
    for (int plate = 0; plate < 2; ++plate) {
        if (plate == 1) {
            InputEvents ev;
            ev.value(5, 1);    // aluminium
            ev.value(8, 1.5);  // 1.5 mm: no decay beyond about 2.2 s
            send(ev);
        }
        for (clap_id id = 0; id < params->count(inst.plugin); ++id) {
            clap_param_info_t info;
            ASSERT_TRUE(params->get_info(inst.plugin, id, &info));
            const double lo = info.min_value, hi = info.max_value;
            for (int i = 0; i <= 3000; ++i) {
                // Gives 3001 values from one end of the range to the other. The offset of up to
                // 6e-9 keeps them off round numbers; at i = 3000 it is 4e-9, so the last value
                // lies just above the maximum and must still survive the round trip.
                const double value = lo + (hi - lo) * i / 3000.0 + (i % 7) * 1e-9;
                const std::string text = inst.text(id, value);
                double back = -1;
                ASSERT_TRUE(params->text_to_value(inst.plugin, id, text.c_str(), &back)) << text;
                // The texts are compared, not the values: a text drops digits, so back may differ
                // from value but has to be shown the same way.
                EXPECT_EQ(inst.text(id, back), text) << id << " " << value << " plate " << plate;
            }
        }
    }
}

// Finite values beyond a limit land on the limit instead of being dropped: 5.0 becomes 3.8, -30
// becomes -24, 250 becomes 200. Of the two mix events in the list the later one, 60, stands.
TEST_F(ParamsFixture, value_events_are_clamped_and_last_wins) {
    InputEvents ev;
    ev.value(0, 5.0);
    ev.value(4, -30);
    ev.value(3, 250);
    ev.value(2, 10);
    ev.value(2, 60, 17);
    ev.value(1, 2.7);  // stored unrounded
    send(ev);
    EXPECT_EQ(inst.value(0), 3.8);
    EXPECT_EQ(inst.value(4), -24);
    EXPECT_EQ(inst.value(3), 200);
    EXPECT_EQ(inst.value(2), 60);
    // Storing 2.7 must not round it to step 3; the value reads back as it was sent.
    EXPECT_EQ(inst.value(1), 2.7);
}

TEST_F(ParamsFixture, unusable_events_change_nothing) {
    InputEvents ev;
    // Infinity is ignored, not clamped. Treated like the finite values above, it would move mix to
    // 100 and output to -24.
    ev.value(2, std::numeric_limits<double>::quiet_NaN());
    ev.value(2, std::numeric_limits<double>::infinity());
    ev.value(4, -std::numeric_limits<double>::infinity());
    // Ids past the fifth parameter must be dropped before they are used as an index.
    ev.value(5, 1.0);
    ev.value(0xffffffffu, 1.0);
    // Modulation is not a new value, so mix has to stay at 30.
    ev.mod(2, 50);
    clap_event_param_value_t foreign{};
    // An event type has meaning only within its space. The type and the parameter id match here,
    // so a check that skipped the space would set mix to 90.
    foreign.header = {sizeof foreign, 0, 1, CLAP_EVENT_PARAM_VALUE, 0};  // another event space
    foreign.param_id = 2;
    foreign.value = 90;
    ev.add(&foreign, sizeof foreign);
    clap_event_note_t note{};
    note.header = {sizeof note, 0, 0, CLAP_EVENT_NOTE_ON, 0};
    ev.add(&note, sizeof note);
    send(ev);
    for (clap_id i = 0; i < 5; ++i) EXPECT_EQ(inst.value(i), INFO[i].def) << i;
}

TEST_F(ParamsFixture, flush_tolerates_null_lists_and_needs_no_activation) {
    params->flush(inst.plugin, nullptr, nullptr);
    InputEvents ev;
    ev.value(2, 45);
    OutputEvents out;
    params->flush(inst.plugin, &ev.list, &out.list);
    EXPECT_EQ(inst.value(2), 45);
    // Changes that came from the host are not echoed back to it.
    EXPECT_TRUE(out.records.empty());
}
