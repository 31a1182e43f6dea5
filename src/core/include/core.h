#pragma once

// The instance as every plug-in format shares it: parameter values, the engine and its
// decay worker, idle parking and the figures the editor shows. A format is a thin
// adapter: it moves values and audio in and out and calls these functions.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "parallel.h"
#include "reverb.h"
#include "setting.h"
#include "response_supply.h"
#include "param_table.h"

struct Core {
    // --- Set up on the main thread (creation and activation), read by every thread after.
    // [main-thread] The host's rate from activation on.
    double sampleRate = 48000;
    // [main-thread] How a moving decay or plate is settled: set by the format at creation.
    tarnel::SettleRule::Policy settlePolicy = tarnel::SettleRule::Policy::RestartEachChange;
    // [main-thread] The clock the worker settles by (tests bring their own).
    tarnel::SupplyClock* supplyClock = &tarnel::SupplyClock::wall();
    // [main-thread] Threads the host lends to the synthesis an offline change makes inside
    // the process call (null: our own). Lent before activation.
    tarnel::TaskPool* renderPool = nullptr;
    // [main-thread] Made at activation, dropped at deactivation: the engine (run by the
    // audio thread in between) and where its new responses come from (the decay worker,
    // and offline settling).
    std::unique_ptr<tarnel::Reverb> engine;
    std::unique_ptr<tarnel::ResponseSupply> supply;

    // --- What crosses threads: atomics, each written as its comment says.
    // [any thread] Every parameter either edition has; Tarnel 9's plate values stay at
    // their defaults. The decay worker reads them too.
    std::atomic<double> values[ALL_PARAMS];
    // [audio-thread & main-thread] The host's modulation of each value (an offset in the
    // parameter's units, 0 when none); the engine follows the sum, held in range.
    std::atomic<double> mods[ALL_PARAMS];
    // [any thread] Requests the audio thread takes at its next block: new values, a reset.
    std::atomic<bool> paramsChanged{true};
    std::atomic<bool> resetRequest{true};
    // [main-thread] The engine runs (set last at activation, first at deactivation).
    std::atomic<bool> active{false};
    // [any thread] The host renders without a real-time deadline (an export,
    // freewheeling): a decay change is settled in audio time, so the render depends on the
    // audio alone. Read at the start of every block.
    std::atomic<bool> offline{false};
    // [audio-thread] written (activation sets where they start), [any thread] read: the
    // figures the editor shows.
    std::atomic<double> cpuLoad{0};
    std::atomic<bool> idle{false};
    std::atomic<double> currentDecay{2.0};
    std::atomic<bool> damperMoving{false};

    // --- The audio thread's own.
    std::vector<float> inL, inR;    // scratch: the block's input
    std::vector<float> outL, outR;  // scratch: the engine's output
    int64_t quietSamples = 0;       // quiet samples in a row, towards parking
    // The snapshot before the first block: the defaults, the decay's 2 s rounded as 0.357.
    tarnel::Setting setting{0.357, 0.3, 0.5, 0, 0};
    tarnel::Plate settingPlate;  // the plate the values described at the last snapshot
    // The decay and the plate's values settingPlate was designed from (NaN: none yet); a
    // snapshot designs the plate again only when they moved.
    double designedFrom[ALL_PARAMS];
    // coreRunPiece keeps the core in step with the stream (see there).
    int64_t streamPos = 0;    // host samples since activation
    int64_t cycleOrigin = 0;  // where the engine's cycles started (the first sound)
    bool atOrigin = false;    // the cycles have just started; decided already
    bool gridLoud = false;    // sound in the engine block under way

    Core();
};

// What the formats hand the core. Each is an atomic exchange the engine takes at its next
// block (or piece).
// [any thread] Stores a parameter value (held in range by the caller).
void coreSetValue(Core& c, int id, double value);
// [audio-thread & main-thread] Stores the host's modulation of a value (an offset).
void coreSetModulation(Core& c, int id, double amount);
// [any thread] The host renders without a real-time deadline, or no longer.
void coreSetOffline(Core& c, bool offline);
// [main-thread] Threads the host lends to a render's syntheses (null: our own).
void coreLendPool(Core& c, tarnel::TaskPool* pool);
// [any thread] The signal history is to be cleared before the next block.
void coreRequestReset(Core& c);

// [any thread] A value as the engine follows it: the parameter with its modulation,
// held in range.
double coreValue(const Core& c, int id);

// [any thread] The plate the parameter values describe now.
tarnel::Plate corePlate(const Core& c);

// [main-thread] Hands the decay and plate the values describe to the worker (when active)
// and wakes it: a change made outside the process calls starts its response at once.
void coreRequestResponse(Core& c);

// [main-thread] Builds the engine and starts the worker for a rate and a largest block,
// with the decay and plate held now. False (and nothing active) when it cannot.
bool coreActivate(Core& c, double sampleRate, uint32_t maxFrames);
// [main-thread] Stops the worker and drops the engine.
void coreStop(Core& c);
// [any thread] What the editor's meter shows: the decay the plate has now while active,
// the parameter's value otherwise; and whether the damper lamp is lit.
double coreMeterDecay(const Core& c);
bool coreDamperLit(const Core& c);
// [audio-thread] One block: inL/inR (n frames, at most the scratch size) through the
// engine into outL/outR. False when the plate is parked (the output is silence, not
// written). inR is only read when stereoIn. Offline, a decay change may make this call
// synthesise a response before it returns.
bool coreRun(Core& c, uint32_t n, bool stereoIn);
// [audio-thread] The same in step with the stream: m frames of the scratch arrays from
// `offset`, one piece of a host block that the format cuts at its changes' samples. The
// output is always written (silence while parked). Every decision the audio thread makes
// on its own (taking a new response, parking, settling an offline change) falls on an
// engine block's end or on a change's sample, never on the host's block bounds, and the
// engine's cycles start with the first sound over a silent history (at activation, after
// a reset or parking): a render depends on the audio and its timed changes alone,
// whatever the blocks and wherever the host's transport stood. A format uses either this or
// coreRun for an instance, never both.
void coreRunPiece(Core& c, uint32_t offset, uint32_t m, bool stereoIn);
// [audio-thread] The time a host block of n frames took through coreRunPiece, for the
// load figure (left at 0 while parked).
void coreBlockTime(Core& c, double seconds, uint32_t n);
