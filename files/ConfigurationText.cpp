#include "files/ConfigurationText.h"

namespace ConfigurationText
{
namespace
{
// The controls of both ranges (PipeWire's reader refuses the first raw, a
// YAML reader takes one of the second for a line break), the line and
// paragraph separators (line breaks to YAML 1.1), the byte-order mark and
// the two non-characters at the end of the plane (no characters to YAML).
bool needsEscape (juce::juce_wchar character)
{
    return character < 0x20 || (character >= 0x7f && character <= 0x9f) || character == 0x2028 || character == 0x2029 || character == 0xfeff
           || character == 0xfffe || character == 0xffff;
}
} // namespace

std::optional<juce::juce_wchar> uncarried (const juce::String& text)
{
    for (const auto character : text)
        if ((character >= 0xd800 && character <= 0xdfff) || character > 0x10ffff)
            return character;

    return std::nullopt;
}

juce::String quoted (const juce::String& text)
{
    jassert (! uncarried (text).has_value());
    juce::String result = "\"";

    for (const auto character : text)
    {
        if (character == '"' || character == '\\')
            result << '\\' << juce::String::charToString (character);
        else if (character == '\n')
            result << "\\n";
        else if (character == '\t')
            result << "\\t";
        else if (needsEscape (character))
            result << "\\u" << juce::String::toHexString (static_cast<int> (character)).paddedLeft ('0', 4);
        else
            result << juce::String::charToString (character);
    }

    return result + "\"";
}

juce::String pipeWireSink (const juce::String& nodes, const juce::String& links)
{
    const auto linkSection = links.isEmpty() ? juce::String() : "                links = [\n" + links + "                ]\n";

    return "# The Quillmatch correction as a PipeWire sink: put this file in\n"
           "# ~/.config/pipewire/pipewire.conf.d/, restart PipeWire and play into\n"
           "# \"Quillmatch correction\".\n"
           "context.modules = [\n"
           "    {   name = libpipewire-module-filter-chain\n"
           "        args = {\n"
           "            node.description = \"Quillmatch correction\"\n"
           "            media.name       = \"Quillmatch correction\"\n"
           "            filter.graph = {\n"
           "                nodes = [\n"
           + nodes + "                ]\n" + linkSection
           + "            }\n"
             "            audio.channels = 2\n"
             "            audio.position = [ FL FR ]\n"
             "            capture.props = {\n"
             "                node.name   = \"effect_input.quillmatch\"\n"
             "                media.class = Audio/Sink\n"
             "            }\n"
             "            playback.props = {\n"
             "                node.name    = \"effect_output.quillmatch\"\n"
             "                node.passive = true\n"
             "            }\n"
             "        }\n"
             "    }\n"
             "]\n";
}

juce::String camillaDsp (int sampleRate, const juce::String& filters, const juce::StringArray& names)
{
    return "# The Quillmatch correction for CamillaDSP 3. The devices pipe raw\n"
           "# audio from standard input to standard output; change them for yours.\n"
           "---\n"
           "devices:\n"
           "  samplerate: "
           + juce::String (sampleRate)
           + "\n"
             "  chunksize: 1024\n"
             "  capture:\n"
             "    type: Stdin\n"
             "    channels: 2\n"
             "    format: S32_LE\n"
             "  playback:\n"
             "    type: Stdout\n"
             "    channels: 2\n"
             "    format: S32_LE\n"
             "\n"
             "filters:\n"
           + filters
           + "\n"
             "pipeline:\n"
             "  - type: Filter\n"
             "    channels: [0, 1]\n"
             "    names: ["
           + names.joinIntoString (", ") + "]\n";
}
} // namespace ConfigurationText
