#include "engine/ParameterTable.h"

#include "engine/ChannelPlan.h"
#include "engine/MatchingCore.h"

#include <array>
#include <cmath>

namespace Quillmatch
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

juce::String percent (float v)
{
    return juce::String (std::lround (v * 100.0f)) + "%";
}

juce::String decibels (float v)
{
    return juce::String (static_cast<double> (gainDbFromNormalised (v)), 1) + "dB";
}

juce::String activity (float v)
{
    return switchFromNormalised (v) ? "Active" : "Disabled";
}

juce::String limitText (float v)
{
    const auto db = limitDbFromNormalised (v);
    return std::isinf (db) ? juce::String ("No Limit") : juce::String (static_cast<double> (db), 1) + "dB";
}

template <typename Value>
bool changes (std::atomic<Value>& setting, Value value)
{
    return setting.exchange (value, relaxed) != value;
}

constexpr std::array<ParameterSpec, numParameters> table { {
    { "Smooth", "Smooth", 0.0f, percent, [] (MatchingCore& engine, float v)
      {
          engine.smoothing.store (v, relaxed);
          return true;
      } },
    { "Lows", "Lows", 0.0f, [] (float v)
      { return v == 0.0f ? juce::String ("Disabled") : juce::String (static_cast<int> (lowCutHzFromNormalised (v))) + "Hz"; },
      [] (MatchingCore& engine, float v)
      {
          engine.lowCutHz.store (lowCutHzFromNormalised (v), relaxed);
          return true;
      } },
    { "Highs", "Highs", 1.0f, [] (float v)
      { return v == 1.0f ? juce::String ("Disabled") : juce::String (static_cast<double> (highCutHzFromNormalised (v) / 1000.0f), 1) + "kHz"; },
      [] (MatchingCore& engine, float v)
      {
          engine.highCutHz.store (highCutHzFromNormalised (v), relaxed);
          return true;
      } },
    { "Amount", "Amount", 1.0f, percent, [] (MatchingCore& engine, float v)
      {
          engine.amount.store (v, relaxed);
          return true;
      } },
    { "IrLength", "IR Length", 1.0f, [] (float v)
      { return juce::String (irLengthFromNormalised (v)); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.irLength, irLengthFromNormalised (v)); } },
    { "Samplerate", "Samplerate", 0.35f, [] (float v)
      { return juce::String (irSampleRateFromNormalised (v)); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.irSampleRate, irSampleRateFromNormalised (v)); } },
    { "OutputLevel", "Output Level", 0.0f, [] (float v)
      { return juce::String (switchFromNormalised (v) ? "Normalized" : "Unity"); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.normalizeOutput, switchFromNormalised (v)); } },
    { "StereoIn", "Stereo In", 1.0f, [] (float v)
      { return juce::String (switchFromNormalised (v) ? "Stereo" : "Mono"); },
      [] (MatchingCore& engine, float v)
      {
          engine.stereoIn.store (switchFromNormalised (v), relaxed);
          return false;
      } },
    { "GainTarget", "Gain Target", 0.5f, decibels, [] (MatchingCore& engine, float v)
      {
          engine.gainTarget.store (gainFactorFromNormalised (v), relaxed);
          return true;
      } },
    { "GainSource", "Gain Source", 0.5f, decibels, [] (MatchingCore& engine, float v)
      {
          engine.gainSource.store (gainFactorFromNormalised (v), relaxed);
          return true;
      } },
    { "Audition", "Audition", 0.0f, activity, [] (MatchingCore& engine, float v)
      {
          engine.audition.store (switchFromNormalised (v), relaxed);
          return false;
      } },
    { "Live", "Live FFT", 0.0f, activity, [] (MatchingCore& engine, float v)
      {
          // May run on the audio thread under automation: the frames are
          // dropped by the worker or the next reader, not freed here.
          engine.requestLiveFramesClear();
          engine.live.store (liveFromNormalised (v), relaxed);
          engine.restartWindows();
          engine.updateCounter.fetch_add (1);
          return false;
      } },
    { "TargetInput", "Target Input", 0.0f, [] (float v)
      { return juce::String (switchFromNormalised (v) ? "Sidechain" : "Main"); },
      [] (MatchingCore& engine, float v)
      {
          engine.listenToSecondInput (Side::target, switchFromNormalised (v));
          return false;
      },
      false },
    { "Follow", "Follow", 0.0f, [] (float v)
      {
          const auto seconds = followSecondsFromNormalised (v);
          return seconds == 0.0f ? juce::String ("Disabled") : juce::String (static_cast<double> (seconds), 1) + "s"; },
      [] (MatchingCore& engine, float v)
      {
          engine.followSeconds.store (followSecondsFromNormalised (v), relaxed);
          return false;
      },
      false },
    { "MatchMode", "Match Mode", 0.0f, [] (float v)
      { return juce::String (channelPlan (matchModeFromNormalised (v)).label); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.matchMode, matchModeFromNormalised (v)); },
      false },
    { "BandEdge", "Band Edge", 0.0f, [] (float v)
      { return juce::String (switchFromNormalised (v) ? "Match" : "Hold"); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.matchWholeBand, switchFromNormalised (v)); } },
    { "Phase", "Phase", 0.0f, [] (float v)
      { return juce::String (phaseFromNormalised (v) == ResponsePhase::linear ? "Linear" : "Minimum"); },
      [] (MatchingCore& engine, float v)
      { return changes (engine.phase, phaseFromNormalised (v)); },
      false },
    { "MaxBoost", "Max Boost", 1.0f, limitText, [] (MatchingCore& engine, float v)
      { return changes (engine.curveCeiling, ceilingForBoostDb (limitDbFromNormalised (v))); },
      false },
    { "MaxCut", "Max Cut", 1.0f, limitText, [] (MatchingCore& engine, float v)
      { return changes (engine.curveFloor, floorForCutDb (limitDbFromNormalised (v))); },
      false },
    { "LevelMatch", "Level Match", 0.0f, activity, [] (MatchingCore& engine, float v)
      { return changes (engine.levelMatch, switchFromNormalised (v)); },
      false },
    { "HearReference", "Hear Reference", 0.0f, activity, [] (MatchingCore& engine, float v)
      {
          engine.hearReference.store (switchFromNormalised (v), relaxed);
          return false;
      },
      false },
} };
} // namespace

const ParameterSpec& parameterSpec (int index)
{
    return table[static_cast<size_t> (index)];
}

juce::NormalisableRange<float> parameterRange()
{
    return { 0.0f, 1.0f, 0.0001f };
}

std::array<float, numParameters> parameterDefaults()
{
    std::array<float, numParameters> values {};

    for (size_t index = 0; index < table.size(); ++index)
        values[index] = table[index].defaultValue;

    return values;
}

} // namespace Quillmatch
