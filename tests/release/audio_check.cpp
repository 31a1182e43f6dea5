// The release checks' audio tool.
//   audio_check diff A B [TOLERANCE]   compares two files sample for sample: prints the
//                                      largest difference relative to B's peak and
//                                      succeeds when it is within TOLERANCE (0: identical)
//   audio_check input FILE CHANNELS    writes a short 48-kHz float test input: hits and a
//                                      noise burst, the same every time
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// Makes a repeatable test signal and compares two audio files, for checks that run from scripts.
// Both commands work on interleaved float samples held in memory. The exit code carries the
// result: 0 for success, 1 for files that differ, 2 for wrong usage or a file that cannot be
// opened. A comparison needs equal channels, length and rate, and is skipped otherwise.
static bool load(const char* path, std::vector<float>& samples, SF_INFO& info) {
    info = {};
    SNDFILE* f = sf_open(path, SFM_READ, &info);
    if (!f) {
        std::fprintf(stderr, "cannot read %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    samples.resize(size_t(info.frames) * size_t(info.channels));
    sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    return true;
}

static int writeInput(const char* path, int channels) {
    // Three quarters of a second: 36000 frames.
    const int rate = 48000, frames = rate * 3 / 4;
    std::vector<float> samples(size_t(frames) * size_t(channels), 0.0f);
    uint32_t noise = 12345;
    for (int i = 0; i < frames; ++i) {
        float x = 0;
        if (i == 0 || i == rate / 4 + 17) x = 0.8f;                  // hits
        if (i >= rate / 2 && i < rate / 2 + 2400) {                   // a 50-ms noise burst
            // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same noise on
            // any machine.
            noise = noise * 1664525u + 1013904223u;
            // The shift keeps the upper 24 bits, 0 to 16777215. Divided by 8388608 that is 0 to
            // just under 2, so x lies between -0.25 and 0.25.
            x = 0.25f * (float(noise >> 8) / 8388608.0f - 1.0f);
        }
        // Channels after the first are inverted and halved, so a swap or a mix-up of channels
        // changes the result.
        for (int c = 0; c < channels; ++c) samples[size_t(i) * size_t(channels) + size_t(c)] = c ? -0.5f * x : x;
    }
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* f = sf_open(path, SFM_WRITE, &info);
    if (!f) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, sf_strerror(nullptr));
        return 2;
    }
    sf_writef_float(f, samples.data(), frames);
    sf_close(f);
    return 0;
}

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "input" && argc == 4) return writeInput(argv[2], std::atoi(argv[3]));
    if (command != "diff" || argc < 4) {
        std::fprintf(stderr, "usage: audio_check diff A B [TOLERANCE] | audio_check input FILE CHANNELS\n");
        return 2;
    }
    // Drops the command word: from here argv[1] and argv[2] are the files and argv[3] is the
    // tolerance.
    argv += 1;
    argc -= 1;
    const double tolerance = argc > 3 ? std::atof(argv[3]) : 0.0;
    std::vector<float> a, b;
    SF_INFO ia, ib;
    if (!load(argv[1], a, ia) || !load(argv[2], b, ib)) return 2;
    if (ia.channels != ib.channels || ia.frames != ib.frames || ia.samplerate != ib.samplerate) {
        std::printf("different shapes: %lld x %d at %d Hz against %lld x %d at %d Hz\n", (long long)ia.frames,
                    ia.channels, ia.samplerate, (long long)ib.frames, ib.channels, ib.samplerate);
        return 1;
    }
    double peak = 0, diff = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // fmax ignores a NaN operand, so a NaN in A would vanish from diff. Infinity stays through
        // the later fmax calls and fails the comparison.
        if (!std::isfinite(a[i])) diff = INFINITY;
        peak = std::fmax(peak, std::fabs(b[i]));
        diff = std::fmax(diff, std::fabs(double(a[i]) - double(b[i])));
    }
    // A silent B has no peak to divide by, so the plain difference is used. Otherwise a difference
    // of 0.001 against a peak of 0.5 counts as 0.002.
    const double relative = peak > 0 ? diff / peak : diff;
    std::printf("%lld frames, largest difference %.3g of the peak%s\n", (long long)ia.frames, relative,
                diff == 0 ? " (bit-identical)" : "");
    return relative <= tolerance ? 0 : 1;
}
