#include "instance.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "loss.h"
#include "note_values.h"
#include "parallel.h"
#include "plate_design.h"
#include "response_cache.h"
#include "response_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

// What counts as sound, in one place. An input sample of at least INPUT_SOUNDS or a wet
// output not below OUTPUT_QUIET keeps the engine from parking; two seconds with neither
// park it. A history is silent only while every sample into it was exactly zero: the
// first sample that is not starts the engine's cycles (AtTheirSample).
constexpr float INPUT_SOUNDS = 1e-6f;
constexpr double OUTPUT_QUIET = 3e-5;
bool loud(float v) { return std::fabs(v) >= INPUT_SOUNDS; }
bool notZero(float l, float r) { return l != 0 || r != 0; }

// A modulated brightness tilts the wet output's highs by this much per percent.
constexpr double TILT_DB_PER_PERCENT = 0.12;

float peak(const float* a, const float* b, uint32_t n) {
    float m = 0;
    for (uint32_t i = 0; i < n; ++i) m = std::max({m, std::fabs(a[i]), std::fabs(b[i])});
    return m;
}

}  // namespace

namespace tarnel {

Instance::Instance() : Instance(Policy{}) {}

Instance::Instance(Policy p) : policy(p) {
    for (int id = 0; id < ALL_PARAMS; ++id) {
        values[id].store(PD[id].def);
        mods[id].store(0);
        designedFrom[id] = NAN;
    }
}

Instance::~Instance() { stop(); }

// --- Main thread

void Instance::lendPool(TaskPool* pool) { renderPool = pool; }

void Instance::useClock(SupplyClock& clock) { supplyClock = &clock; }

void Instance::setRate(double rate) { sampleRate = rate; }

void Instance::stop() {
    supply.reset();  // stops and joins the worker
    engine.reset();
}

void Instance::deactivate() {
    active.exchange(false);
    stop();
}

void Instance::requestResponse() {
    if (supply) supply->changed(true);
}

bool Instance::activate(double rate, uint32_t maxFrames) {
    if (!Reverb::usableRate(rate)) return false;  // nothing changed
    stop();
    sampleRate = rate;
    const Plate now = plate();
    const double decay = wantedResponse(now).decay;
    try {
        // Stored before it is filled, so that a failure half-way is freed by stop().
        engine = std::make_unique<Reverb>();
        // The response from the process's response cache; a missing one is synthesised
        // here, spread over the machine's cores.
        engine->configureAndSynthesise(rate, decay, machineThreads(), now,
                                       policy.shorterResponses ? response::MAX_SECONDS : response::CLASSIC_SECONDS,
                                       policy.toneStage ? notes::MAX_SECONDS + 0.05 : 0.25);
        // The worker reads what the values ask for itself: they are atomics.
        supply = std::make_unique<ResponseSupply>(
            policy.settling, [this] { return wantedResponse(plate()); }, *supplyClock);
        supply->start(engine->rate, rate, {decay, now});
        currentDecay.exchange(decay);
        tailSeconds.exchange(engine->responseSeconds());
        settingPlate = now;
        settingWanted = wantedResponse(now);
        std::fill(designedFrom, designedFrom + ALL_PARAMS, NAN);
        streamPos = cycleOrigin = 0;
        atOrigin = false;
        gridLoud = false;
        sizeScratch(maxFrames);
    } catch (...) {
        stop();
        return false;
    }
    resetRequest.exchange(true);
    active.exchange(true);
    return true;
}

// --- Any thread

void Instance::setValue(int id, double value) {
    values[id].exchange(value);
    paramsChanged.exchange(true);
}

void Instance::setModulation(int id, double amount) {
    mods[id].exchange(amount);
    paramsChanged.exchange(true);
}

void Instance::setOffline(bool on) { offline.store(on); }

void Instance::requestReset() { resetRequest.exchange(true); }

void Instance::valuesReplaced() { paramsChanged.exchange(true); }

double Instance::heardValue(int id) const {
    const double v = values[id].load(), m = mods[id].load();
    return m == 0 ? v : clampToRow(id, v + m);
}

// The values a plate is designed from: the plate's own with their modulation, and the
// brightness as set (a modulated brightness is heard at once as a tilt of the wet output).
void Instance::plateInputs(double v[ALL_PARAMS]) const {
    for (int id = 0; id < ALL_PARAMS; ++id) v[id] = PD[id].shapesResponse ? heardValue(id) : 0.0;
    v[P_BRIGHTNESS] = values[P_BRIGHTNESS].load();
}

ResponseKey Instance::wantedResponse(const Plate& p) const {
    const double setting = heardValue(P_DECAY), heard = response::heardDecay(p, setting);
    // A plate whose own decay lies below the engine's shortest is made at the shortest,
    // as every response is: the key then names the response the engine holds.
    return {heard < setting ? std::max(heard, Reverb::plateDecay(0)) : heard, p};
}

double Instance::HeardMemo::of(const ResponseKey& k) {
    if (k.decay != key.decay || !samePlate(k.plate, key.plate)) {
        key = k;
        heard = response::heardDecay(k.plate, k.decay);
    }
    return heard;
}

// The decay heard now: while a new response fades in, the way between the two decays.
double Instance::decayHeardNow(const Reverb& e) {
    const double active = heardNow.of(e.sw.heard);
    if (!e.sw.fading()) return active;
    return active + (double(e.sw.fadePos) / double(e.sw.fadeLen)) * (heardIncoming.of(e.sw.incoming) - active);
}

Plate Instance::plate() const {
    double v[ALL_PARAMS];
    plateInputs(v);
    return designedPlate(v);
}

Instance::Figures Instance::figures() const {
    const bool on = active.load();
    return {cpuLoad.load(), idle.load(), on ? currentDecay.load() : wantedResponse(plate()).decay,
            on && damperMoving.load()};
}

// --- Audio thread: what both timings share

void Instance::sizeScratch(uint32_t frames) {
    for (std::vector<float>* v : {&inL, &inR, &outL, &outR}) v->assign(size_t(frames) + SCRATCH_MARGIN, 0.0f);
}

void Instance::fitBlock(uint32_t frames) {
    if (inL.size() < size_t(frames) + SCRATCH_MARGIN) sizeScratch(frames);
}

Setting Instance::snapshot() const {
    const double predelay = heardValue(P_PREDELAY);
    const double tilt = (heardValue(P_BRIGHTNESS) - values[P_BRIGHTNESS].load()) * TILT_DB_PER_PERCENT;
    Setting s{(heardValue(P_DECAY) - 1.0) / 2.8, heardValue(P_MIX) / 100,   (heardValue(P_OUTPUT) + 24) / 48,
              predelay > 0 ? std::sqrt(predelay / 200) : 0.0, heardValue(P_BASS), tilt};
    if (policy.toneStage) {
        s.tone = {heardValue(P_LOW_CUT), heardValue(P_HIGH_CUT),       heardValue(P_STEREO_WIDTH),
                  heardValue(P_DUCK),    heardValue(P_DUCK_THRESHOLD), heardValue(P_DUCK_RELEASE)};
        s.preDelaySeconds = notes::seconds(heardValue(P_PREDELAY_SYNC), tempo.load());
    }
    return s;
}

void Instance::setTempo(double bpm) {
    // A block without a tempo keeps the last one a host gave (some give none with their
    // first block or while stopped).
    if (!policy.toneStage || !(bpm > 0 && bpm < 1e6) || bpm == tempo.load()) return;
    tempo.store(bpm);
    paramsChanged.store(true);  // a synced pre-delay follows
}

double Instance::preDelaySeconds() const {
    const double synced = policy.toneStage ? notes::seconds(heardValue(P_PREDELAY_SYNC), tempo.load()) : -1;
    return synced >= 0 ? synced : heardValue(P_PREDELAY) * 0.001;
}

// A new snapshot of the values; the worker is told when the decay or the plate moved.
void Instance::takeValues() {
    setting = snapshot();
    quietSamples = 0;
    double v[ALL_PARAMS];
    plateInputs(v);
    if (std::equal(v, v + ALL_PARAMS, designedFrom)) return;  // mix, output, ... alone
    std::copy(v, v + ALL_PARAMS, designedFrom);
    settingPlate = designedPlate(v);
    settingWanted = wantedResponse(settingPlate);
    supply->changed(false);  // the worker reads the values at its next look
}

// A reset asked for: a fresh snapshot, a cleared history, the engine running.
void Instance::takeReset() {
    setting = snapshot();
    engine->clearHistory();
    quietSamples = 0;
    idle.store(false);
}

// Offline, a decay change reaches the engine's pending slot within the block that brings
// it: its response is taken from the process's cache or synthesised here, on every core.
// From there the switch runs in audio time (the crossfade starts at a cycle end), so the
// render is the same however fast it runs. The supply's settle rule, counted in samples,
// says when a moving value is answered; over a silent history nothing waits.
void Instance::settleOffline() {
    Reverb& e = *engine;
    const ResponseKey& wanted = settingWanted;
    const ResponseKey make{Reverb::plateDecay(wanted.decay), settingPlate};
    SynthesisControl how;
    how.threads = machineThreads();
    how.pool = renderPool;
    if (supply->settleOffline(streamPos, wanted, make, e.sw.destination(), e.historySilent, how, e.sw.pendingSet))
        e.markPending(make);
}

// The worker's finished response into the engine's pending slot (an exchange of handles:
// the worker gets back whatever the slot held and releases it on its own thread; a set
// made for another rate stays with the worker, which drops it); offline, the response the
// values ask for, settled now.
void Instance::takeResponse() {
    const bool now = offline.load();
    supply->setOffline(now);
    if (now) {
        settleOffline();
        return;
    }
    Reverb& e = *engine;
    ResponseKey made;
    const bool shorter = policy.shorterResponses;
    if (supply->tryTake(e.sw.pendingSet, made,
                        [&e, shorter](const IRSet& set) { return shorter ? e.holds(set) : e.fits(set); }))
        e.markPending(made);
}

void Instance::publishDamper() {
    damperMoving.store(engine->busy() || supply->busy() ||
                       !sameResponse(settingWanted, engine->sw.heard));
}

// Parks the engine: nothing sounds any more, so it costs nothing until the next sound.
void Instance::park() {
    idle.store(true);
    cpuLoad.exchange(0);
    engine->clearHistory();
}

void Instance::blockTook(double seconds, uint32_t n) {
    cpuLoad.store(0.9 * cpuLoad.load() + 0.1 * (seconds / (n / sampleRate)));
}

// --- The run loop

bool Instance::process(uint32_t n, bool stereoIn, BlockEvents* events) {
    const bool played = runBlock(n, stereoIn, events);
    const double tail = engine->responseSeconds();
    if (tail != tailSeconds.load()) {
        tailSeconds.store(tail);
        tailMoved.store(true);
    }
    return played;
}

bool Instance::runBlock(uint32_t n, bool stereoIn, BlockEvents* events) {
    const uint32_t count = events ? events->count() : 0;
    if (policy.timing == Timing::AtBlockStart) {
        for (uint32_t i = 0; i < count; ++i) events->apply(i);
        return runHostBlock(n, stereoIn);
    }
    // The block in pieces between its events' samples; an event out of order or past the
    // block takes effect where the block has got to.
    const auto t0 = Clock::now();
    uint32_t pos = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = std::min(std::max(events->time(i), pos), n);
        if (at > pos) {
            runPiece(pos, at - pos, stereoIn);
            pos = at;
        }
        events->apply(i);
    }
    if (pos < n) runPiece(pos, n - pos, stereoIn);
    if (!idle.load()) blockTook(std::chrono::duration<double>(Clock::now() - t0).count(), n);
    return true;
}

