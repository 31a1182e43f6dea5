#pragma once

#include <xmmintrin.h>

// Flushes denormal results to zero and treats denormal inputs as zero while in scope;
// the previous mode comes back on every way out.
class DenormalGuard {
public:
    DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | FTZ | DAZ); }
    ~DenormalGuard() { _mm_setcsr(saved_); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    static constexpr unsigned FTZ = 0x8000, DAZ = 0x0040;
    unsigned saved_;
};
