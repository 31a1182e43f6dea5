// The audio ports and their mono/stereo configuration.
#include <gtest/gtest.h>

#include "test_host.h"

using namespace testhost;

namespace {

// Checks the audio port descriptions and the extension that switches ports between mono and
// stereo. Each test starts from a fresh stereo instance, applies lists of requests through cap,
// and reads the outcome back through ports, so the two extensions must share one state. A list
// counts as a whole: it is applied entirely or not at all.
struct PortsFixture : ::testing::Test {
    Library lib;
    FakeHost host;
    Instance inst{lib, host};
    const clap_plugin_audio_ports_t* ports = inst.ext<clap_plugin_audio_ports_t>("clap.audio-ports");
    const clap_plugin_configurable_audio_ports_t* cap =
        inst.ext<clap_plugin_configurable_audio_ports_t>("clap.configurable-audio-ports/1");

    // The garbage fill makes an unwritten field visible. A failed call is recorded but does not
    // stop the test.
    clap_audio_port_info_t get(bool input) {
        clap_audio_port_info_t info;
        std::memset(&info, 0x5a, sizeof info);
        EXPECT_TRUE(ports->get(inst.plugin, 0, input, &info));
        return info;
    }
};

using Req = clap_audio_port_configuration_request_t;

}  // namespace

TEST_F(PortsFixture, fresh_instance_has_one_stereo_main_port_each_way) {
    for (bool input : {true, false}) {
        EXPECT_EQ(ports->count(inst.plugin, input), 1u);
        clap_audio_port_info_t info = get(input);
        EXPECT_EQ(info.id, 0u);
        EXPECT_STREQ(info.name, input ? "Input" : "Output");
        EXPECT_EQ(info.name[255], 0);
        EXPECT_EQ(info.flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
        EXPECT_EQ(info.channel_count, 2u);
        EXPECT_STREQ(info.port_type, "stereo");
        // The invalid id tells the host that input and output are not offered as a pair for
        // in-place processing.
        EXPECT_EQ(info.in_place_pair, CLAP_INVALID_ID);
        clap_audio_port_info_t untouched;
        std::memset(&untouched, 0x5a, sizeof untouched);
        // Port 1 is the first that does not exist; the record handed in has to stay as it was.
        EXPECT_FALSE(ports->get(inst.plugin, 1, input, &untouched));
        EXPECT_EQ(untouched.id, 0x5a5a5a5au);
    }
}

TEST_F(PortsFixture, apply_switches_each_port_alone) {
    Req in_mono{true, 0, 1, "mono", nullptr};
    ASSERT_TRUE(cap->apply_configuration(inst.plugin, &in_mono, 1));
    EXPECT_EQ(get(true).channel_count, 1u);
    EXPECT_STREQ(get(true).port_type, "mono");
    EXPECT_STREQ(get(false).port_type, "stereo");

    // A null port type is accepted, and one channel is enough to make the port report "mono".
    Req out_mono{false, 0, 1, nullptr, nullptr};
    ASSERT_TRUE(cap->apply_configuration(inst.plugin, &out_mono, 1));
    EXPECT_STREQ(get(false).port_type, "mono");

    Req both[] = {{true, 0, 2, "stereo", nullptr}, {false, 0, 1, nullptr, nullptr}, {false, 0, 2, nullptr, nullptr}};
    ASSERT_TRUE(cap->apply_configuration(inst.plugin, both, 3));  // the last request per direction wins
    EXPECT_EQ(get(true).channel_count, 2u);
    EXPECT_EQ(get(false).channel_count, 2u);
    // An empty list asks for nothing and succeeds, even with a null pointer.
    EXPECT_TRUE(cap->can_apply_configuration(inst.plugin, nullptr, 0));
    EXPECT_TRUE(cap->apply_configuration(inst.plugin, nullptr, 0));
}

TEST_F(PortsFixture, unacceptable_requests_change_nothing) {
    const Req bad[] = {
        {true, 1, 2, nullptr, nullptr},   // port 1
        {true, 0, 3, nullptr, nullptr},   // 3 channels
        {true, 0, 0, nullptr, nullptr},   // no channels
        {false, 0, 2, "mono", nullptr},   // type does not fit the count
        {false, 0, 1, "stereo", nullptr},
        {false, 0, 1, "surround", nullptr},
    };
    for (const Req& r : bad) {
        // A good request comes first on purpose. Were requests applied one at a time, the input
        // would already be mono when the bad one is met; the two channels read below show that the
        // list is checked before it is applied.
        Req list[] = {{true, 0, 1, "mono", nullptr}, r};
        EXPECT_FALSE(cap->can_apply_configuration(inst.plugin, list, 2));
        EXPECT_FALSE(cap->apply_configuration(inst.plugin, list, 2));
        EXPECT_EQ(get(true).channel_count, 2u);
    }
}
