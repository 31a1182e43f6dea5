/*
 * Builds the whole header as a string, low byte first, and writes it ahead of the samples in one
 * pass. The sizes come from the sample count, so nothing is patched afterwards and the stream need
 * not be seekable.
 */
#include "float_wav.h"

#include <cstdint>
#include <string>

namespace {

void put16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

}  // namespace

bool writeFloatWav(std::FILE* f, int rate, int channels, const std::vector<float>& samples) {
    constexpr uint32_t HEADER = 58;  // RIFF 12, fmt 8 + 18, fact 8 + 4, data 8
    const uint64_t dataBytes = uint64_t(samples.size()) * 4;
    // Runs before any 32-bit size is formed, so none can wrap, and before the division by
    // `channels`.
    if (channels <= 0 || rate <= 0 || dataBytes > 0xffffffffull - HEADER) return false;
    const uint32_t frameBytes = uint32_t(channels) * 4;
    std::string h;
    h += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 1000 stereo frames are 8000 data bytes,
    // giving 8050.
    put32(h, uint32_t(HEADER - 8 + dataBytes));
    h += "WAVE";
    h += "fmt ";
    put32(h, 18);
    put16(h, 3);  // IEEE float
    put16(h, uint32_t(channels));
    put32(h, uint32_t(rate));
    put32(h, uint32_t(rate) * frameBytes);
    put16(h, frameBytes);
    put16(h, 32);
    put16(h, 0);  // no extension
    h += "fact";
    put32(h, 4);
    put32(h, uint32_t(samples.size() / size_t(channels)));
    h += "data";
    put32(h, uint32_t(dataBytes));
    // The samples are little-endian floats, as the processor keeps them.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "float WAV data is little-endian");
    return std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
           std::fwrite(samples.data(), 4, samples.size(), f) == samples.size();
}
