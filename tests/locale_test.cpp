// Numbers in the state and the parameter texts, in a host that switched the process to a
// comma-decimal locale: the texts are the same as everywhere else.
#include <gtest/gtest.h>

#include "comma_locale.h"
#include "test_host.h"

using namespace testhost;

namespace {

// Members are destroyed in reverse order, so the instance goes before the host and library it
// uses.
struct InGermanHost : testlocale::GermanLocale {
    Library lib;
    FakeHost host;
    Instance inst{lib, host};

    // Nothing here activates the plug-in, so values go in through flush rather than process.
    void set(clap_id id, double v) {
        InputEvents ev;
        ev.value(id, v);
        inst.params()->flush(inst.plugin, &ev.list, nullptr);
    }
};

}  // namespace

TEST_F(InGermanHost, state_is_written_and_read_with_a_decimal_point) {
    set(0, 2.5);
    set(2, 33.3);
    OutStream out;
    ASSERT_TRUE(inst.state()->save(inst.plugin, &out.stream));
    // 33.3 has no exact double; seventeen significant digits read back to the same value.
    EXPECT_EQ(out.data, "0=2.5\n1=0\n2=33.299999999999997\n3=0\n4=0\n");

    // Ids 1 and 3 are left out, and the load must still succeed. A comma-decimal parse would stop
    // at the point, giving 3 for 3.25.
    InStream in("0=3.25\n2=12.5\n4=-6.5\n");
    ASSERT_TRUE(inst.state()->load(inst.plugin, &in.stream));
    EXPECT_EQ(inst.value(0), 3.25);
    EXPECT_EQ(inst.value(2), 12.5);
    EXPECT_EQ(inst.value(4), -6.5);
}

TEST_F(InGermanHost, texts_and_parsing_use_a_decimal_point) {
    struct Case {
        clap_id id;
        double value;
        const char* text;
    } cases[] = {
        {0, 2.5, "2.50 s at 500 Hz (4.7 s at 125 Hz, 1.21 s at 4 kHz)"},
        {2, 33.3, "33.3 %"},
        {4, -3.5, "-3.5 dB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inst.text(c.id, c.value), c.text);
        double back = 0;
        // The decay text holds several numbers; only the leading 2.50 is the value.
        ASSERT_TRUE(inst.params()->text_to_value(inst.plugin, c.id, c.text, &back));
        EXPECT_EQ(back, c.value) << c.text;
    }
}
