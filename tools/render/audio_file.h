#pragma once

#include <string>
#include <vector>

// Audio in memory: interleaved float samples.
struct Audio {
    double rate = 48000;
    int channels = 2;
    std::vector<float> samples;
    int format = 0;  // libsndfile's format of the file it came from (0: none)
    long frames() const { return channels ? long(samples.size() / size_t(channels)) : 0; }
};

// Reads a whole file; throws std::runtime_error with a one-line message.
Audio readAudio(const std::string& path);

// Writes to a temporary name beside `path` and renames it when complete, so that a
// failed write never leaves a file that looks finished. `format` 0 means 32-bit float
// WAV. Throws std::runtime_error.
void writeAudio(const std::string& path, const Audio& audio, int format);

// Whether libsndfile can write `format` with this rate and channel count.
bool formatHolds(int format, double rate, int channels);

int floatWavFormat();

// Writes a text file the same way (temporary name, then rename).
void writeText(const std::string& path, const std::string& text);
std::string readText(const std::string& path);
