#pragma once

// The instance as every plug-in format shares it: parameter values, the engine and its
// response supply, idle parking and the figures the editor shows. A format is a thin
// adapter: it moves values, events and audio in and out through this class's calls, each
// tagged with the thread that may make it.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "param_table.h"
#include "parallel.h"
#include "response_supply.h"
#include "reverb.h"
#include "setting.h"

namespace tarnel {

// The events of one host block, as the adapter's format has them: the instance asks for
// their times and has each applied where the edition's timing places it.
class BlockEvents {
public:
    virtual ~BlockEvents() = default;
    virtual uint32_t count() const = 0;
    // The sample the event is meant for (an adapter may answer anything: the instance
    // holds it within the block and after the previous one).
    virtual uint32_t time(uint32_t index) const = 0;
    // Makes the event take effect (a value, a modulation) through the instance's setters.
    virtual void apply(uint32_t index) = 0;
};

class Instance {
public:
    // Where a block's events take effect, and where the audio thread's own decisions
    // (taking a new response, parking) fall: the edition's policy.
    enum class Timing {
        // Every event at the block's start; decisions at the host's block bounds, the
        // engine's cycles running from activation (Tarnel 9).
        AtBlockStart,
        // Each event at its sample; decisions on the engine's 256-sample grid or at a
        // change's sample, the cycles starting with the first sound over a silent
        // history: a render depends on the audio and its timed changes alone (Studio, LV2).
        AtTheirSample,
    };
    struct Policy {
        Timing timing = Timing::AtBlockStart;
        SettleRule::Policy settling = SettleRule::Policy::RestartEachChange;
        // A response shorter than the engine's is heard as itself (an edition whose plates
        // ring for different lengths); otherwise a response of another length is dropped.
        bool shorterResponses = false;
        // The tone stage and the pre-delay in note values (up to 2 s) are heard.
        bool toneStage = false;
    };
    // What the editor and the LV2 output ports show.
    struct Figures {
        double cpuLoad;     // share of one core the last blocks took (0 while parked)
        bool idle;          // parked on silence
        double meterDecay;  // the decay the plate has now while active, the setting's otherwise
        bool damperLit;     // a new response is on its way
    };

    Instance();  // Tarnel 9's policy
    explicit Instance(Policy policy);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // --- [main-thread]
    // Builds the engine and starts the supply for a rate and a largest block, with the
    // decay and plate held now. False (and nothing changed) for a rate the engine cannot
    // size; false (and inactive) when it cannot be built.
    bool activate(double sampleRate, uint32_t maxFrames);
    // Marks the instance inactive, then stops the worker and drops the engine.
    void deactivate();
    // Stops the worker and drops the engine (`stopAll`'s work), leaving `active` alone.
    void stop();
    // Hands the decay and plate the values describe to the worker (when active) and wakes
    // it: a change made outside the process calls starts its response at once.
    void requestResponse();
    // Threads the host lends to the syntheses a render makes inside the process call
    // (null: our own). Lent before activation.
    void lendPool(TaskPool* pool);
    // The clock the worker settles by (tests bring their own). Before activation.
    void useClock(SupplyClock& clock);
    // The rate a host announced before activating (LV2 gives it at instantiation).
    void setRate(double sampleRate);

    // --- [any thread]
    // Stores a parameter value (held in range by the caller); the engine takes it at its
    // next block or piece.
    void setValue(int id, double value);
    // [audio-thread & main-thread] Stores the host's modulation of a value (an offset).
    void setModulation(int id, double amount);
    // The host renders without a real-time deadline (an export, freewheeling), or no
    // longer: a decay change is then settled in audio time.
    void setOffline(bool offline);
    // The signal history is to be cleared before the next block.
    void requestReset();
    // Every value changed: the next block takes a fresh snapshot of all of them.
    void valuesReplaced();
    // The parameter's own value.
    double value(int id) const { return values[id].load(); }
    // The value as the engine follows it: the parameter with its modulation, in range.
    double heardValue(int id) const;
    // The plate the parameter values describe now.
    Plate plate() const;
    // The response the values ask for on a plate: the decay the plate really gives at the
    // decay setting (a setting past what the plate's own losses allow asks for the same
    // response as any other past it).
    ResponseKey wantedResponse(const Plate& p) const;
    bool isActive() const { return active.load(); }
    double rate() const { return sampleRate; }
    Figures figures() const;
    // The length (s) of the response heard now (and of one coming in, the longer of the
    // two): the plug-in's tail past the pre-delay. 8 before the first activation.
    double responseSeconds() const { return tailSeconds.load(); }
    // Whether that length changed since the last call.
    bool takeTailMove() { return tailMoved.exchange(false); }
    // [audio-thread] The host's tempo (beats per minute; NaN or 0: none given in this block,
    // the last one given stays), for the pre-delay in note values.
    void setTempo(double bpm);
    // The pre-delay heard (s): the note value at the host's tempo, or the milliseconds.
    double preDelaySeconds() const;
    // The decay the editor's needle starts from.
    double shownDecay() const { return currentDecay.load(); }

