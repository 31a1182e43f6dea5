#include "core.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "parallel.h"
#include "loss.h"
#include "plate_design.h"
#include "response_cache.h"

namespace {
// What counts as sound: an input sample of at least INPUT_SOUNDS, and a wet output that is
// not below OUTPUT_QUIET. Two seconds with neither park the engine.
constexpr float INPUT_SOUNDS = 1e-6f;
constexpr double OUTPUT_QUIET = 3e-5;
// A modulated brightness tilts the wet output's highs by this much per percent.
constexpr double TILT_DB_PER_PERCENT = 0.12;
}  // namespace

Core::Core() {
    for (int id = 0; id < ALL_PARAMS; ++id) {
        values[id].store(PD[id].def);
        mods[id].store(0);
        designedFrom[id] = NAN;
    }
}

void coreSetValue(Core& c, int id, double value) {
    c.values[id].exchange(value);
    c.paramsChanged.exchange(true);
}

void coreSetModulation(Core& c, int id, double amount) {
    c.mods[id].exchange(amount);
    c.paramsChanged.exchange(true);
}

void coreSetOffline(Core& c, bool offline) { c.offline.store(offline); }

void coreLendPool(Core& c, tarnel::TaskPool* pool) { c.renderPool = pool; }

void coreRequestReset(Core& c) { c.resetRequest.exchange(true); }

double coreValue(const Core& c, int id) {
    const double v = c.values[id].load(), m = c.mods[id].load();
    return m == 0 ? v : clampToRow(id, v + m);
}

void coreStop(Core& c) {
    c.supply.reset();  // stops and joins the worker
    c.engine.reset();
}

namespace {

// The values a plate is designed from: the plate's own with their modulation, and the
// brightness as set (a modulated brightness is heard at once as a tilt of the wet output).
void plateInputs(const Core& c, double v[ALL_PARAMS]) {
    for (int id = 0; id < ALL_PARAMS; ++id) v[id] = PD[id].shapesResponse ? coreValue(c, id) : 0.0;
    v[P_BRIGHTNESS] = c.values[P_BRIGHTNESS].load();
}

}  // namespace

tarnel::Plate corePlate(const Core& c) {
    double v[ALL_PARAMS];
    plateInputs(c, v);
    return designedPlate(v);
}

void coreRequestResponse(Core& c) {
    if (c.supply) c.supply->changed(true);
}

bool coreActivate(Core& c, double sampleRate, uint32_t maxFrames) {
    if (!tarnel::Reverb::usableRate(sampleRate)) return false;  // nothing changed
    coreStop(c);
    c.sampleRate = sampleRate;
    const double decay = coreValue(c, P_DECAY);
    const tarnel::Plate plate = corePlate(c);
    try {
        // Stored before it is filled, so that a failure half-way is freed by coreStop.
        c.engine = std::make_unique<tarnel::Reverb>();
        // The response from the process's response cache; a missing one is synthesised
        // here, spread over the machine's cores.
        c.engine->configureAndSynthesise(sampleRate, decay, tarnel::machineThreads(), plate);
        // The worker reads what the values ask for itself: they are atomics.
        c.supply = std::make_unique<tarnel::ResponseSupply>(
            c.settlePolicy, [&c] { return tarnel::ResponseKey{coreValue(c, P_DECAY), corePlate(c)}; }, *c.supplyClock);
        c.supply->start(c.engine->rate, sampleRate, {decay, plate});
        c.currentDecay.exchange(decay);
        c.settingPlate = plate;
        std::fill(c.designedFrom, c.designedFrom + ALL_PARAMS, NAN);
        c.streamPos = c.cycleOrigin = 0;
        c.atOrigin = false;
        c.gridLoud = false;
        for (std::vector<float>* v : {&c.inL, &c.inR, &c.outL, &c.outR}) v->assign(size_t(maxFrames) + 16, 0.0f);
    } catch (...) {
        coreStop(c);
        return false;
    }
    c.resetRequest.exchange(true);
    c.active.exchange(true);
    return true;
}

namespace {

// The decay a plate really has at 500 Hz for a decay setting: the setting itself unless
// the plate's own losses make it shorter.
double heard(const tarnel::Plate& plate, double decay) { return tarnel::loss::plateDecays(plate, decay).t500; }

}  // namespace

double coreMeterDecay(const Core& c) {
    return c.active.load() ? c.currentDecay.load() : heard(corePlate(c), coreValue(c, P_DECAY));
}

bool coreDamperLit(const Core& c) { return c.active.load() && c.damperMoving.load(); }

