#include "cli/ParameterOptions.h"

#include "engine/MatchingCore.h"
#include "engine/ParameterTable.h"

juce::String parameterOptionName (int parameterIndex)
{
    return juce::String (Quillmatch::parameterSpec (parameterIndex).name).toLowerCase().replaceCharacter (' ', '-');
}

std::optional<int> parameterIndexForOption (const juce::String& optionName)
{
    for (int index = 0; index < Quillmatch::numParameters; ++index)
        if (Quillmatch::parameterSpec (index).matcherOption && parameterOptionName (index) == optionName)
            return index;

    return {};
}

ParameterValues resolveParameters (const std::array<std::optional<float>, Quillmatch::numParameters>& given, int hostSampleRate)
{
    const auto range = Quillmatch::parameterRange();
    ParameterValues values {};

    for (int index = 0; index < Quillmatch::numParameters; ++index)
        values[static_cast<size_t> (index)] = range.snapToLegalValue (Quillmatch::parameterSpec (index).defaultValue);

    values[Quillmatch::Samplerate] = range.snapToLegalValue (Quillmatch::samplerateValueForHostRate (hostSampleRate));
    values[Quillmatch::Audition] = 1.0f;

    for (size_t index = 0; index < given.size(); ++index)
        if (given[index].has_value())
            values[index] = *given[index];

    return values;
}

void applyParameters (Quillmatch::MatchingCore& engine, const std::array<std::optional<float>, Quillmatch::numParameters>& given, int hostSampleRate)
{
    const auto values = resolveParameters (given, hostSampleRate);

    for (size_t index = 0; index < values.size(); ++index)
        engine.paramValues[index].store (values[index]);

    engine.hostSampleRate.store (hostSampleRate);
    engine.ReapplyAllParams();
}
