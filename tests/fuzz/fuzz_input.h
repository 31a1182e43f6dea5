#pragma once

// The fuzzer's bytes read as a host's choices: numbers of every kind, texts, and picks
// from small lists. Reading past the end gives zeros, so every input is a whole run.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace fuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    template <class T>
    T raw() {
        T v{};
        uint8_t b[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T); ++i) b[i] = byte();
        std::memcpy(&v, b, sizeof(T));
        return v;
    }
    // 0 .. n-1.
    uint32_t pick(uint32_t n) { return n ? raw<uint16_t>() % n : 0; }
    // A value a hostile host might send: often one of the edges, otherwise any bits.
    double hostileDouble() {
        static const double EDGES[] = {0.0,  -0.0, 1.0, -1.0, 0.5, 1e-300, -1e-300, 1e30, -1e30, 1e300, -1e300,
                                       std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                       std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                                       2.0,  30.0, 200.0, 24.0, -24.0, 3.8, 5000.0};
        const uint8_t how = byte();
        if (how < 128) return EDGES[how % (sizeof EDGES / sizeof EDGES[0])];
        if (how < 192) return double(raw<int16_t>()) / 16;
        return raw<double>();
    }
    // A sample: mostly ordinary, sometimes NaN, infinity, 1e30 or a denormal.
    float sample() {
        const uint8_t how = byte();
        if (how < 200) return float(int8_t(byte())) / 128.0f;
        static const float WILD[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 1e-40f, -1e-42f,
                                     std::numeric_limits<float>::max()};
        return WILD[how % (sizeof WILD / sizeof WILD[0])];
    }
    // A text of up to `most` bytes, any bytes but NUL.
    std::string text(size_t most = 64) {
        const size_t n = pick(uint32_t(most + 1));
        std::string s;
        for (size_t i = 0; i < n && !empty(); ++i) {
            const char c = char(byte());
            if (c) s += c;
        }
        return s;
    }
    // The rest of the bytes.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(data_ + std::min(pos_, size_)), size_ - std::min(pos_, size_));
        pos_ = size_;
        return s;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// A finding: the fuzzer stops here and keeps the input that led to it.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}
inline void check(bool ok, const char* what) {
    if (!ok) fail(what);
}

}  // namespace fuzz