// --- AtBlockStart: decisions at the host's block bounds

bool Instance::runHostBlock(uint32_t n, bool stereoIn) {
    Reverb& e = *engine;
    if (paramsChanged.exchange(false)) takeValues();
    if (resetRequest.exchange(false)) takeReset();
    takeResponse();
    streamPos += n;
    // Nothing is sounding yet (or any more): a new response is heard at once.
    e.installPendingWhileSilent();
    publishDamper();

    const float peakIn = peak(inL.data(), stereoIn ? inR.data() : inL.data(), n);
    if (idle.load() && (peakIn >= INPUT_SOUNDS || e.busy())) {
        idle.store(false);
        quietSamples = 0;
    }
    if (idle.load()) {
        currentDecay.store(decayHeardNow(e));
        return false;
    }

    const auto t0 = Clock::now();
    e.process(inL.data(), stereoIn ? inR.data() : nullptr, outL.data(), outR.data(), int(n), setting);
    blockTook(std::chrono::duration<double>(Clock::now() - t0).count(), n);
    currentDecay.store(decayHeardNow(e));

    const double peakOut = peak(outL.data(), outR.data(), n);
    if (peakIn < INPUT_SOUNDS && peakOut < OUTPUT_QUIET && !e.busy())
        quietSamples += n;
    else
        quietSamples = 0;
    if (quietSamples >= int64_t(2 * sampleRate) && !idle.load()) park();
    return true;
}

