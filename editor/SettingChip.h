#pragma once

#include "editor/HoverButton.h"
#include "editor/SettingChoices.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

// One setting of the window's compact panel: a small caption above the text
// its parameter shows, attached to the parameter, so the host, automation and
// the window agree. A two-way setting flips on a click; the others offer
// their choices in a menu, the one set ticked.
class SettingChip : public HoverButton<juce::Button>
{
public:
    using Choice = SettingChoice;

    // No choices: a switch, off below a half.
    SettingChip (juce::RangedAudioParameter& parameter, const juce::String& caption, std::vector<Choice> choices = {});

    // The menu a click opens, and what choosing one of its items does.
    juce::PopupMenu menu() const;
    void choose (int itemId);

    // The value as the chip shows it, with what `note` adds (Level Match's
    // read-out).
    juce::String valueText() const;
    std::function<juce::String()> note;

    // Message thread: the text again, when what the note reads changed.
    void refresh();

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    // Screen readers hear its title and, as its value, valueText().
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    void clicked() override;
    void showValue (float value);

    juce::RangedAudioParameter& parameter;
    const juce::String caption;
    const std::vector<Choice> choices;
    juce::ParameterAttachment attachment;
    float shown = 0.0f;
};
