/*
 * Shows one parameter as a clickable chip and writes the user's changes back through a parameter
 * attachment. A new value, whoever set it, arrives in showValue and is kept in shown, from which
 * the text, the menu's tick and the painting are derived. A click sends a value the other way as
 * one complete gesture, and the chip changes when the attachment reports it back. An empty list of
 * choices makes the chip a switch.
 */
#include "editor/SettingChip.h"

#include "editor/EditorColours.h"
#include "editor/ToggleAccessibility.h"
#include "plot/EmbeddedFonts.h"

namespace
{
// JUCE reports 0 for a menu dismissed without a choice, so item ids start above it.
constexpr int firstItem = 1;
} // namespace

SettingChip::SettingChip (juce::RangedAudioParameter& parameterToUse, const juce::String& captionText, std::vector<Choice> choicesToOffer)
    : HoverButton<juce::Button> (parameterToUse.getName (100)),
      parameter (parameterToUse),
      caption (captionText),
      choices (std::move (choicesToOffer)),
      attachment (parameterToUse, [this] (float value)
                  { showValue (value); })
{
    setTitle (parameter.getName (100));
    // Sent from the body, when all members are built: showValue writes shown, which is declared
    // after the attachment and would be reset by its own initialiser if this came sooner.
    attachment.sendInitialUpdate();
}

juce::String SettingChip::valueText() const
{
    // getText expects a normalised value while the attachment delivers a plain one, so a chip
    // suits parameters whose range is 0 to 1, where the two agree.
    auto shownText = parameter.getText (shown, 100);

    if (note != nullptr)
        shownText << note();

    return shownText;
}

void SettingChip::showValue (float value)
{
    shown = value;

    // The value came from the parameter, so the toggle state follows silently. Exactly 0.5 counts
    // as on.
    if (choices.empty())
        setToggleState (value >= 0.5f, juce::dontSendNotification);

    refresh();
}

void SettingChip::refresh()
{
    // The button's text is what screen readers read beside its title.
    if (const auto current = valueText(); current != getButtonText())
        setButtonText (current);

    repaint();
}

juce::PopupMenu SettingChip::menu() const
{
    juce::PopupMenu offered;

    // The choice ticked is the one whose text the parameter shows, whatever
    // value inside its range a host set.
    const auto showing = parameter.getText (shown, 100);

    // A value whose text matches no choice leaves the menu without a tick.
    for (size_t index = 0; index < choices.size(); ++index)
        offered.addItem (firstItem + static_cast<int> (index), choices[index].text, true, parameter.getText (choices[index].value, 100) == showing);

    return offered;
}

void SettingChip::choose (int itemId)
{
    // A dismissed menu gives 0, hence index -1, which the range check drops without touching the
    // parameter.
    const auto index = itemId - firstItem;

    if (index >= 0 && index < static_cast<int> (choices.size()))
        attachment.setValueAsCompleteGesture (choices[static_cast<size_t> (index)].value);
}

void SettingChip::clicked()
{
    if (choices.empty())
    {
        // Goes to the far end, not to the mirrored value: 0.3 counts as off and becomes 1, 0.7
        // becomes 0.
        attachment.setValueAsCompleteGesture (shown >= 0.5f ? 0.0f : 1.0f);
        return;
    }

    menu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                          [chip = juce::Component::SafePointer<SettingChip> (this)] (int result)
                          {
                              // The menu answers later, and the window may have closed by then;
                              // the safe pointer is null once the chip is gone.
                              if (chip != nullptr)
                                  chip->choose (result);
                          });
}

std::unique_ptr<juce::AccessibilityHandler> SettingChip::createAccessibilityHandler()
{
    const auto value = [this]
    { return valueText(); };

    return choices.empty() ? createToggleAccessibility (*this, value) : createChoiceAccessibility (*this, value);
}

void SettingChip::paintButton (juce::Graphics& g, bool, bool)
{
    const auto bounds = getLocalBounds().toFloat().reduced (1.0f);
    // Only a switch can look on: a menu chip standing at 1.0, such as "No Limit", keeps the off
    // fill.
    const auto on = choices.empty() && shown >= 0.5f;
    const auto fill = findColour (on ? buttonFillOnColourId : buttonFillOffColourId);
    g.setColour (isHovered && isEnabled() ? fill.brighter (0.15f) : fill);
    g.fillRoundedRectangle (bounds, 6.0f);

    // The caption in the artwork's dark grey, the value in the button's
    // text colour (white on a switch that is on); both faded while greyed.
    const auto alpha = isEnabled() ? 1.0f : 0.6f;
    const auto height = getHeight();
    g.setColour ((on ? ColourNearWhite : juce::Colour (0xff505457)).withMultipliedAlpha (alpha));
    g.setFont (EmbeddedFonts::regularFont (static_cast<float> (height) * 0.36f));
    g.drawText (caption.toUpperCase(), 0, 1, getWidth(), height / 2, juce::Justification::centred, true);
    g.setColour ((on ? ColourNearWhite : findColour (buttonTextColourId)).withMultipliedAlpha (alpha));
    g.setFont (EmbeddedFonts::regularFont (static_cast<float> (height) * 0.48f));
    g.drawText (valueText().toUpperCase(), 0, height / 2 - 2, getWidth(), height / 2, juce::Justification::centred, true);
}
