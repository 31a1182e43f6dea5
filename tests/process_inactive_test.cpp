// Processing without an engine: silence on every output, events still handled.
#include <gtest/gtest.h>

#include "test_host.h"

using namespace testhost;

// Calls process() on an instance that was not activated, in both sample widths and with buffers or
// ports missing. The result must be CONTINUE with outputs overwritten by silence, while parameter
// events in the block still take effect.
TEST(ProcessInactive, every_output_buffer_is_silent_and_status_is_continue) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    for (bool use64 : {false, true}) {
        AudioBlock block(2, 2, 64, use64);
        for (uint32_t i = 0; i < 64; ++i) block.in32(0)[i] = block.in64(0)[i] = 0.5;
        // Outputs start at 9.0, so zeros can come only from the plugin writing them.
        block.fillOutputs(9.0);
        InputEvents ev;
        ev.value(2, 80);
        block.process.in_events = &ev.list;
        EXPECT_EQ(inst.plugin->process(inst.plugin, &block.process), CLAP_PROCESS_CONTINUE);
        for (uint32_t c = 0; c < 2; ++c) {
            for (uint32_t i = 0; i < 64; ++i)
                ASSERT_EQ(use64 ? block.out64(c)[i] : block.out32(c)[i], 0.0) << c << " " << i;
            EXPECT_EQ(use64 ? block.out64(c)[64] : block.out32(c)[64], 9.0);  // nothing past the block
        }
        EXPECT_EQ(inst.value(2), 80);
    }
}

TEST(ProcessInactive, missing_buffers_and_zero_frames) {
    Library lib;
    FakeHost host;
    Instance inst(lib, host);
    AudioBlock block(2, 2, 32);
    block.fillOutputs(9.0);
    block.process.audio_inputs_count = 0;
    block.process.audio_inputs = nullptr;
    EXPECT_EQ(inst.plugin->process(inst.plugin, &block.process), CLAP_PROCESS_CONTINUE);
    // Missing inputs do not excuse the outputs: the last sample of the last channel has to be
    // cleared too.
    EXPECT_EQ(block.out32(1)[31], 0.0f);

    // With no ports the buffer arrays are null, and process() must get through without reading
    // them.
    AudioBlock none(0, 0, 0);
    none.process.audio_inputs_count = none.process.audio_outputs_count = 0;
    none.process.audio_inputs = nullptr;
    none.process.audio_outputs = nullptr;
    EXPECT_EQ(inst.plugin->process(inst.plugin, &none.process), CLAP_PROCESS_CONTINUE);
}