// --- AtTheirSample: decisions on the engine's grid

// Host samples per engine block: the grid the decisions fall on.
int64_t Instance::grid() const { return int64_t(SHORT_BLOCK) * engine->factor; }

// What is decided at an engine block's end or at a change's sample: the response to take
// from the worker (offline: to settle now), and the switch to start.
void Instance::decide() {
    takeResponse();
    engine->takePending();
    publishDamper();
}

// An engine block has ended: the figures for it, and after two seconds of quiet blocks
// (input, output, no switch under way), parking.
void Instance::engineBlockEnded() {
    currentDecay.store(decayHeardNow(*engine));
    if (!idle.load()) {
        quietSamples = gridLoud || engine->busy() ? 0 : quietSamples + grid();
        if (quietSamples >= int64_t(2 * sampleRate)) park();
    }
    gridLoud = false;
}

// The first sound over a silent history starts the engine's cycles: nothing is sounding,
// so they may start anywhere, and starting them at the audio's own first sample makes
// a render independent of where the host's transport stood before (hosts run their
// plug-ins while stopped) and of where the engine parked. What is decided at a block's
// end is decided here.
void Instance::startCycles() {
    cycleOrigin = streamPos;
    engine->finishSwitchWhileSilent();
    engine->clearHistory();
    engine->takePending();
    quietSamples = 0;
    gridLoud = false;
    decide();
    atOrigin = true;
}

