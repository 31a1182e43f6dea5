// State load of arbitrary bytes, in either library: afterwards every value is finite and
// in range, and a save loaded into a fresh instance gives the same values and the same
// text again.
#include "fuzz_clap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t how = in.byte();
    testhost::Library& lib = fuzz::library(how & 1);
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    testhost::InStream stream(in.rest());
    stream.chunk = 1 + (how >> 1);  // hosts hand the bytes over in pieces of any size
    const auto* context = inst.ext<clap_plugin_state_context_t>(CLAP_EXT_STATE_CONTEXT);
    if (context && (how & 0x80))
        context->load(inst.plugin, &stream.stream, 1 + (how >> 5) % 3);
    else
        inst.state()->load(inst.plugin, &stream.stream);
    fuzz::checkValues(inst);

    const std::string saved = fuzz::saveState(inst);
    testhost::Instance again(lib, host);
    testhost::InStream back(saved);
    fuzz::check(again.state()->load(again.plugin, &back.stream), "a saved state does not load");
    for (uint32_t i = 0; i < inst.params()->count(inst.plugin); ++i)
        fuzz::check(inst.value(i) == again.value(i), "a saved state loads with another value");
    fuzz::check(fuzz::saveState(again) == saved, "a saved state saves differently");
    return 0;
}
