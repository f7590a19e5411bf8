#include "engine/ParameterTextParsing.h"

#include "engine/ParameterTable.h"
#include "engine/ParameterText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <tuple>
#include <vector>

namespace Quillmatch
{

namespace
{
constexpr int gridSteps = 10000;
constexpr int unlimitedLength = 1024;

// A text as a leading number (when there is one) and whatever follows it.
struct Reading
{
    bool hasNumber = false;
    double number = 0.0;
    int decimals = 0;
    juce::String unit;
};

struct ShownText
{
    juce::String text;
    Reading reading;
};

juce::String compact (const juce::String& text)
{
    return text.removeCharacters (" \t\r\n").toLowerCase();
}

Reading read (const juce::String& compacted)
{
    Reading reading;
    const auto length = compacted.length();
    auto end = compacted.startsWithChar ('-') || compacted.startsWithChar ('+') ? 1 : 0;

    for (auto seenPoint = false; end < length; ++end)
    {
        const auto c = compacted[end];

        if (juce::CharacterFunctions::isDigit (c))
        {
            reading.hasNumber = true;
            reading.decimals += seenPoint ? 1 : 0;
        }
        else if (c == '.' && ! seenPoint)
        {
            seenPoint = true;
        }
        else
        {
            break;
        }
    }

    reading.number = compacted.substring (0, end).getDoubleValue();
    reading.unit = compacted.substring (end);
    return reading;
}

// Every text a parameter can show, by grid step, built once per parameter.
const std::vector<ShownText>& shownTexts (int index)
{
    static std::array<std::vector<ShownText>, Quillmatch::numParameters> tables;
    static std::array<std::once_flag, Quillmatch::numParameters> built;
    const auto slot = static_cast<size_t> (index);

    std::call_once (built[slot], [index, slot]
                    {
        auto& table = tables[slot];
        table.reserve (gridSteps + 1);

        for (int step = 0; step <= gridSteps; ++step)
        {
            auto text = compact (parameterText (index, parameterGridValue (step), unlimitedLength));
            auto reading = read (text);
            table.push_back ({ std::move (text), std::move (reading) });
        } });

    return tables[slot];
}

// The typed number in the unit a text shows, when the two units agree.
std::optional<double> inShownUnit (const Reading& typed, const juce::String& shownUnit)
{
    if (typed.unit.isEmpty() || typed.unit == shownUnit)
        return typed.number;

    if (typed.unit == "hz" && shownUnit == "khz")
        return typed.number / 1000.0;

    if (typed.unit == "khz" && shownUnit == "hz")
        return typed.number * 1000.0;

    return {};
}

std::vector<int> stepsShowing (const std::vector<ShownText>& table, const juce::String& text)
{
    std::vector<int> steps;

    for (int step = 0; step <= gridSteps; ++step)
        if (table[static_cast<size_t> (step)].text == text)
            steps.push_back (step);

    return steps;
}

// The steps whose shown number is nearest the typed one, within half the
// display's last digit.
std::vector<int> stepsShowingNearest (const std::vector<ShownText>& table, const Reading& typed)
{
    constexpr double slack = 1.0e-9;
    std::vector<int> steps;
    auto best = std::numeric_limits<double>::max();

    for (int step = 0; step <= gridSteps; ++step)
    {
        const auto& shown = table[static_cast<size_t> (step)].reading;
        const auto value = shown.hasNumber ? inShownUnit (typed, shown.unit) : std::nullopt;

        if (! value.has_value())
            continue;

        const auto distance = std::abs (shown.number - *value);

        if (distance > 0.5 * std::pow (10.0, -shown.decimals) + slack || distance > best + slack)
            continue;

        if (distance < best - slack)
            steps.clear();

        best = std::min (best, distance);
        steps.push_back (step);
    }

    return steps;
}

int decimalsOfStep (int step)
{
    if (step == 0)
        return 0;

    auto decimals = 4;

    for (; step % 10 == 0; step /= 10)
        --decimals;

    return decimals;
}

int preferredStep (int index, const std::vector<int>& steps)
{
    const auto defaultStep = juce::roundToInt (Quillmatch::parameterSpec (index).defaultValue * static_cast<float> (gridSteps));

    if (std::find (steps.begin(), steps.end(), defaultStep) != steps.end())
        return defaultStep;

    // Steps come in order, so the first and last bound the run showing the text.
    const auto middle = 0.5 * (steps.front() + steps.back());
    const auto rank = [middle] (int step)
    { return std::make_tuple (decimalsOfStep (step), std::abs (step - middle), step); };
    return *std::min_element (steps.begin(), steps.end(), [&rank] (int a, int b)
                              { return rank (a) < rank (b); });
}
} // namespace

float parameterGridValue (int step)
{
    return Quillmatch::parameterRange().snapToLegalValue (static_cast<float> (step) / static_cast<float> (gridSteps));
}

std::optional<float> parameterValueFromText (int parameterIndex, const juce::String& text)
{
    if (parameterIndex < 0 || parameterIndex >= Quillmatch::numParameters)
        return {};

    const auto& table = shownTexts (parameterIndex);
    const auto typed = compact (text);
    auto steps = stepsShowing (table, typed);

    if (steps.empty())
    {
        const auto reading = read (typed);

        if (reading.hasNumber)
            steps = stepsShowingNearest (table, reading);
    }

    if (steps.empty())
        return {};

    return parameterGridValue (preferredStep (parameterIndex, steps));
}

} // namespace Quillmatch
