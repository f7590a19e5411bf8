#pragma once

#include "engine/ChannelPlan.h"
#include "engine/Correction.h"
#include "engine/CorrectionCurve.h"
#include "engine/EngineSnapshot.h"
#include "engine/FrequencyResponse.h"
#include "engine/MatchMode.h"
#include "engine/ParameterRules.h"
#include "engine/ResponsePhase.h"
#include "engine/Side.h"
#include "engine/TransformSize.h"
#include "engine/WindowAnalysis.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

namespace Quillmatch
{

// The matching core: the settings every parameter drives, each correction's
// sides, curve and responses, the live history of spectra, and the
// operations on them (windows added to a side, sides cleared, swapped,
// loaded, replaced, the curves and responses built, a snapshot taken). It
// has no thread, no capture ring and no convolver: the matcher and a file
// analysis use it alone, and the plug-in's engine is one, with its capture
// and worker around it. The core is its first correction: the one Stereo
// plays, and the first channel's in Mid/Side and Left/Right.
//
// Who touches what: flags and settings are atomics written whole, by any
// thread; the sides, the curves and the responses are shared under
// engineLock (uncontended where one thread owns the core).
class MatchingCore : public Correction
{
public:
    static constexpr int fftSize = Quillmatch::fftSize;
    static constexpr int hopSize = Quillmatch::hopSize;
    static constexpr int maxLiveFrames = 16;

    MatchingCore();
    virtual ~MatchingCore() = default;

    MatchingCore (const MatchingCore&) = delete;
    MatchingCore& operator= (const MatchingCore&) = delete;

    // Re-derives every setting from paramValues and asks for a recompute.
    void ReapplyAllParams();

    // Any thread, the audio thread's parameter changes included: a
    // parameter's new value and the settings it drives, for every
    // correction. Every change wakes the worker, when there is one: for a
    // recompute, or because a capture or Live FFT may have begun, whose
    // windows it paces its turns by.
    void applyParameter (int index, float value) noexcept;

    // Rebuilds the first correction's deltaResponse and deltaValid from its
    // two responses and the settings. Callers hold engineLock.
    void ComputeDeltaResponse();

    // The knobs' values as the curve reads them, at the host rate.
    CurveSettings curveSettings() const noexcept;

    // An impulse response of the first correction's curve of the phase set,
    // length samples at sampleRate (at most the synthesis size at that
    // rate); empty when there is no curve or the synthesis fails. Callers
    // hold engineLock.
    std::vector<float> ComputeIr (int length, int sampleRate);

    // The one-sided smoothing kernel of a bin: a half raised cosine whose
    // reach grows with log2 of the bin.
    static std::vector<float> getWindow (int bin, float width);

    // A window of a correction's signal (size samples, the analysis window
    // at the host rate) at the level its signal had when it completed:
    // windowed and transformed in place, added to the sides asked for when
    // its level passes each one's gate, and to the live history when asked.
    void addWindow (int correctionIndex, float* window, int size, float level, bool toTarget, bool toSource, bool toLiveHistory);

    // The curves and responses of each correction the plan plays, with
    // nothing to play them: what a core alone (the matcher's) builds.
    void buildResponses();

    // A side's gain, which every correction shares (each correction's
    // spectrum and level gate are its own: response and gateDb).
    std::atomic<float>& gain (Side side) noexcept { return side == Side::source ? gainSource : gainTarget; }

    // A correction of the core: 0 is the core's own (the first), 1 the
    // second channel's (the side's, or the right's) in Mid/Side and
    // Left/Right. Every correction is there whatever the mode; only the
    // plan's are built and played.
    Correction& correction (int index) noexcept { return index == 0 ? *this : secondCorrection; }
    const Correction& correction (int index) const noexcept { return index == 0 ? *this : secondCorrection; }

    // How the corrections are played: one for both channels (Stereo), or
    // one for each channel of the plan. Any thread; takes effect at the next
    // recompute.
    std::atomic<MatchMode> matchMode { MatchMode::stereo };

    // Whether a side is set to capture from the second input (a sidechain)
    // rather than from the main one (the processed audio). Any thread.
    void listenToSecondInput (Side side, bool on) noexcept { sidesOnSecondInput[static_cast<size_t> (sideIndex (side))].store (on); }

    // The windows Follow's time constant spans at a rate, or 0 with Follow
    // off: a following side averages about that many of its latest windows.
    int followWindowsAt (int sampleRate) const noexcept;

    // Message-thread operations, on every correction's side alike.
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

    // Message thread (or the owner of a core alone), each under the core's
    // lock: a copy of what a correction's side holds; a side replaced whole
    // (its level gate too, when given), asking for a recompute; and an
    // analysis added to a side, one response for each correction from the
    // first, unless the side was replaced since generation (then nothing
    // changes and it reports false).
    FrequencyResponse sideCopy (Side side, int correctionIndex = 0);
    void replaceSide (Side side, FrequencyResponse replacement, std::optional<float> gate = std::nullopt, int correctionIndex = 0);
    bool addToSide (Side side, const std::vector<const FrequencyResponse*>& added, std::uint32_t generation);

