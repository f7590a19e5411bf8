#include "ClickMeter.h"

#include <gtest/gtest.h>

using namespace Quillmatch;

namespace
{
// Far below anything audible next to a -6 dBFS tone; a switch without
// history or without a smooth ramp leaves -40 to -10 dBFS here.
constexpr double clickLimitDb = -80.0;

// A change of Phase fades the whole output out and in again around the new
// latency: a far larger move than a crossfade, held to the figure a
// following correction meets.
constexpr double realignLimitDb = -95.0;

// What the corrected sine leaves above 2 kHz when nothing changes.
constexpr double steadyLimitDb = -110.0;
} // namespace

TEST (Switching, NoEventWhileAuditioningClicks)
{
    struct Event
    {
        const char* name;
        std::function<void (AuditionedLowBoost&)> happen;
        double limitDb = clickLimitDb;
    };

    const Event events[] = {
        { "Amount 100% to 50%", [] (AuditionedLowBoost& session)
          { session.set (Amount, 0.5f); } },
        { "Smooth 0% to 40%", [] (AuditionedLowBoost& session)
          { session.set (Smooth, 0.4f); } },
        { "Audition off", [] (AuditionedLowBoost& session)
          { session.set (Audition, 0.0f); } },
        { "Audition off and on again at once", [] (AuditionedLowBoost& session)
          {
              session.set (Audition, 0.0f);
              session.meter.play (0.003);
              session.set (Audition, 1.0f);
          } },
        { "Audition on after a while", [] (AuditionedLowBoost& session)
          {
              session.set (Audition, 0.0f);
              session.meter.play (1.0);
              session.set (Audition, 1.0f);
          } },
        { "Phase to Linear", [] (AuditionedLowBoost& session)
          { session.set (Phase, 1.0f); },
          realignLimitDb },
        { "Phase to Linear and back at once", [] (AuditionedLowBoost& session)
          {
              session.set (Phase, 1.0f);
              session.meter.play (0.003);
              session.set (Phase, 0.0f);
          },
          realignLimitDb },
        { "Phase back to Minimum after a while", [] (AuditionedLowBoost& session)
          {
              session.set (Phase, 1.0f);
              session.meter.play (0.5);
              session.set (Phase, 0.0f);
          },
          realignLimitDb },
        { "a new target in Linear", [] (AuditionedLowBoost& session)
          {
              session.set (Phase, 1.0f);
              session.meter.play (0.5);
              reshapeSide (session.processor->spectrumController, Quillmatch::Side::target, 1, [] (int k)
                           { return k < 100 ? 0.5f : 1.0f; });
          } },
        { "a new target", [] (AuditionedLowBoost& session)
          {
              reshapeSide (session.processor->spectrumController, Quillmatch::Side::target, 1, [] (int k)
                           { return k < 100 ? 0.5f : 1.0f; });
          } },
    };

    for (const int blockSize : { 64, 512 })
    {
        for (const auto& event : events)
        {
            SCOPED_TRACE (testing::Message() << event.name << ", blocks of " << blockSize);
            AuditionedLowBoost session (blockSize);
            EXPECT_LT (session.meter.play (0.2), steadyLimitDb);

            event.happen (session);
            EXPECT_LT (session.meter.play (0.3), event.limitDb);
            EXPECT_TRUE (session.processor->spectrumController.player.isSettled());
            EXPECT_EQ (session.processor->spectrumController.player.latency(), session.processor->getLatencySamples());
            EXPECT_LT (session.meter.play (0.2), steadyLimitDb);
        }
    }
}

// A knob dragged over 200 ms in 20 steps, a recompute after each: the output
// follows without a click and, 100 ms after the last move, is the final
// correction applied to everything played.
TEST (Switching, ADragFollowsSmoothlyAndSettlesOnTheFinalCorrection)
{
    AuditionedLowBoost dragged (64);
    dragged.set (Amount, 0.5f);
    dragged.meter.play (0.3);

    auto peak = dragged.dragAmountUp();
    const auto lastMove = dragged.meter.output.size();
    peak = std::max (peak, dragged.meter.play (0.3));
    EXPECT_LT (peak, clickLimitDb);

    // The same session left at 100 % throughout.
    AuditionedLowBoost still (64);
    still.meter.playBlocks (static_cast<int> (dragged.meter.output.size() - still.meter.output.size()) / 64);
    ASSERT_EQ (still.meter.output.size(), dragged.meter.output.size());

    const auto settled = lastMove + static_cast<size_t> (0.1 * ClickMeter::sampleRate);
    auto largestDifference = 0.0f;

    for (auto n = settled; n < still.meter.output.size(); ++n)
        largestDifference = std::max (largestDifference, std::abs (dragged.meter.output[n] - still.meter.output[n]));

    EXPECT_LT (largestDifference, 1e-5f);
}

// A recompute that leaves the live response as it is (IR Length and
// Samplerate only shape the export) publishes nothing, and the output is
// bit for bit what it would have been.
TEST (Switching, ASettingThatOnlyShapesTheExportLeavesThePlayingPairAlone)
{
    for (const auto& [index, value] : { std::pair { IrLength, 0.2f }, std::pair { Samplerate, 1.0f } })
    {
        SCOPED_TRACE (Quillmatch::ParameterIds[index]);
        AuditionedLowBoost changed (64), unchanged (64);

        changed.set (index, value);
        changed.processor->spectrumController.runTurn();
        EXPECT_FALSE (changed.processor->spectrumController.convolvers.hasPending());

        changed.meter.play (0.3);
        unchanged.meter.play (0.3);
        EXPECT_EQ (changed.meter.output, unchanged.meter.output);
    }
}