namespace {

using Clock = std::chrono::steady_clock;

tarnel::Setting snapshot(const Core& c) {
    const double predelay = coreValue(c, P_PREDELAY);
    const double tilt = (coreValue(c, P_BRIGHTNESS) - c.values[P_BRIGHTNESS].load()) * TILT_DB_PER_PERCENT;
    return {(coreValue(c, P_DECAY) - 1.0) / 2.8, coreValue(c, P_MIX) / 100,    (coreValue(c, P_OUTPUT) + 24) / 48,
            predelay > 0 ? std::sqrt(predelay / 200) : 0.0, coreValue(c, P_BASS), tilt};
}

// The decay heard now: while a new response fades in, the way between the two decays.
double shownDecay(const tarnel::Reverb& e) {
    const double active = heard(e.sw.heard.plate, e.sw.heard.decay);
    if (!e.sw.fading()) return active;
    return active + (double(e.sw.fadePos) / double(e.sw.fadeLen)) * (heard(e.sw.incoming.plate, e.sw.incoming.decay) - active);
}

// Takes a finished set from the worker into the engine's pending slot: an exchange of
// handles, so the worker gets back whatever the slot held and releases it on its own
// thread. A set made for another rate is left with the worker, which drops it.
void takeWorkerResult(tarnel::ResponseSupply& s, tarnel::Reverb& e) {
    tarnel::ResponseKey made;
    if (s.tryTake(e.sw.pendingSet, made, [&e](const tarnel::IRSet& set) { return e.fits(set); }))
        e.markPending(made);
}

// Offline, a decay change reaches the engine's pending slot within the block that brings
// it: its response is taken from the process's cache or synthesised here, on every core.
// From there the switch runs in audio time (the crossfade starts at a cycle end), so the
// render is the same however fast it runs. The supply's settle rule, counted in samples,
// says when a moving value is answered; over a silent history nothing waits.
void settleOffline(Core& c, tarnel::Reverb& e, tarnel::ResponseSupply& s) {
    const tarnel::ResponseKey wanted{coreValue(c, P_DECAY), c.settingPlate};
    const tarnel::ResponseKey make{tarnel::Reverb::plateDecay(wanted.decay), c.settingPlate};
    tarnel::SynthesisControl how;
    how.threads = tarnel::machineThreads();
    how.pool = c.renderPool;
    if (s.settleOffline(c.streamPos, wanted, make, e.sw.destination(), e.historySilent, how,
                        e.sw.pendingSet))
        e.markPending(make);
}

float peak(const float* a, const float* b, uint32_t n) {
    float m = 0;
    for (uint32_t i = 0; i < n; ++i) m = std::max({m, std::fabs(a[i]), std::fabs(b[i])});
    return m;
}

// A new snapshot of the values; the worker is told when the decay or the plate moved.
void takeValues(Core& c, tarnel::ResponseSupply& s) {
    c.setting = snapshot(c);
    c.quietSamples = 0;
    double v[ALL_PARAMS];
    plateInputs(c, v);
    if (std::equal(v, v + ALL_PARAMS, c.designedFrom)) return;  // mix, output, ... alone
    std::copy(v, v + ALL_PARAMS, c.designedFrom);
    c.settingPlate = designedPlate(v);
    s.changed(false);  // the worker reads the values at its next look
}

void publishDamper(Core& c, const tarnel::Reverb& e, const tarnel::ResponseSupply& s) {
    c.damperMoving.store(e.busy() || s.busy() ||
                         !tarnel::sameResponse({coreValue(c, P_DECAY), c.settingPlate}, e.sw.heard));
}

bool loud(float v) { return std::fabs(v) >= INPUT_SOUNDS; }

// A reset asked for: a fresh snapshot, a cleared history, the engine running.
void takeReset(Core& c, tarnel::Reverb& e) {
    c.setting = snapshot(c);
    e.clearHistory();
    c.quietSamples = 0;
    c.idle.store(false);
}

// The worker's finished response into the engine's pending slot; offline, the response
// the values ask for, settled now.
void takeResponse(Core& c, tarnel::Reverb& e, tarnel::ResponseSupply& s) {
    const bool offline = c.offline.load();
    s.setOffline(offline);
    if (offline)
        settleOffline(c, e, s);
    else
        takeWorkerResult(s, e);
}

}  // namespace

bool coreRun(Core& c, uint32_t n, bool stereoIn) {
    tarnel::Reverb& e = *c.engine;
    tarnel::ResponseSupply& w = *c.supply;

    if (c.paramsChanged.exchange(false)) takeValues(c, w);
    if (c.resetRequest.exchange(false)) takeReset(c, e);
    takeResponse(c, e, w);
    c.streamPos += n;
    // Nothing is sounding yet (or any more): a new response is heard at once.
    e.installPendingWhileSilent();
    publishDamper(c, e, w);

    const float peakIn = peak(c.inL.data(), stereoIn ? c.inR.data() : c.inL.data(), n);
    if (c.idle.load() && (peakIn >= INPUT_SOUNDS || e.busy())) {
        c.idle.store(false);
        c.quietSamples = 0;
    }
    if (c.idle.load()) {
        c.currentDecay.store(shownDecay(e));
        return false;
    }

    const auto t0 = Clock::now();
    e.process(c.inL.data(), stereoIn ? c.inR.data() : nullptr, c.outL.data(), c.outR.data(), int(n), c.setting);
    const double elapsed = std::chrono::duration<double>(Clock::now() - t0).count();
    c.cpuLoad.store(0.9 * c.cpuLoad.load() + 0.1 * (elapsed / (n / c.sampleRate)));
    c.currentDecay.store(shownDecay(e));

    const double peakOut = peak(c.outL.data(), c.outR.data(), n);
    if (peakIn < INPUT_SOUNDS && peakOut < OUTPUT_QUIET && !e.busy())
        c.quietSamples += n;
    else
        c.quietSamples = 0;
    if (c.quietSamples >= int64_t(2 * c.sampleRate) && !c.idle.load()) {
        c.idle.store(true);
        c.cpuLoad.exchange(0);
        e.clearHistory();
    }
    return true;
}