// Every decision the audio thread makes on its own falls on an engine block's end or on a
// change's sample, never on the host's block bounds: a render depends on the audio and
// its timed changes alone, whatever the blocks and wherever the host's transport stood.
void Instance::runPiece(uint32_t offset, uint32_t m, bool stereoIn) {
    Reverb& e = *engine;
    bool changed = false;
    if (paramsChanged.exchange(false)) {
        takeValues();
        changed = true;
    }
    if (resetRequest.exchange(false)) {
        takeReset();
        changed = true;
    }
    const int64_t g = grid();
    if (changed && (streamPos - cycleOrigin) % g != 0) decide();

    const float* pl = inL.data() + offset;
    const float* pr = (stereoIn ? inR.data() : inL.data()) + offset;
    float* ol = outL.data() + offset;
    float* orr = outR.data() + offset;
    for (uint32_t i = 0; i < m;) {
        const int64_t into = (streamPos - cycleOrigin) % g;
        if (into == 0 && !atOrigin) {
            if (streamPos > cycleOrigin) engineBlockEnded();
            decide();
        }
        atOrigin = false;
        uint32_t len = uint32_t(std::min<int64_t>(m - i, g - into));
        if (idle.load()) {
            // Parked: silence up to the first sound, where the cycles start again.
            uint32_t k = 0;
            while (k < len && !loud(pl[i + k]) && !loud(pr[i + k])) ++k;
            std::fill(ol + i, ol + i + k, 0.0f);
            std::fill(orr + i, orr + i + k, 0.0f);
            streamPos += k;
            i += k;
            if (k == len) continue;
            idle.store(false);
            startCycles();
            continue;
        }
        if (e.historySilent) {
            // Silence runs as it is; the first sample that is not zero starts the cycles.
            uint32_t k = 0;
            while (k < len && !notZero(pl[i + k], pr[i + k])) ++k;
            if (k == 0 && streamPos != cycleOrigin) {
                startCycles();
                continue;
            }
            len = k == 0 ? len : k;
        }
        e.process(pl + i, stereoIn ? pr + i : nullptr, ol + i, orr + i, int(len), setting, false);
        if (!gridLoud)
            gridLoud = peak(pl + i, pr + i, len) >= INPUT_SOUNDS || peak(ol + i, orr + i, len) >= float(OUTPUT_QUIET);
        streamPos += len;
        i += len;
    }
}

}  // namespace tarnel
