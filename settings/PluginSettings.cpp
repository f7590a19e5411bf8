#include "settings/PluginSettings.h"

#include "files/AtomicFile.h"
#include "files/TextFileReading.h"
#include "settings/PluginPaths.h"

#include <limits>

namespace
{
const juce::Identifier widthKey ("PluginWidth");
const juce::Identifier irPathKey ("IrSavePath");
const juce::Identifier spectrumPathKey ("SpectrumSavePath");
const juce::Identifier audioPathKey ("AudioFilePath");

// The framework's JSON parser recurses once per nesting level and reads
// integers, and the exponents of decimals, without range checks: a file
// nested deeper, or holding a longer run of digits, than any settings file
// could is refused before it can exhaust the stack or overflow. So is a minus
// sign not followed by a digit: the reader takes whatever follows it as the
// number's first digit, a quote or the end of the text included, and goes on
// reading digits from there (past the end, or into a string).
bool safeToParse (const juce::String& text, int deepestNesting)
{
    constexpr int longestDigitRun = 9;
    auto depth = 0;
    auto digitRun = 0;
    juce::juce_wchar quote = 0; // the framework's reader takes ' as well as " around strings
    auto escaped = false;
    auto afterMinus = false;

    for (auto t = text.getCharPointer(); ! t.isEmpty(); ++t)
    {
        const auto c = *t;
        const auto inString = quote != 0;

        if (afterMinus && ! juce::CharacterFunctions::isWhitespace (c))
        {
            if (! juce::CharacterFunctions::isDigit (c))
                return false;

            afterMinus = false;
        }

        // Digits inside strings are text (a folder named after a date and
        // time, say); the reader only makes numbers of the others.
        digitRun = (! inString && juce::CharacterFunctions::isDigit (c)) ? digitRun + 1 : 0;

        if (digitRun > longestDigitRun)
            return false;

        if (inString)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
        }
        else if (c == '-')
        {
            afterMinus = true;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '[' || c == '{')
        {
            if (++depth > deepestNesting)
                return false;
        }
        else if (c == ']' || c == '}')
        {
            --depth;
        }
    }

    return ! afterMinus;
}

PluginSettings defaults()
{
    PluginSettings record;
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getFullPathName();
    record.irSavePath = documents;
    record.spectrumSavePath = documents;
    record.audioFilePath = documents;
    return record;
}
} // namespace

PluginSettings PluginSettings::settings = defaults();

juce::String PluginSettings::toJson (const PluginSettings& record)
{
    auto object = std::make_unique<juce::DynamicObject>();
    object->setProperty (widthKey, record.pluginWidth);
    object->setProperty (irPathKey, record.irSavePath);
    object->setProperty (spectrumPathKey, record.spectrumSavePath);
    object->setProperty (audioPathKey, record.audioFilePath);
    return juce::JSON::toString (juce::var (object.release()));
}

void PluginSettings::applyJson (const juce::String& text, PluginSettings& record)
{
    if (! safeToParse (text, 64))
        return;

    const auto parsed = juce::JSON::parse (text);
    auto* object = parsed.getDynamicObject();

    if (object == nullptr)
        return;

    if (object->hasProperty (widthKey))
    {
        // Only a number is a width. Text is not read as one (the framework
        // converts it with no range check on its exponent), and a number no
        // int can hold (1e999 reads as infinity) is none either: the width
        // already known stays.
        const auto& value = object->getProperty (widthKey);
        const auto isNumber = value.isInt() || value.isInt64() || value.isDouble();
        const auto width = isNumber ? static_cast<double> (value) : 0.0;

        if (isNumber && width >= std::numeric_limits<int>::min() && width <= std::numeric_limits<int>::max())
            record.pluginWidth = static_cast<int> (width);
    }

    if (object->hasProperty (irPathKey))
        record.irSavePath = object->getProperty (irPathKey).toString();

    if (object->hasProperty (spectrumPathKey))
        record.spectrumSavePath = object->getProperty (spectrumPathKey).toString();

    if (object->hasProperty (audioPathKey))
        record.audioFilePath = object->getProperty (audioPathKey).toString();
}

bool PluginSettings::Save()
{
    const auto text = toJson (settings);
    PluginPaths::EnsureDirs();
    const juce::File file (PluginPaths::getSettingsFile());

    // A folder in the file's place is the user's, not ours to replace. A
    // failed write (a full disk) leaves the earlier file as it was.
    return ! file.isDirectory() && replaceFileAtomically (file, text).wasOk();
}

void PluginSettings::Load()
{
    PluginPaths::EnsureDirs();
    const juce::File file (PluginPaths::getSettingsFile());

    if (! file.existsAsFile())
    {
        Save();
        return;
    }

    applyJson (readTextFile (file, 1024 * 1024), settings);
}
