#include "editor/PluginEditor.h"

#include "settings/PluginSettings.h"

std::optional<WindowSizing::Display> MarlowickAudioProcessorEditor::currentDisplay() const
{
    return WindowSizing::displayAt (WindowSizing::desktopDisplays(), getBounds().getPosition());
}

int MarlowickAudioProcessorEditor::defaultEditorWidth() const
{
    return WindowSizing::defaultWidth (currentDisplay());
}

void MarlowickAudioProcessorEditor::setSizeLimits (float scale)
{
    const auto display = currentDisplay();

    if (! display.has_value())
        return;

    const auto limits = WindowSizing::limitsFor (*display, scale);
    minWidth = limits.minWidth;
    maxWidth = limits.maxWidth;
    maxHeight = limits.maxHeight;
}

void MarlowickAudioProcessorEditor::setWidthKeepingAspect (int width)
{
    const auto size = WindowSizing::sizeKeepingAspect (width, { minWidth, maxWidth, maxHeight });
    setSize (size.x, size.y);
}

void MarlowickAudioProcessorEditor::resized()
{
    const auto scale = static_cast<float> (getWidth()) / static_cast<float> (designWidth);

    for (auto* child : getChildren())
        if (child != &cornerHandle)
            child->setTransform (juce::AffineTransform::scale (scale));

    const auto side = scale > 1.0f ? static_cast<int> (34.0f * scale) : 34;
    cornerHandle.setBounds (getWidth() - side, getHeight() - side, side, side);
}

void MarlowickAudioProcessorEditor::setScaleFactor (float newScale)
{
    if (newScale != 0.0f)
    {
        setSizeLimits (newScale);
        juce::AudioProcessorEditor::setScaleFactor (newScale);
    }

    // The host may close the editor before the deferred resize runs.
    juce::MessageManager::callAsync ([editor = juce::Component::SafePointer<MarlowickAudioProcessorEditor> (this), newScale]
                                     {
        if (editor == nullptr)
            return;

        auto width = PluginSettings::settings.pluginWidth;

        if (width == -1)
        {
            width = editor->defaultEditorWidth();

            if (newScale != 0.0f)
            {
                PluginSettings::settings.pluginWidth = editor->getWidth();
                PluginSettings::Save();
            }
        }

        editor->setWidthKeepingAspect (width);
        editor->repaint(); });
}

void MarlowickAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    if (! isResizing || event.eventComponent != &cornerHandle)
        return;

    const auto offset = event.getOffsetFromDragStart();
    setWidthKeepingAspect (std::max (offset.x, offset.y) + resizeStartWidth);
}

void MarlowickAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    if (isResizing)
    {
        PluginSettings::settings.pluginWidth = getWidth();
        PluginSettings::Save();
    }

    isResizing = false;
    resizeStartWidth = 0;
}
