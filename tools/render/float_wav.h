#pragma once

#include <cstdio>
#include <vector>

// A 32-bit float WAV file written by hand: libsndfile's float WAV has a 16-byte format
// chunk, which the format's rules allow only for integer PCM, and tools such as sox warn
// about it. This one carries the 18-byte chunk (with its zero extension size) and the
// `fact` chunk that non-PCM WAV files have. Answers false when the data would not fit a
// RIFF file (4 GB) or the file cannot be written.
bool writeFloatWav(std::FILE* f, int rate, int channels, const std::vector<float>& samples);
