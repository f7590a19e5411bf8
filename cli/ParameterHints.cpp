#include "cli/ParameterHints.h"

#include "engine/ParameterText.h"
#include "engine/ParameterTextParsing.h"

namespace
{
constexpr int gridSteps = 10000;
constexpr int unlimitedLength = 1024;
constexpr int shortListLength = 6;

bool isWord (const juce::String& text)
{
    return ! text.containsAnyOf ("0123456789");
}
} // namespace

juce::StringArray parameterTexts (int parameterIndex)
{
    juce::StringArray texts;

    for (int step = 0; step <= gridSteps; ++step)
    {
        const auto text = Quillmatch::parameterText (parameterIndex, Quillmatch::parameterGridValue (step), unlimitedLength);

        if (texts.isEmpty() || texts[texts.size() - 1] != text)
            texts.add (text);
    }

    return texts;
}

juce::String acceptedTexts (int parameterIndex)
{
    auto texts = parameterTexts (parameterIndex);

    if (texts.size() <= shortListLength)
    {
        const auto last = texts[texts.size() - 1];
        texts.remove (texts.size() - 1);
        return texts.isEmpty() ? last : texts.joinIntoString (", ") + " or " + last;
    }

    const auto first = isWord (texts[0]) ? texts[0] + ", " + texts[1] : texts[0];
    const auto lastIndex = texts.size() - 1;
    const auto last = isWord (texts[lastIndex]) ? texts[lastIndex - 1] + ", " + texts[lastIndex] : texts[lastIndex];
    return first + " ... " + last;
}
