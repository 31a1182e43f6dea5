// Studio's presets from outside: preset-load with any location kind, location and key
// (null among them), and the discovery provider's crawl of any location. Nothing
// crashes; a load that is refused changes nothing, one that succeeds leaves every value
// finite and in range.
#include "fuzz_clap.h"
#include "preset_indexer.h"

namespace {

// A text from the input, or now and then a null pointer, or one of the real keys' shape.
const char* textOrNull(fuzz::Input& in, std::string& keep) {
    const uint8_t how = in.byte();
    if (how < 32) return nullptr;
    keep = how < 96 ? "factory/" + in.text(24) : in.text(80);
    return keep.c_str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    testhost::Library& lib = fuzz::library(true);
    testhost::FakeHost host;
    testhost::Instance inst(lib, host);
    const auto* load = inst.ext<clap_plugin_preset_load_t>(in.byte() & 1 ? CLAP_EXT_PRESET_LOAD
                                                                          : CLAP_EXT_PRESET_LOAD_COMPAT);
    fuzz::check(load != nullptr, "Studio without preset-load");
    const auto* factory = static_cast<const clap_preset_discovery_factory_t*>(
        lib.entry()->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    fuzz::check(factory != nullptr, "Studio without preset discovery");
    while (!in.empty()) {
        const uint32_t kind = in.byte() < 200 ? in.pick(2) : in.raw<uint32_t>();
        std::string location, key;
        const char* where = textOrNull(in, location);
        const char* which = textOrNull(in, key);
        if (in.byte() & 1) {
            const std::string before = fuzz::saveState(inst);
            if (!load->from_location(inst.plugin, kind, where, which))
                fuzz::check(fuzz::saveState(inst) == before, "a refused preset load changed a value");
            fuzz::checkValues(inst);
        } else {
            testhost::Indexer indexer;
            const auto* desc = factory->get_descriptor(factory, in.pick(2));
            const char* id = desc && !(in.byte() & 7) ? desc->id : which;
            const clap_preset_discovery_provider_t* provider = factory->create(factory, &indexer.indexer, id);
            if (provider) {
                if (provider->init(provider)) provider->get_metadata(provider, kind, where, &indexer.receiver);
                provider->destroy(provider);
            }
        }
    }
    return 0;
}
