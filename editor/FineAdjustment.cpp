#include "editor/FineAdjustment.h"

#include <utility>

bool FineAdjustment::drag (juce::Slider& slider, const juce::MouseEvent& event)
{
    const auto shift = event.mods.isShiftDown();
    const auto previousY = std::exchange (lastY, event.position.y);

    if (! following && ! shift)
        return false;

    // The value stands where the previous event left it; the movement since
    // then goes at the new speed.
    if (! following || shift != fine)
    {
        following = true;
        fine = shift;
        anchorY = previousY;
        anchorProportion = slider.valueToProportionOfLength (slider.getValue());
    }

    const auto pixels = slider.getMouseDragSensitivity() * (fine ? slowdown : 1.0);
    auto proportion = anchorProportion + static_cast<double> (anchorY - event.position.y) / pixels;

    // Past an end, turning back moves the value at once.
    if (proportion < 0.0 || proportion > 1.0)
    {
        proportion = juce::jlimit (0.0, 1.0, proportion);
        anchorProportion = proportion;
        anchorY = event.position.y;
    }

    slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
    return true;
}

juce::MouseWheelDetails FineAdjustment::wheel (const juce::MouseEvent& event, juce::MouseWheelDetails details) noexcept
{
    if (event.mods.isShiftDown())
    {
        details.deltaX /= static_cast<float> (slowdown);
        details.deltaY /= static_cast<float> (slowdown);
    }

    return details;
}
