#pragma once

#include "engine/CaptureInput.h"
#include "engine/CaptureRing.h"
#include "engine/ConvolverExchange.h"
#include "engine/CorrectionPlayer.h"
#include "engine/InputHistory.h"
#include "engine/MatchingCore.h"
#include "engine/ReferencePlayer.h"
#include "engine/WorkerWake.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Quillmatch
{

// The spectrum engine: the matching core (every correction's sides, curve
// and responses, and the settings), with around it what the plug-in needs
// to hear and play them: each correction's capture rings fed by the audio
// thread, the convolvers that play the corrections, and the one worker
// thread that keeps them all up to date. The channel plan of the Match Mode
// says which signal each correction hears and how the output is coded
// around their convolution.
//
// Who touches what: the audio thread writes the capture rings and reads the
// flags and the published convolvers, never locking. The worker and the
// message thread share the spectra, the curves and the impulse responses
// under engineLock. Flags and settings are atomics written whole.
class SpectrumController : public MatchingCore
{
    // Each correction's input from the main input (first in the class: the
    // first correction's names below refer into it).
    std::array<CaptureInput, maxCorrections> mainInputs;

public:
    static constexpr int scratchSize = InputHistory::maxBlockSize;

    // Without the worker thread, the owner drives the engine itself through
    // runTurn(), analyseWindow() and recompute() (tests).
    explicit SpectrumController (bool startWorkerThread = true);
    ~SpectrumController() override;

    // Sets stopWorker and joins the worker after its current turn.
    void stopWorkerThread();

    // Message thread, the audio stopped: a new host rate (0 for one no
    // recording has, at which the audio passes through). Every setting is
    // derived again, and windows still waiting stand for the old rate: they
    // are dropped and the capture starts afresh.
    void setHostRate (double rate);

    // The worker's steps, also called directly by tests. analyseWindow
    // windows the buffer (the analysis window at the host rate,
    // analysisSizeAt samples) in place, transforms it and adds it to the
    // first correction's capturing side(s) of the main input when its level
    // passes the gate; analyseNextWindow analyses the oldest window waiting
    // in a correction's capture ring (then in its second input's) at the
    // level the input had when it completed, and reports whether there was
    // one; recompute rebuilds the curve and both impulse responses of each
    // correction the plan plays, and publishes new convolvers when a live
    // response changed; runTurn is one worker turn (analyse the waiting
    // windows, recompute if asked, serve the audio thread's request for a
    // primed pair) and reports whether a window was analysed.
    void analyseWindow (float* window, float level);
    bool analyseNextWindow();
    bool analyseNextWindow (int correctionIndex);
    void recompute();
    bool runTurn();

    // Offline (a host rendering faster than real time): the caller's thread
    // runs turns itself, after one under way on the worker, until nothing
    // waits, so whatever changed is in the audio from the block at which it
    // arrived and two renders of the same session are the same.
    void runTurnsNow();

    // A side's capture flag, which every correction shares.
    std::atomic<bool>& capturing (Side side) noexcept { return side == Side::source ? captureSource : captureTarget; }

    // Whether a second input (a sidechain) is there to capture from.
    // Message thread: its rings are built the first time it opens, so an
    // instance without one does not carry them, and kept until the engine
    // goes.
    void openSecondInput (bool open);

    // Whether a side captures from the second input: it is set to, and the
    // input is open (a side set to listen to a second input that is not
    // open captures from the main one).
    bool listensToSecondInput (Side side) const noexcept { return sidesOnSecondInput[static_cast<size_t> (sideIndex (side))].load() && secondInputOpen.load(); }

    // Samples an input still needs before its next window completes (every
    // correction's ring of an input completes its windows together).
    int samplesToNextWindow (bool fromSecondInput, int correctionIndex = 0) const noexcept;

    // Message thread: a capture of one side, of every correction's. It ends
    // a capture of the other when both listen to the same input; from two
    // inputs, both sides capture at once.
    void setCapture (Side side, bool on);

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
    // signal. Offline each window is analysed as it completes, whatever the
    // block size, so what it changes is heard from that slice on.
    void captureMain (const juce::AudioBuffer<float>& mainInput, int start, int numSamples, bool offline);
    void captureSidechain (const juce::AudioBuffer<float>& sidechain, int mainChannels, bool offline);

    void restartWindows() noexcept override;

    // Any thread but the audio thread: every window waiting or under way, in
    // both inputs of every correction, is dropped and the rings start afresh
    // (a new host rate).
    void restartCapture() noexcept;

    void wakeWorker() noexcept override { workerWake.wake(); }

    // Message thread: holds the turns off for as long as the lock returned
    // lives (a restore). A worker busy with turn after turn lets it in
    // before its next, rather than taking the lock back first.
    std::unique_lock<std::mutex> holdTurns();

    // The first correction's ring of the main input, its write position and
    // its running power, by the names the rest of the code knows.
    CaptureRing& captureRing = mainInputs[0].ring;
    std::atomic<int>& captureWritePos = mainInputs[0].writePos;
    std::atomic<float>& inputPower = mainInputs[0].power;

    InputHistory inputHistory;
    ConvolverExchange convolvers;
    CorrectionPlayer player { convolvers, inputHistory };

    // The sidechain heard in place of the output (Hear Reference), once a
    // second input has opened.
    ReferencePlayer reference;
    std::thread workerThread;
    std::atomic<bool> captureTarget { false };
    std::atomic<bool> captureSource { false };

private:
    // The capture's mix of a slice (left unset: each slice writes what it
    // reads).
    std::array<float, scratchSize> inputMix;

    std::atomic<bool> stopWorker { false };

    // Held through each turn, so that the worker's turns and those an
    // offline render runs itself never overlap.
    std::mutex turnLock;

    void runWorker();
    bool hearsChannelsApart (int numChannels) const noexcept;
    void captureApart (const juce::AudioBuffer<float>& buffer, int start, int numSamples, bool fromSidechain, bool offline);
    void feedCapture (int correctionIndex, const float* mix, int numSamples, bool fromSidechain, bool offline);
    void analyseWaitingWindows (int correctionIndex);
    bool analyseWindowOf (int correctionIndex, CaptureInput& input, bool fromSecondInput);
    void analyseWindow (int correctionIndex, float* window, int size, float level, std::uint32_t generation, bool fromSecondInput);
    void publishPrimedPair();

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
    int publishedLatency = 0;
    bool pairPublished = false;

    std::vector<float> primingScratch = std::vector<float> (3 * 1024);

    // Each correction's input from the second input, once it has opened
    // (kept until the engine goes, so the audio thread and the worker never
    // see it freed).
    std::array<std::unique_ptr<CaptureInput>, maxCorrections> secondInputStorage;
    std::array<std::atomic<CaptureInput*>, maxCorrections> secondInputs {};
    std::atomic<bool> secondInputOpen { false };
};

} // namespace Quillmatch
