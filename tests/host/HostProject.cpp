/*
 * Converts between a plug-in's own state blob and the project entry a host would save around it,
 * in both directions. VST3 entries go through JUCE's binary XML; every other format name is
 * treated as text, where the blob is found by its shape as a long quoted string. Both directions
 * use the same search, so they agree on where the blob sits, and a failed search ends in an empty
 * block.
 */
#include "HostProject.h"

namespace
{
bool isJuceBase64Char (char c)
{
    // The dot also separates the size from the data. Slash and colon are left out, so a quoted URL
    // breaks the run.
    return juce::CharacterFunctions::isLetterOrDigit (c) || c == '.' || c == '+';
}

// Byte offsets without the quotes; a length of 0 means nothing was found.
struct Span
{
    size_t start = 0, length = 0;
};

// The plug-in's stored string: "<size>.<base64>" between quotes, by far the
// longest quoted run of Base64 characters in the document.
Span storedBlobSpan (const std::string& text)
{
    size_t bestStart = 0, bestLength = 0;

    for (size_t start = 0; start < text.size(); ++start)
    {
        if (text[start] != '"')
            continue;

        auto end = start + 1;
        while (end < text.size() && isJuceBase64Char (text[end]))
            ++end;

        // In a "12.Ab" b the quote is at 2 and end at 8, giving start 3 and length 5. The strict
        // comparison keeps the first of equal runs and ignores empty strings.
        if (end < text.size() && text[end] == '"' && end - start - 1 > bestLength)
        {
            bestStart = start + 1;
            bestLength = end - start - 1;
        }

        // Resumes after the run, so a closing quote is not taken for an opening one.
        start = end;
    }

    return { bestStart, bestLength };
}

juce::String replaceStoredBlob (const juce::String& turtle, const juce::String& replacement)
{
    const auto text = turtle.toStdString();
    const auto span = storedBlobSpan (text);

    // Without this, the replacement would be inserted at the very front of the document.
    if (span.length == 0)
        return {};

    return juce::String (text.substr (0, span.start)) + replacement + juce::String (text.substr (span.start + span.length));
}
} // namespace

juce::MemoryBlock hostProjectFor (const char* formatName, const juce::MemoryBlock& pluginBlob,
                                  juce::AudioPluginInstance& freshInstance)
{
    juce::MemoryBlock project;

    if (juce::String (formatName) == "VST3")
    {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (pluginBlob.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (state, project);
        return project;
    }

    juce::MemoryBlock fresh;
    // The fresh state must already hold a blob string, since only an existing one can be replaced.
    freshInstance.getStateInformation (fresh);
    const auto filled = replaceStoredBlob (fresh.toString(), pluginBlob.toBase64Encoding());
    // The byte count leaves out the terminating zero, and an empty result leaves the project
    // empty.
    project.append (filled.toRawUTF8(), filled.getNumBytesAsUTF8());
    return project;
}

juce::MemoryBlock pluginBlobFrom (const char* formatName, const juce::MemoryBlock& hostProject)
{
    juce::MemoryBlock blob;

    if (juce::String (formatName) == "VST3")
    {
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostProject.getData(), static_cast<int> (hostProject.getSize())))
            if (auto* component = xml->getChildByName ("IComponent"))
                blob.fromBase64Encoding (component->getAllSubText());

        return blob;
    }

    const auto text = hostProject.toString().toStdString();
    const auto span = storedBlobSpan (text);

    if (span.length > 0)
        blob.fromBase64Encoding (juce::String (text.substr (span.start, span.length)));

    return blob;
}