namespace {

// Host samples per engine block: the grid an anchored core decides on.
int64_t gridOf(const tarnel::Reverb& e) { return int64_t(tarnel::SHORT_BLOCK) * e.factor; }

// What an anchored core decides at an engine block's end or at a change's sample: the
// response to take from the worker (offline: to settle now), and the switch to start.
void decide(Core& c, tarnel::Reverb& e, tarnel::ResponseSupply& w) {
    takeResponse(c, e, w);
    e.takePending();
    publishDamper(c, e, w);
}

// An engine block has ended: the figures for it, and after two seconds of quiet blocks
// (input, output, no switch under way), parking.
void engineBlockEnded(Core& c, tarnel::Reverb& e) {
    const int64_t grid = gridOf(e);
    c.currentDecay.store(shownDecay(e));
    if (!c.idle.load()) {
        c.quietSamples = c.gridLoud || e.busy() ? 0 : c.quietSamples + grid;
        if (c.quietSamples >= int64_t(2 * c.sampleRate)) {
            c.idle.store(true);
            c.cpuLoad.exchange(0);
            e.clearHistory();
        }
    }
    c.gridLoud = false;
}

// The first sound over a silent history starts the engine's cycles: nothing is sounding,
// so they may start anywhere, and starting them at the audio's own first sample makes
// a render independent of where the host's transport stood before (hosts run their
// plug-ins while stopped) and of where the engine parked. What is decided at a block's
// end is decided here.
void startCycles(Core& c, tarnel::Reverb& e, tarnel::ResponseSupply& w) {
    c.cycleOrigin = c.streamPos;
    e.finishSwitchWhileSilent();
    e.clearHistory();
    e.takePending();
    c.quietSamples = 0;
    c.gridLoud = false;
    decide(c, e, w);
    c.atOrigin = true;
}

bool sounds(float l, float r) { return l != 0 || r != 0; }

}  // namespace

void coreBlockTime(Core& c, double seconds, uint32_t n) {
    if (c.idle.load() || n == 0) return;
    c.cpuLoad.store(0.9 * c.cpuLoad.load() + 0.1 * (seconds / (n / c.sampleRate)));
}

void coreRunPiece(Core& c, uint32_t offset, uint32_t m, bool stereoIn) {
    tarnel::Reverb& e = *c.engine;
    tarnel::ResponseSupply& w = *c.supply;
    bool changed = false;
    if (c.paramsChanged.exchange(false)) {
        takeValues(c, w);
        changed = true;
    }
    if (c.resetRequest.exchange(false)) {
        takeReset(c, e);
        changed = true;
    }
    const int64_t grid = gridOf(e);
    if (changed && (c.streamPos - c.cycleOrigin) % grid != 0) decide(c, e, w);

    const float* inL = c.inL.data() + offset;
    const float* inR = (stereoIn ? c.inR.data() : c.inL.data()) + offset;
    float* outL = c.outL.data() + offset;
    float* outR = c.outR.data() + offset;
    for (uint32_t i = 0; i < m;) {
        const int64_t into = (c.streamPos - c.cycleOrigin) % grid;
        if (into == 0 && !c.atOrigin) {
            if (c.streamPos > c.cycleOrigin) engineBlockEnded(c, e);
            decide(c, e, w);
        }
        c.atOrigin = false;
        uint32_t len = uint32_t(std::min<int64_t>(m - i, grid - into));
        if (c.idle.load()) {
            // Parked: silence up to the first sound, where the cycles start again.
            uint32_t k = 0;
            while (k < len && !loud(inL[i + k]) && !loud(inR[i + k])) ++k;
            std::fill(outL + i, outL + i + k, 0.0f);
            std::fill(outR + i, outR + i + k, 0.0f);
            c.streamPos += k;
            i += k;
            if (k == len) continue;
            c.idle.store(false);
            startCycles(c, e, w);
            continue;
        }
        if (e.historySilent) {
            // Silence runs as it is; the first sound starts the cycles.
            uint32_t k = 0;
            while (k < len && !sounds(inL[i + k], inR[i + k])) ++k;
            if (k == 0 && c.streamPos != c.cycleOrigin) {
                startCycles(c, e, w);
                continue;
            }
            len = k == 0 ? len : k;
        }
        e.process(inL + i, stereoIn ? inR + i : nullptr, outL + i, outR + i, int(len), c.setting, false);
        if (!c.gridLoud)
            c.gridLoud = peak(inL + i, inR + i, len) >= INPUT_SOUNDS || peak(outL + i, outR + i, len) >= float(OUTPUT_QUIET);
        c.streamPos += len;
        i += len;
    }
}
