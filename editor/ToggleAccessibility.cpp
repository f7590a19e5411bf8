#include "editor/ToggleAccessibility.h"

namespace
{
class ValueText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ValueText (std::function<juce::String()> text) : valueText (std::move (text)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return valueText(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> valueText;
};

class ToggleHandler : public juce::AccessibilityHandler
{
public:
    ToggleHandler (juce::Button& toggle, std::function<juce::String()> valueText)
        : juce::AccessibilityHandler (toggle, juce::AccessibilityRole::toggleButton,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&toggle]
                                                      { toggle.triggerClick(); })
                                          .addAction (juce::AccessibilityActionType::toggle, [&toggle]
                                                      { toggle.triggerClick(); }),
                                      Interfaces { std::make_unique<ValueText> (std::move (valueText)) }),
          button (toggle)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        const auto state = juce::AccessibilityHandler::getCurrentState().withCheckable();
        return button.getToggleState() ? state.withChecked() : state;
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    juce::Button& button;
};

class ChoiceHandler : public juce::AccessibilityHandler
{
public:
    ChoiceHandler (juce::Button& choice, std::function<juce::String()> valueText)
        : juce::AccessibilityHandler (choice, juce::AccessibilityRole::button,
                                      juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [&choice]
                                                                              { choice.triggerClick(); }),
                                      Interfaces { std::make_unique<ValueText> (std::move (valueText)) }),
          button (choice)
    {
    }

    juce::String getHelp() const override { return button.getTooltip(); }

private:
    juce::Button& button;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> createChoiceAccessibility (juce::Button& button, std::function<juce::String()> valueText)
{
    return std::make_unique<ChoiceHandler> (button, std::move (valueText));
}

std::unique_ptr<juce::AccessibilityHandler> createToggleAccessibility (juce::Button& button, std::function<juce::String()> valueText)
{
    if (valueText == nullptr)
        valueText = [&button]
        { return juce::String (button.getToggleState() ? "On" : "Off"); };

    return std::make_unique<ToggleHandler> (button, std::move (valueText));
}
