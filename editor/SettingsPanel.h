#pragma once

#include "editor/SettingChip.h"

#include <array>
#include <memory>

class MarlowickAudioProcessor;

// The window's compact panel of the settings that have no knob in the
// artwork: the reference's input and hearing it, Follow, Match Mode, Phase,
// the band edge, the correction's limits and Level Match, three rows of
// three in the right-hand column. Each is attached to its parameter and
// explains itself in its tooltip; the two that need a sidechain are greyed
// while none is connected.
class SettingsPanel : public juce::Component
{
public:
    explicit SettingsPanel (MarlowickAudioProcessor& processor);
    ~SettingsPanel() override;

    // Message thread, on the window's timer: greys what needs a sidechain,
    // and refreshes Level Match's read-out.
    void refresh();

    void resized() override;

    // The chips, in reading order, by the parameter index each is attached to.
    SettingChip* chipFor (int parameterIndex) const;
    const std::vector<std::unique_ptr<SettingChip>>& chips() const noexcept { return allChips; }

private:
    MarlowickAudioProcessor& processor;
    std::vector<std::unique_ptr<SettingChip>> allChips;
    std::vector<int> indices;
    std::vector<juce::String> tooltips;
    bool sidechainShown = true;
};
