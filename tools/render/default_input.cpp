/*
 * Adds up a six-second stereo signal in a zeroed buffer: noise bursts within the first 1.33 s, a
 * tone in the middle, and untouched zeros from 4 s on.
 */
#include "default_input.h"

#include <algorithm>
#include <cmath>
#include <random>

Audio defaultInput(double rate) {
    Audio a;
    a.rate = rate;
    a.channels = 2;
    const long frames = std::lround(6.0 * rate);
    a.samples.assign(size_t(frames) * 2, 0.0f);
    // The fixed seed gives the same noise on each run, so renders can be compared.
    std::mt19937 gen(9);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);

    // Four hits: short noise bursts with a fast decay, panned a little left and right.
    const double hits[] = {0.0, 0.5, 1.0, 1.25};
    const float pan[] = {0.8f, 1.0f, 0.6f, 1.0f};
    for (int h = 0; h < 4; ++h) {
        const long start = std::lround(hits[h] * rate);
        for (long i = 0; i < std::lround(0.08 * rate); ++i) {
            // After the 80 ms of a hit the envelope is down to about 0.0013, so the cut makes no
            // click.
            const float env = float(std::exp(-i / (0.012 * rate)));
            const float v = 0.6f * env * noise(gen);
            a.samples[size_t(2 * (start + i))] += v * pan[h];
            // The two gains add up to 1.8: a pan of 0.6 gives 0.6 left and 1.2 right.
            a.samples[size_t(2 * (start + i) + 1)] += v * (1.8f - pan[h]);
        }
    }
    // A sustained tone (220 Hz with two overtones) from 2 s to 4 s, with soft edges.
    const long from = std::lround(2.0 * rate), to = std::lround(4.0 * rate), edge = std::lround(0.05 * rate);
    for (long i = from; i < to; ++i) {
        const double t = double(i - from) / rate;
        // At 48 kHz `edge` is 2400 frames, so frame 1200 of the tone has gain 0.5.
        const double env = std::min({1.0, double(i - from) / edge, double(to - i) / edge});
        const double v = 0.25 * env *
                         (std::sin(2 * M_PI * 220 * t) + 0.4 * std::sin(2 * M_PI * 440 * t) +
                          0.2 * std::sin(2 * M_PI * 660 * t));
        a.samples[size_t(2 * i)] += float(v);
        a.samples[size_t(2 * i + 1)] += float(v);
    }
    return a;
}
