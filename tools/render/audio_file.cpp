/*
 * Moves audio and text between disk and memory. Reading goes through libsndfile into one
 * interleaved float buffer; writing uses writeFloatWav for float WAV and libsndfile for other
 * formats. Both writers share one path: fill a file under a temporary name, close it, then rename
 * it over the target, so the steps after opening either all succeed or end in removal and a throw.
 */
#include "audio_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "float_wav.h"

int floatWavFormat() { return SF_FORMAT_WAV | SF_FORMAT_FLOAT; }

Audio readAudio(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error("cannot read " + path + ": " + sf_strerror(nullptr));
    Audio a;
    a.rate = info.samplerate;
    a.channels = info.channels;
    a.format = info.format;
    // Frames count one sample per channel, so 1000 stereo frames need 2000 floats.
    a.samples.resize(size_t(info.frames) * size_t(info.channels));
    const sf_count_t got = sf_readf_float(f, a.samples.data(), info.frames);
    // Closed before the length check, so that its throw does not leak the handle.
    sf_close(f);
    if (got != info.frames) throw std::runtime_error("cannot read " + path + ": the file ends early");
    return a;
}

bool formatHolds(int format, double rate, int channels) {
    SF_INFO info{};
    // The fraction of a rate is cut off, as in writeAudio, so both ask libsndfile about the same
    // whole number.
    info.samplerate = int(rate);
    info.channels = channels;
    info.format = format;
    return sf_format_check(&info) != 0;
}

namespace {

// Keeping the directory keeps the rename on one file system, where it replaces the target in one
// step. The process id keeps two running programs from sharing a temporary file.
std::string temporaryBeside(const std::string& path) {
    return path + ".part-" + std::to_string(getpid());
}

}  // namespace

void writeAudio(const std::string& path, const Audio& audio, int format) {
    if (!format || format == floatWavFormat()) {
        const std::string tmp = temporaryBeside(path);
        std::FILE* f = std::fopen(tmp.c_str(), "wb");
        if (!f) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        const bool written = writeFloatWav(f, int(audio.rate), audio.channels, audio.samples);
        // fclose stands first so that it runs even after a failed write; the rename is reached
        // only when both succeeded.
        if (std::fclose(f) != 0 || !written || std::rename(tmp.c_str(), path.c_str()) != 0) {
            std::remove(tmp.c_str());
            throw std::runtime_error("cannot write " + path);
        }
        return;
    }
    SF_INFO info{};
    info.samplerate = int(audio.rate);
    info.channels = audio.channels;
    info.format = format;
    const std::string tmp = temporaryBeside(path);
    SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);  // integer formats clip instead of wrapping
    const sf_count_t put = sf_writef_float(f, audio.samples.data(), audio.frames());
    const int closed = sf_close(f);
    if (put != audio.frames() || closed != 0 || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

void writeText(const std::string& path, const std::string& text) {
    const std::string tmp = temporaryBeside(path);
    {
        std::ofstream out(tmp, std::ios::binary);
        out << text;
        // Closing by hand flushes the last bytes while an error can still be seen; the destructor
        // would drop it.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            throw std::runtime_error("cannot write " + path);
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream ss;
    // An empty file sets the fail bit on `ss`, not on `in`, so it gives an empty string and no
    // error.
    ss << in.rdbuf();
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return ss.str();
}
