// Parameter texts both ways, in either library, for any id, value, capacity and text:
// a text fits its buffer and ends there; text_to_value says true only with a finite
// value (in Studio, one in range); and in Studio the text of a value in range reads back
// to a value with the same text.
#include <cstring>
#include <vector>

#include "fuzz_clap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const bool studio = in.byte() & 1;
    testhost::FakeHost host;
    testhost::Instance inst(fuzz::library(studio), host);
    const clap_plugin_params_t* params = inst.params();
    const uint32_t count = params->count(inst.plugin);
    while (!in.empty()) {
        const clap_id id = in.pick(count + 3);  // now and then one it does not have
        const double value = in.hostileDouble();
        const uint32_t capacity = in.pick(300);
        std::vector<char> buf(size_t(capacity) + 8, '#');
        const bool known = id < count;
        if (params->value_to_text(inst.plugin, id, value, buf.data(), capacity)) {
            fuzz::check(known, "a text for an unknown id");
            if (capacity > 0) fuzz::check(std::memchr(buf.data(), 0, capacity) != nullptr, "a text past its buffer");
            fuzz::check(buf[capacity] == '#', "a write past the buffer");
        }
        clap_param_info_t info{};
        const bool inRange = known && params->get_info(inst.plugin, id, &info) && value >= info.min_value &&
                             value <= info.max_value;
        if (studio && inRange) {
            char text[256], again[256];
            fuzz::check(params->value_to_text(inst.plugin, id, value, text, sizeof text), "no text for a value");
            double back = NAN;
            fuzz::check(params->text_to_value(inst.plugin, id, text, &back), "a text does not read back");
            fuzz::check(params->value_to_text(inst.plugin, id, back, again, sizeof again), "no text for a value");
            fuzz::check(std::strcmp(text, again) == 0, "a text reads back to a value with another text");
        }
        const std::string typed = in.text();
        double v = 12345;
        if (params->text_to_value(inst.plugin, id, typed.c_str(), &v)) {
            fuzz::check(known, "a value for an unknown id");
            fuzz::check(std::isfinite(v), "a text reads as a value that is not finite");
            if (studio) fuzz::check(v >= info.min_value && v <= info.max_value, "a text reads as a value out of range");
        }
    }
    return 0;
}
