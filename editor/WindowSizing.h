#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The window's size rules: it keeps the 1400 : 760 proportions between
// limits taken from the display it sits on.
namespace WindowSizing
{
constexpr int designWidth = 1400;
constexpr int designHeight = 760;
constexpr float aspectRatio = 1.8421053f;
constexpr double exactAspectRatio = 1400.0 / 760.0;

struct Display
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
};

struct Limits
{
    int minWidth = 800;
    int maxWidth = 4000;
    int maxHeight = 3000;
};

std::vector<Display> desktopDisplays();

// The first display containing the point, else the one whose centre is
// nearest (a later one winning a tie); none when there are no displays.
std::optional<Display> displayAt (const std::vector<Display>& displays, juce::Point<int> position);

// 0.6 of the display's width, but at least the design width.
int defaultWidth (const std::optional<Display>& display);

// The limits for a display at a host scale factor.
Limits limitsFor (const Display& display, float scale);

// The size for a requested width: clamped to the limits, height from the
// proportions.
juce::Point<int> sizeKeepingAspect (int width, const Limits& limits);
} // namespace WindowSizing
