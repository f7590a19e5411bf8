#include "editor/WindowSizing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace WindowSizing
{
std::vector<Display> desktopDisplays()
{
    std::vector<Display> displays;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        displays.push_back ({ display.totalArea, display.userArea });

    return displays;
}

std::optional<Display> displayAt (const std::vector<Display>& displays, juce::Point<int> position)
{
    for (const auto& display : displays)
        if (display.totalArea.contains (position))
            return display;

    std::optional<Display> nearest;
    auto nearestDistance = 0;

    for (const auto& display : displays)
    {
        const auto area = display.totalArea;
        const auto centre = juce::Point<int> (area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2);
        const auto distance = static_cast<int> (centre.getDistanceFrom (position));

        if (! nearest.has_value() || distance <= nearestDistance)
        {
            nearest = display;
            nearestDistance = distance;
        }
    }

    return nearest;
}

int defaultWidth (const std::optional<Display>& display)
{
    if (! display.has_value())
        return designWidth;

    return std::max (static_cast<int> (0.6 * display->totalArea.getWidth()), designWidth);
}

Limits limitsFor (const Display& display, float scale)
{
    Limits limits;
    limits.minWidth = static_cast<int> ((display.totalArea.getWidth() >= 2800 ? 800.0f : 600.0f) / scale);

    const auto usableWidth = static_cast<int> (display.userArea.getWidth() * 0.9 / static_cast<double> (scale));
    const auto usableHeight = static_cast<int> (display.userArea.getHeight() * 0.9 / static_cast<double> (scale));

    limits.maxWidth = std::min (usableWidth, 99999);
    const auto heightAtMaxWidth = static_cast<int> (static_cast<float> (limits.maxWidth) / aspectRatio);

    if (heightAtMaxWidth > usableHeight)
    {
        limits.maxWidth = static_cast<int> (static_cast<float> (usableHeight) * aspectRatio);
        limits.maxHeight = usableHeight;
    }
    else
    {
        limits.maxHeight = heightAtMaxWidth;
    }

    if (limits.maxWidth <= limits.minWidth)
    {
        if (limits.maxWidth < limits.minWidth)
            limits.maxHeight = static_cast<int> (static_cast<float> (limits.minWidth) / aspectRatio);

        limits.maxWidth = limits.minWidth;
    }

    return limits;
}

juce::Point<int> sizeKeepingAspect (int width, const Limits& limits)
{
    width = std::min (width, limits.maxWidth);
    auto height = static_cast<int> (static_cast<float> (width) / aspectRatio);

    if (height > limits.maxHeight)
    {
        width = static_cast<int> (static_cast<float> (limits.maxHeight) * aspectRatio);
        height = limits.maxHeight;
    }

    if (width < limits.minWidth)
    {
        width = limits.minWidth;
        height = static_cast<int> (static_cast<float> (limits.minWidth) / aspectRatio);
    }

    return { width, height };
}
} // namespace WindowSizing