    // --- [audio-thread]
    // True when the engine runs: active, with an engine and a supply.
    bool runs() const { return active.load() && engine && supply; }
    // Grows the scratch buffers for a host that exceeds the block size it announced
    // (allocates: only then). May throw when memory is exhausted.
    void fitBlock(uint32_t frames);
    // The block's input, written by the adapter (channel 0 or 1) before process, and the
    // output process leaves, both `frames` long.
    float* input(int channel) { return channel == 0 ? inL.data() : inR.data(); }
    const float* output(int channel) const { return channel == 0 ? outL.data() : outR.data(); }
    // The largest block the scratch buffers hold.
    uint32_t blockCapacity() const { return uint32_t(inL.size()) - SCRATCH_MARGIN; }
    // One host block of n frames (n > 0, within blockCapacity) from the input through the
    // engine into the output, its events taking effect as the edition's timing places them.
    // inR is read only when stereoIn. False when the plate is parked and the output was
    // left unwritten (the adapter writes silence). Offline, a decay change may make this
    // call synthesise a response before it returns.
    bool process(uint32_t n, bool stereoIn, BlockEvents* events);

    // --- [tests and benchmarks] What they look at inside.
    Reverb* engineForTests() const { return engine.get(); }
    ResponseSupply* supplyForTests() const { return supply.get(); }
    int64_t quietSamplesForTests() const { return quietSamples; }
    bool valuesPendingForTests() const { return paramsChanged.load(); }

private:
    static constexpr uint32_t SCRATCH_MARGIN = 16;

    // The block by the edition's timing (process() then publishes the response's length).
    bool runBlock(uint32_t n, bool stereoIn, BlockEvents* events);
    // AtBlockStart: the block whole, its decisions at its start and end.
    bool runHostBlock(uint32_t n, bool stereoIn);
    // AtTheirSample: m frames of the scratch from `offset`, one piece of a host block cut
    // at its events' samples.
    void runPiece(uint32_t offset, uint32_t m, bool stereoIn);
    void blockTook(double seconds, uint32_t n);
    // The decay heard now (the meter's): while a new response fades in, the way between.
    double decayHeardNow(const Reverb& e);
    // The four scratch buffers for blocks of up to `frames`, silent (allocates).
    void sizeScratch(uint32_t frames);

    Setting snapshot() const;
    void plateInputs(double v[ALL_PARAMS]) const;
    void takeValues();
    void takeReset();
    void takeResponse();
    void settleOffline();
    void publishDamper();
    void decide();
    void engineBlockEnded();
    void startCycles();
    void park();
    int64_t grid() const;

    // --- Set up on the main thread (creation and activation), read by every thread after.
    const Policy policy;
    // [main-thread] The host's rate from activation on.
    double sampleRate = 48000;
    // [main-thread] The clock the worker settles by.
    SupplyClock* supplyClock = &SupplyClock::wall();
    // [main-thread] Threads the host lends to a render's syntheses (null: our own).
    TaskPool* renderPool = nullptr;
    // [main-thread] Made at activation, dropped at deactivation: the engine (run by the
    // audio thread in between) and where its new responses come from (the decay worker,
    // and offline settling).
    std::unique_ptr<Reverb> engine;
    std::unique_ptr<ResponseSupply> supply;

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
    // [any thread] The host renders without a real-time deadline. Read at every block.
    std::atomic<bool> offline{false};
    // [audio-thread] written (activation sets where they start), [any thread] read: the
    // figures the editor shows.
    std::atomic<double> cpuLoad{0};
    std::atomic<bool> idle{false};
    std::atomic<double> currentDecay{2.0};
    std::atomic<bool> damperMoving{false};
    // [audio-thread] written, [any thread] read: the length (s) of the response heard and
    // of the one coming in, the longer; and whether it changed since the adapter last asked.
    std::atomic<double> tailSeconds{8.0};
    std::atomic<bool> tailMoved{false};
    // [audio-thread] written, [any thread] read: the host's tempo (NaN: none).
    std::atomic<double> tempo{NAN};

    // --- The audio thread's own.
    std::vector<float> inL, inR;    // scratch: the block's input
    std::vector<float> outL, outR;  // scratch: the engine's output
    int64_t quietSamples = 0;       // quiet samples in a row, towards parking
    // The snapshot before the first block: the defaults, the decay's 2 s rounded as 0.357.
    Setting setting{0.357, 0.3, 0.5, 0, 0};
    Plate settingPlate;  // the plate the values described at the last snapshot
    ResponseKey settingWanted;  // the response they asked for then (wantedResponse)
    // The decay a made response is heard at, worked out once per response (a designed
    // plate's losses take a microsecond or so): for the heard and the incoming set.
    struct HeardMemo {
        ResponseKey key{-1, {}};
        double heard = 0;
        double of(const ResponseKey& k);
    };
    HeardMemo heardNow, heardIncoming;
    // The decay and the plate's values settingPlate was designed from (NaN: none yet); a
    // snapshot designs the plate again only when they moved.
    double designedFrom[ALL_PARAMS];
    // AtTheirSample keeps the instance in step with the stream (see runPiece).
    int64_t streamPos = 0;    // host samples since activation
    int64_t cycleOrigin = 0;  // where the engine's cycles started (the first sound)
    bool atOrigin = false;    // the cycles have just started; decided already
    bool gridLoud = false;    // sound in the engine block under way
};

}  // namespace tarnel
