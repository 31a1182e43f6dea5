#pragma once

// Studio's pre-delay in note values (the value names of N_PREDELAY_SYNC): step 0 is off,
// then 1/64 .. 1/2, each straight, dotted (x 1.5) and triplet (x 2/3).
namespace notes {

inline constexpr double MAX_SECONDS = 2.0;

// The length in seconds of the note value at `step` for a tempo in beats (quarter notes)
// per minute, at most MAX_SECONDS; -1 for off, for no tempo and for a step out of range.
inline double seconds(double step, double bpm) {
    const int s = step >= 0.5 && step < 18.5 ? int(step + 0.5) : 0;
    if (s == 0 || !(bpm > 0)) return -1;
    const int straight = (s - 1) / 3, kind = (s - 1) % 3;
    const double beats = 4.0 / double(64 >> straight) * (kind == 1 ? 1.5 : kind == 2 ? 2.0 / 3.0 : 1.0);
    const double t = beats * 60 / bpm;
    return t < MAX_SECONDS ? t : MAX_SECONDS;
}

}  // namespace notes
