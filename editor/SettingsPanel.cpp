/*
 * Lays out a grid of chips, one for each listed setting whose parameter exists, and keeps current
 * what depends on the processor. The constructor turns the settings table into chips and fills
 * indices, tooltips and allChips in step, so one position means the same setting in all three. The
 * editor's timer then calls refresh, which follows the sidechain and the level-match read-out,
 * while resized derives the grid from the number of chips.
 */
#include "editor/SettingsPanel.h"

#include "editor/EditorColours.h"
#include "editor/SettingChoices.h"
#include "engine/ParameterRules.h"
#include "engine/ParameterTables.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

namespace
{
constexpr int columns = 3;
constexpr int gap = 4;
constexpr auto noSidechainTooltip = "No sidechain is connected: route the reference into the plug-in's sidechain input in the host";

struct Setting
{
    int index;
    const char* caption;
    const char* tooltip;
    std::vector<SettingChoice> choices;
};

// The order here is the order on screen, left to right and then down. Empty choices make a switch.
std::vector<Setting> settings()
{
    using namespace Quillmatch;

    return {
        { TargetInput, "Reference", "Where TARGET captures from: the main input, or the sidechain while the mix plays on the main input", {} },
        { HearReference, "Hear Ref", "Hear the sidechain's reference in place of the output, at the output's loudness", {} },
        { Follow, "Follow", "Follow the captures as they play: the correction follows a running average of this length", followChoices() },
        { Matching, "Mode", "Match both channels with one correction, or the mid and side, or the left and right, each with its own", matchModeChoices() },
        { Phase, "Phase", "Minimum phase (no latency) or linear phase (no phase shift, half the response's length of latency)", {} },
        { BandEdge, "Band Edge", "Past where a side's content ends: hold the correction there, or match over the whole band", {} },
        { MaxBoost, "Max Boost", "The most the correction may boost anywhere", limitChoices (MaxBoost) },
        { MaxCut, "Max Cut", "The most the correction may cut anywhere", limitChoices (MaxCut) },
        { LevelMatch, "Level Match", "Keep the loudness with and without the correction, so AUDITION IR compares at equal loudness", {} },
    };
}
} // namespace

SettingsPanel::SettingsPanel (MarlowickAudioProcessor& processorToUse) : processor (processorToUse)
{
    for (auto& setting : settings())
    {
        auto* parameter = processor.valueTreeState.getParameter (Quillmatch::ParameterIds[static_cast<size_t> (setting.index)]);

        // Skipping before any list grows keeps the three lists aligned and leaves no hole in the
        // grid.
        if (parameter == nullptr)
            continue;

        // The choices are moved into the chip, so the table entry's list must not be read after
        // this.
        auto chip = std::make_unique<SettingChip> (*parameter, setting.caption, std::move (setting.choices));
        chip->setTooltip (setting.tooltip);
        chip->setColour (buttonFillOffColourId, juce::Colour (0x80f0f0f0));
        chip->setColour (buttonFillOnColourId, juce::Colour (0xb2367d93));
        chip->setColour (buttonTextColourId, juce::Colour (0xff367d93));
        // Together with the next call, this leaves the keyboard focus where it was when a chip is
        // clicked.
        chip->setWantsKeyboardFocus (false);
        chip->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*chip);
        indices.push_back (setting.index);
        // Kept because refresh overwrites the chip's tooltip while no sidechain is connected and
        // needs the original to restore it.
        tooltips.push_back (setting.tooltip);
        allChips.push_back (std::move (chip));
    }

    if (auto* levelMatch = chipFor (Quillmatch::LevelMatch))
        levelMatch->note = [this]
        {
            const auto& engine = processor.spectrumController;
            const auto gain = engine.levelMatchGain.load() * engine.player.levelMatchTrim();

            const auto* parameter = processor.valueTreeState.getParameter (Quillmatch::ParameterIds[Quillmatch::LevelMatch]);

            // No read-out while the switch is off or the gain is exactly 1, which is 0 dB. The
            // negated comparison also turns away zero, negative and NaN gains, which have no
            // usable logarithm.
            if (parameter == nullptr || parameter->getValue() < 0.5f || ! (gain > 0.0f) || gain == 1.0f)
                return juce::String();

            // A gain of 2 reads " +6.0dB" and 0.5 reads " -6.0dB"; the number brings its own minus
            // sign, so only the plus is added.
            const auto db = 20.0 * std::log10 (static_cast<double> (gain));
            return (db >= 0.0 ? " +" : " ") + juce::String (db, 1) + "dB";
        };

    refresh();
}

SettingsPanel::~SettingsPanel() = default;

// Returns null when the setting's parameter was missing and no chip was made, so callers check
// before use.
SettingChip* SettingsPanel::chipFor (int parameterIndex) const
{
    for (size_t at = 0; at < indices.size(); ++at)
        if (indices[at] == parameterIndex)
            return allChips[at].get();

    return nullptr;
}

void SettingsPanel::refresh()
{
    // Input bus 1 is the sidechain. The bus count is tested first so that a missing bus is not
    // asked about; a bus that exists but has no channels counts as unconnected.
    const auto sidechain = processor.getBusCount (true) > 1 && processor.getChannelCountOfBus (true, 1) > 0;

    // Chips are touched only when the connection changes, not on every timer tick.
    if (sidechain != sidechainShown)
    {
        sidechainShown = sidechain;

        for (size_t at = 0; at < indices.size(); ++at)
        {
            if (indices[at] != Quillmatch::TargetInput && indices[at] != Quillmatch::HearReference)
                continue;

            allChips[at]->setEnabled (sidechain);
            allChips[at]->setTooltip (sidechain ? tooltips[at] : juce::String (noSidechainTooltip));
        }
    }

    // Refreshed on each call, because the gain in its note can change while the parameter stands
    // still.
    if (auto* levelMatch = chipFor (Quillmatch::LevelMatch))
        levelMatch->refresh();
}

void SettingsPanel::resized()
{
    // Rounded up so a partly filled row still counts: nine chips need 3 rows, and so do seven.
    const auto rows = (static_cast<int> (allChips.size()) + columns - 1) / columns;
    // The gaps come off before dividing: 308 pixels leave 300, so chips are 100 wide and start at
    // 0, 104 and 208. Any remainder stays at the right edge.
    const auto width = (getWidth() - (columns - 1) * gap) / columns;
    const auto height = (getHeight() - (rows - 1) * gap) / rows;

    for (size_t at = 0; at < allChips.size(); ++at)
    {
        // Fills row by row: position 4 lands in column 1 of row 1, counting from 0.
        const auto column = static_cast<int> (at) % columns;
        const auto row = static_cast<int> (at) / columns;
        allChips[at]->setBounds (column * (width + gap), row * (height + gap), width, height);
    }
}
