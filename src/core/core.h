#pragma once

// The instance as every plug-in format shares it: parameter values, the engine and its
// decay worker, idle parking and the figures the editor shows. A format is a thin
// adapter: it moves values and audio in and out and calls these functions.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "reverb.h"
#include "setting.h"
#include "worker.h"
#include "param_table.h"

struct Core {
    double sampleRate = 48000;
    std::unique_ptr<tarnel::Reverb> engine;
    std::unique_ptr<Worker> worker;
    // Every parameter either edition has; Tarnel 9's plate values stay at their defaults.
    std::atomic<double> values[STUDIO_PARAM_COUNT];
    std::atomic<bool> paramsChanged{true};
    std::atomic<bool> resetRequest{true};
    std::atomic<bool> active{false};
    // The host renders without a real-time deadline (an export, freewheeling): a decay
    // change is settled within the block that brings it, so the render depends on audio
    // time alone. Read at the start of every block.
    std::atomic<bool> offline{false};
    // Offline, in audio time (audio thread only): the decay value at the last block, and
    // the host samples since it last moved.
    double offlineSeen = 0;
    tarnel::Plate offlinePlate;
    int64_t offlineRest = 0;
    std::atomic<double> cpuLoad{0};
    std::vector<float> inL, inR;    // audio-thread scratch: the block's input
    std::vector<float> outL, outR;  // audio-thread scratch: the engine's output
    int64_t quietSamples = 0;
    std::atomic<bool> idle{false};
    tarnel::Setting setting{0.357, 0.3, 0.5, 0, 0};
    tarnel::Plate settingPlate;  // audio thread: the plate the values described at the last snapshot
    std::atomic<double> currentDecay{2.0};
    std::atomic<bool> damperMoving{false};

    Core();
};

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
