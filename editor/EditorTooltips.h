#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The window's tooltips. The tip window lives on the desktop, so the
// editor's children stay those of its layout; and since a tip window on the
// desktop would answer for every window in the process, it answers only for
// this window's controls (another instance's window has its own).
class EditorTooltips : public juce::TooltipWindow
{
public:
    explicit EditorTooltips (juce::Component& window) : juce::TooltipWindow (nullptr), owner (window) {}

    bool answersFor (const juce::Component& component) const { return owner.isParentOf (&component); }

    juce::String getTipFor (juce::Component& component) override
    {
        return answersFor (component) ? juce::TooltipWindow::getTipFor (component) : juce::String();
    }

private:
    juce::Component& owner;
};