    // A copy of a correction's live response, under the core's lock.
    std::vector<float> liveIrCopy (int correctionIndex = 0);

    // Replaces the live history whole (a capture heard elsewhere).
    void replaceLiveFrames (std::vector<std::vector<float>> frames);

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

    // Any thread: the live history is emptied before anything else reads or
    // appends to it (the audio thread may ask, so nothing is freed here).
    void requestLiveFramesClear() noexcept;

    // Copies the live history (empty when a clear is pending).
    std::vector<std::vector<float>> copyLiveFrames();

    // The live response's length at the host rate now (8192 samples up to
    // 48 kHz, the same duration above).
    int liveIrLength() const noexcept { return liveIrLengthAt (hostSampleRate.load()); }

    // Any thread, the audio thread's parameter changes included: the worker,
    // when there is one, takes its next turn at once; requestRecompute asks
    // for a recompute and wakes it for it.
    virtual void wakeWorker() noexcept {}
    void requestRecompute() noexcept;

    // Any thread, the audio thread's parameter changes included: the window
    // under way in every correction's ring of the main input starts afresh
    // (windows already waiting are kept). A core alone has no rings.
    virtual void restartWindows() noexcept {}

    std::atomic<int> hostSampleRate { 48000 };
    std::atomic<bool> needsRecompute { false };

    std::array<std::atomic<float>, numParameters> paramValues {};
    std::atomic<float> smoothing { 0.0f };
    std::atomic<float> lowCutHz { 0.0f };
    std::atomic<float> highCutHz { 0.0f };
    std::atomic<float> amount { 0.0f };
    std::atomic<int> irLength { 0 };
    std::atomic<int> irSampleRate { 0 };
    std::atomic<bool> normalizeOutput { false };
    std::atomic<bool> stereoIn { false };

    // Bounds of the correction as linear gains, the curve's last step: none
    // unless set (the matcher's --max-boost and --max-cut set them).
    std::atomic<float> curveCeiling { std::numeric_limits<float>::infinity() };
    std::atomic<float> curveFloor { 0.0f };

    // Whether the correction follows the sides' ratio over the whole band,
    // past where either side's content ends (a deliberate telephone or
    // radio sound), rather than holding its value at the edge.
    std::atomic<bool> matchWholeBand { false };

    // Whether the correction keeps the source's loudness (Level Match), so
    // that it is heard at the loudness of the sound without it.
    std::atomic<bool> levelMatch { false };

    std::atomic<float> gainTarget { 0.0f };
    std::atomic<float> gainSource { 0.0f };
    std::atomic<bool> audition { false };

    // Whether the sidechain is heard in place of the output, when there is
    // one (Hear Reference).
    std::atomic<bool> hearReference { false };
    std::atomic<bool> live { false };

    // The phase every response is built with: minimum (no latency) unless
    // set to linear, whose responses delay the sound by half their length
    // (the matcher's --phase).
    std::atomic<ResponsePhase> phase { ResponsePhase::minimum };

    // The phase the responses built last have (the one set when they were
    // built), and how far the live ones delay the sound. Under engineLock.
    ResponsePhase builtPhase = ResponsePhase::minimum;
    int liveLatency = 0;

    // Follow's time constant in seconds, or 0: while it is set, a capturing
    // side is the running average of its recent windows rather than of all
    // of them, and the correction is heard while both sides capture.
    std::atomic<float> followSeconds { 0.0f };
    std::atomic<int> updateCounter { 1 };

protected:
    // Serialises accumulation, curve and impulse-response work with the
    // message thread's clear, swap, restore, load and export. Never taken by
    // the audio thread.
    std::mutex engineLock;

    // The live history of spectra, guarded by its own lock (the plot's
    // timer copies it while the worker appends).
    std::mutex liveFramesLock;
    std::vector<std::vector<float>> liveFrames;

    // Builds the curves and responses of a plan's corrections, and every
    // correction's curve alone. Callers hold engineLock.
    void buildCorrections (MatchMode mode);
    void buildCurves();

    std::array<std::atomic<bool>, 2> sidesOnSecondInput {};

    // The second channel's correction in Mid/Side and Left/Right.
    Correction secondCorrection;

private:
    void appendLiveFrame (std::vector<float> frame);

    std::array<std::atomic<std::uint32_t>, 2> sideGenerations {};

    // The analysis of one window, kept between windows (one caller at a
    // time: the worker's turns, or the core's owner).
    WindowSpectrum windowSpectrum;

    std::atomic<bool> liveFramesClearPending { false };
};

} // namespace Quillmatch
