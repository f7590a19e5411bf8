#pragma once

#include "engine/ChannelPlan.h"
#include "engine/ConvolverExchange.h"
#include "engine/Correction.h"
#include "engine/CorrectionPlayer.h"
#include "engine/EngineSnapshot.h"
#include "engine/FrequencyResponse.h"
#include "engine/InputHistory.h"
#include "engine/MatchMode.h"
#include "engine/ParameterRules.h"
#include "engine/ResponseLength.h"
#include "engine/Side.h"
#include "engine/SpectrumSmoother.h"
#include "engine/TransformSize.h"
#include "engine/WindowAnalysis.h"
#include "engine/WorkerWake.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <complex>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace Quillmatch
{

// The spectrum engine: its corrections (each with the capture ring fed by
// the audio thread, the target and source spectra, the correction curve and
// the impulse responses), the convolvers that play them, and the one worker
// thread that keeps them all up to date. The engine is its first correction:
// the one Stereo plays, and the first channel's in Mid/Side and Left/Right.
// The channel plan of the Match Mode says which signal each correction hears
// and how the output is coded around their convolution.
//
// Who touches what: the audio thread writes the capture rings and reads the
// flags and the published convolvers, never locking. The worker and the
// message thread share the spectra, the curves and the impulse responses
// under engineLock. Flags and settings are atomics written whole.
class SpectrumController : public Correction
{
public:
    static constexpr int fftSize = Quillmatch::fftSize;
    static constexpr int hopSize = Quillmatch::hopSize;
    static constexpr int scratchSize = InputHistory::maxBlockSize;
    static constexpr int maxLiveFrames = 16;

    // Without the worker thread, the owner drives the engine itself through
    // runTurn(), analyseWindow() and recompute() (tests, the offline matcher).
    explicit SpectrumController (bool startWorkerThread = true);
    ~SpectrumController();

    // Sets stopWorker and joins the worker after its current turn.
    void stopWorkerThread();

    SpectrumController (const SpectrumController&) = delete;
    SpectrumController& operator= (const SpectrumController&) = delete;

    // Re-derives every setting from paramValues, asks for a recompute, drops
    // the live frames and restarts the capture ring.
    void ReapplyAllParams();

    // Any thread, the audio thread's parameter changes included: a
    // parameter's new value and the settings it drives, for every
    // correction. Every change wakes the worker: for a recompute, or because
    // a capture or Live FFT may have begun, whose windows it paces its turns
    // by.
    void applyParameter (int index, float value) noexcept;

    // Message thread, the audio stopped: a new host rate (0 for one no
    // recording has, at which the audio passes through). Every setting is
    // derived again, and
    // windows still waiting stand for the old rate: they are dropped and the
    // capture starts afresh.
    void setHostRate (double rate);

    // Rebuilds the first correction's deltaResponse and deltaValid from its
    // two responses and the settings. Callers hold engineLock.
    void ComputeDeltaResponse();

    // The knobs' values as the curve reads them, at the host rate.
    CurveSettings curveSettings() const noexcept;

    // A minimum-phase impulse response of the first correction's curve,
    // length samples at
    // sampleRate (at most the synthesis size at that rate); empty when there
    // is no curve or the synthesis fails. Callers hold engineLock.
    std::vector<float> ComputeIr (int length, int sampleRate);

    // The one-sided smoothing kernel of a bin: a half raised cosine whose
    // reach grows with log2 of the bin.
    static std::vector<float> getWindow (int bin, float width);

    // The worker's steps, also called directly by tests and the offline
    // matcher. analyseWindow windows the buffer (the analysis window at the
    // host rate, analysisSizeAt samples) in place, transforms it and
    // adds it to the first correction's capturing side(s) of the main input
    // when its level passes the gate; analyseNextWindow analyses the oldest
    // window waiting in a correction's capture ring (then in its second
    // input's) at the level the input had when it completed, and reports
    // whether there was one; recompute rebuilds the curve and both impulse
    // responses of each correction the plan plays, and publishes new
    // convolvers when a live response changed; runTurn is
    // one worker turn (analyse the waiting windows, recompute if asked, serve
    // the audio thread's request for a primed pair) and reports whether a
    // window was analysed.
    void analyseWindow (float* window, float level);
    bool analyseNextWindow();
    bool analyseNextWindow (int correctionIndex);
    void recompute();

    // The curves and responses of a recompute without a convolver to play
    // them: what an engine that never plays (the matcher's) builds.
    void buildResponses();
    bool runTurn();

    // Offline (a host rendering faster than real time): the caller's thread
    // runs turns itself, after one under way on the worker, until nothing
    // waits, so whatever changed is in the audio from the block at which it
    // arrived and two renders of the same session are the same.
    void runTurnsNow();

    // A side's gain and capture flag, which every correction shares (the
    // first correction's spectrum and level gate are its own: response and
    // gateDb).
    std::atomic<float>& gain (Side side) noexcept { return side == Side::source ? gainSource : gainTarget; }
    std::atomic<bool>& capturing (Side side) noexcept { return side == Side::source ? captureSource : captureTarget; }

    // A correction of the engine: 0 is the engine's own (the first), 1 the
    // second channel's (the side's, or the right's) in Mid/Side and
    // Left/Right. Every correction is there whatever the mode; only the
    // plan's are built and played.
    Correction& correction (int index) noexcept { return index == 0 ? *this : secondCorrection; }
    const Correction& correction (int index) const noexcept { return index == 0 ? *this : secondCorrection; }

    // How the corrections are played: one for both channels (Stereo), or
    // one for each channel of the plan. Any thread; takes effect at the next
    // recompute, which crossfades to it.
    std::atomic<MatchMode> matchMode { MatchMode::stereo };

    // Whether a second input (a sidechain) is there to capture from.
    // Message thread: its rings are built the first time it opens, so an
    // instance without one does not carry them, and kept until the engine
    // goes.
    void openSecondInput (bool open);

    // Whether a side captures from the second input rather than from the
    // main one (the processed audio). Any thread; a side set to listen to a
    // second input that is not open captures from the main one.
    void listenToSecondInput (Side side, bool on) noexcept { sidesOnSecondInput[static_cast<size_t> (sideIndex (side))].store (on); }
    bool listensToSecondInput (Side side) const noexcept { return sidesOnSecondInput[static_cast<size_t> (sideIndex (side))].load() && secondInputOpen.load(); }

    // Samples an input still needs before its next window completes (every
    // correction's ring of an input completes its windows together).
    int samplesToNextWindow (bool fromSecondInput, int correctionIndex = 0) const noexcept;

    // The windows Follow's time constant spans at a rate, or 0 with Follow
    // off: a following side averages about that many of its latest windows.
    int followWindowsAt (int sampleRate) const noexcept;

    // Message-thread operations, on every correction's side alike.
    // A capture of one side ends a capture of the other when both listen to
    // the same input; from two inputs, both sides capture at once.
    void setCapture (Side side, bool on);
    void clear (Side side);
    void swapResponses();

    // Replaces one side with a single spectrum of the lower half of a grid
    // (mirrored above; the Nyquist bin keeps its value) standing for
    // sampleRate (0: the host rate, whatever it is), counted as one window,
    // and asks for a recompute. 8192 values stand for the 16384-bin grid,
    // 16384 or 32768 for the finer ones; a count in between is read as the
    // largest of those it holds. Fewer than 8192 values, or any that is not
    // finite, change nothing and report false. A curve (isCurve) stands for a
    // shape without a level. Every correction takes the same: a file holds
    // one spectrum.
    bool loadHalfSpectrum (Side side, const std::vector<float>& values, int sampleRate, bool isCurve = false);
    void refreshDeltaResponse();

    // Message thread (or a worker-less engine's owner), each under the
    // engine's lock: a copy of what a correction's side holds; a side
    // replaced whole (its level gate too, when given), asking for a
    // recompute; and an analysis added to a side, one response for each
    // correction from the first, unless the side was replaced since
    // generation (then nothing changes and it reports false).
    FrequencyResponse sideCopy (Side side, int correctionIndex = 0);
    void replaceSide (Side side, FrequencyResponse replacement, std::optional<float> gate = std::nullopt, int correctionIndex = 0);
    bool addToSide (Side side, const std::vector<const FrequencyResponse*>& added, std::uint32_t generation);

    // The exported response at the chosen IR length and rate, made now (a
    // rate the live response does not stand for), kept as the export and
    // returned; empty when there is no correction.
    std::vector<float> makeExportedIr();

    // A side's generation moves whenever what it holds is replaced (cleared,
    // swapped, loaded, restored, or a live capture of it begins), so work
    // begun on the side before, an analysis of a file into it, knows to
    // drop what it would add. Moved under engineLock.
    std::uint32_t sideGeneration (Side side) const noexcept { return sideGenerations[static_cast<size_t> (sideIndex (side))].load (std::memory_order_acquire); }
    void replacingSide (Side side) noexcept { sideGenerations[static_cast<size_t> (sideIndex (side))].fetch_add (1, std::memory_order_acq_rel); }
    // What the plot and the reports read of a correction, the first's with
    // the second's curve beside it when the plan plays both.
    EngineSnapshot takeSnapshot (int correctionIndex = 0);

    // Audio thread: appends analysis input to a correction's capture ring,
    // where every complete window waits for the worker. A sample that is not
    // finite counts as silence.
    void captureSamples (const float* samples, int numSamples, int correctionIndex = 0) noexcept;

    // Audio thread: the same for the second input, which only the sides
    // listening to it hear, and which the live display never shows (nothing
    // while it has never opened).
    void captureSecondSamples (const float* samples, int numSamples, int correctionIndex = 0) noexcept;

    // Audio thread: the analysis input of a slice of the main input (at most
    // scratchSize samples from start) and of a whole block of the sidechain
    // (heard as a main input of mainChannels would hear it), as the channel
    // plan hears them: the mix Stereo In asks for, or each correction's own
    // signal. Offline each window
    // is analysed as it completes, whatever the block size, so what it
    // changes is heard from that slice on.
    void captureMain (const juce::AudioBuffer<float>& mainInput, int start, int numSamples, bool offline);
    void captureSidechain (const juce::AudioBuffer<float>& sidechain, int mainChannels, bool offline);

    // Any thread, the audio thread's parameter changes included: the window
    // under way in every correction's ring of the main input starts afresh
    // (windows already waiting are kept), so the rings stay in step.
    void restartWindows() noexcept;

    // Any thread but the audio thread: every window waiting or under way, in
    // both inputs of every correction, is dropped and the rings start afresh
    // (a new host rate).
    void restartCapture() noexcept;

    // Any thread: the live history is emptied before anything else reads or
    // appends to it (the audio thread may ask, so nothing is freed here).
    void requestLiveFramesClear() noexcept;

    // Copies the live history (empty when a clear is pending).
    std::vector<std::vector<float>> copyLiveFrames();

    // The live response's length at the host rate now (8192 samples up to
    // 48 kHz, the same duration above).
    int liveIrLength() const noexcept { return liveIrLengthAt (hostSampleRate.load()); }

    std::mutex liveFramesLock;
    std::atomic<int> hostSampleRate { 48000 };
    std::vector<std::vector<float>> liveFrames;
    std::atomic<bool> needsRecompute { false };
    InputHistory inputHistory;
    ConvolverExchange convolvers;
    CorrectionPlayer player { convolvers, inputHistory };
    std::thread workerThread;

    // Any thread, the audio thread's parameter changes included: a worker
    // asleep for want of work takes its next turn at once. requestRecompute
    // asks for a recompute and wakes the worker for it.
    void wakeWorker() noexcept { workerWake.wake(); }
    void requestRecompute() noexcept;

    std::array<std::atomic<float>, numParameters> paramValues {};
    std::atomic<float> smoothing { 0.0f };
    std::atomic<float> lowCutHz { 0.0f };
    std::atomic<float> highCutHz { 0.0f };
    std::atomic<float> amount { 0.0f };
    std::atomic<int> irLength { 0 };
    std::atomic<int> irSampleRate { 0 };
    std::atomic<bool> normalizeOutput { false };
    std::atomic<bool> stereoIn { false };
    std::atomic<bool> captureTarget { false };
    std::atomic<bool> captureSource { false };

    // Bounds of the correction as linear gains, the curve's last step: none
    // unless set (the matcher's --max-boost and --max-cut set them).
    std::atomic<float> curveCeiling { std::numeric_limits<float>::infinity() };
    std::atomic<float> curveFloor { 0.0f };

    // Whether the correction follows the sides' ratio over the whole band,
    // past where either side's content ends (a deliberate telephone or
    // radio sound), rather than holding its value at the edge.
    std::atomic<bool> matchWholeBand { false };

    std::atomic<float> gainTarget { 0.0f };
    std::atomic<float> gainSource { 0.0f };
    std::atomic<bool> audition { false };
    std::atomic<bool> live { false };

    // Follow's time constant in seconds, or 0: while it is set, a capturing
    // side is the running average of its recent windows rather than of all
    // of them, and the correction is heard while both sides capture.
    std::atomic<float> followSeconds { 0.0f };
    std::atomic<int> updateCounter { 1 };

    // Serialises accumulation, curve and impulse-response work with the
    // message thread's clear, swap, restore, load and export. Never taken by
    // the audio thread.
    std::mutex engineLock;

    // Message thread: holds the turns off for as long as the lock returned
    // lives (a restore). A worker busy with turn after turn lets it in
    // before its next, rather than taking the lock back first.
    std::unique_lock<std::mutex> holdTurns();

private:
    // The capture's mix of a slice (left unset: each slice writes what it
    // reads).
    std::array<float, scratchSize> inputMix;

    std::atomic<bool> stopWorker { false };

    // Raised whenever a capture from the main input starts or stops. The
    // audio thread restarts the capture rings when it sees a new value and
    // stamps every window with it, so the worker drops windows taken before
    // the change instead of filing them under the new side. The second
    // input's rings keep their own.
    std::atomic<std::uint32_t> captureGeneration { 0 };
    std::array<std::atomic<std::uint32_t>, 2> sideGenerations {};

    // Held through each turn, so that the worker's turns and those an
    // offline render runs itself never overlap.
    std::mutex turnLock;

    // The second channel's correction in Mid/Side and Left/Right.
    Correction secondCorrection;

    void runWorker();
    bool hearsChannelsApart (int numChannels) const noexcept;
    void captureApart (const juce::AudioBuffer<float>& buffer, int start, int numSamples, bool fromSidechain, bool offline);
    void feedCapture (int correctionIndex, const float* mix, int numSamples, bool fromSidechain, bool offline);
    void analyseWaitingWindows (int correctionIndex);
    void buildCorrections (MatchMode mode);
    void analyseWindow (Correction& heard, float* window, int size, float level, std::uint32_t generation, bool fromSecondInput);
    void appendLiveFrame (std::vector<float> frame);
    void publishPrimedPair();

    // The worker's analysis of one window.
    WindowSpectrum windowSpectrum;

    std::atomic<bool> liveFramesClearPending { false };
    std::atomic<int> turnsHeldOff { 0 };

    // An idle worker sleeps on workerWake. A watching worker waits for its
    // next turn on workerPace, which only a stop cuts short.
    WorkerWake workerWake;

    std::mutex workerWaitLock;
    std::condition_variable workerPace;
    bool hasWindowsToWatch() const noexcept;
    bool hasWindowWaiting() const noexcept;

    // The live responses of the newest published pair, so that a recompute
    // that leaves them unchanged leaves the playing pair alone.
    std::vector<float> publishedIr;
    std::vector<float> publishedSecondIr;
    MatchMode publishedMode = MatchMode::stereo;
    bool pairPublished = false;

    std::vector<float> primingScratch = std::vector<float> (3 * 1024);

    std::atomic<bool> secondInputOpen { false };
    std::array<std::atomic<bool>, 2> sidesOnSecondInput {};
};

} // namespace Quillmatch
