#include "cli/BashCompletion.h"

#include "cli/HelpRows.h"
#include "cli/ParameterHints.h"
#include "cli/ParameterOptions.h"
#include "files/ExportFormat.h"

namespace
{
constexpr auto audioIn = "wav|rf64|aif|aiff|aifc|flac|ogg|oga|opus|mp3";
constexpr auto spectrum = "spectrum";
constexpr auto folder = "/";

// The files a file option takes: the endings, or a folder.
struct FileOption
{
    const char* name;
    const char* endings;
};

constexpr FileOption fileOptions[] = {
    { "--target", audioIn },
    { "--source", audioIn },
    { "--target-spectrum", spectrum },
    { "--target-curve", "frd|txt|csv" },
    { "--source-spectrum", spectrum },
    { "--out", "wav|flac|aif|aiff" },
    { "--out-dir", folder },
    { "--ir", "wav" },
    { "--save-target-spectrum", spectrum },
    { "--save-source-spectrum", spectrum },
    { "--plot", "png" },
};

// Beyond this many texts a parameter's are a range to type, not a choice.
constexpr int choiceLimit = 6;

bool takesFiles (const HelpRow& option)
{
    return option.argument.startsWith ("FILE") || option.argument == "DIR";
}

std::optional<juce::String> fileEndings (const juce::String& name)
{
    if (name == "--export")
    {
        juce::StringArray endings;

        for (const auto& ending : exportFormatEndings())
            endings.add (ending.substring (1));

        return endings.joinIntoString ("|");
    }

    for (const auto& option : fileOptions)
        if (name == option.name)
            return juce::String (option.endings);

    return std::nullopt;
}

// The words an option's value may be, or none to type freely.
juce::StringArray valueWords (const HelpRow& option)
{
    const auto& name = option.names[option.names.size() - 1];

    // A level in LUFS is typed; only "match" is a word to complete.
    if (name == "--loudness")
        return { "match" };

    if (option.argument.containsChar ('|'))
        return juce::StringArray::fromTokens (option.argument, "|", "");

    if (name == "--export-format")
        return exportFormatNames();

    if (const auto index = parameterIndexForOption (name.substring (2)))
    {
        const auto texts = parameterTexts (*index);

        // The command line reads texts without their blanks, so a choice
        // completes as one word.
        if (texts.size() <= choiceLimit)
        {
            juce::StringArray words;

            for (const auto& text : texts)
                words.add (text.removeCharacters (" "));

            return words;
        }
    }

    return {};
}

juce::String caseLine (const juce::StringArray& names, const juce::String& action)
{
    return "        " + names.joinIntoString ("|") + ")\n            " + action + "\n            return\n            ;;\n";
}

juce::StringArray commandsOf (const std::vector<HelpRow>& rows)
{
    juce::StringArray commands;

    for (const auto& row : rows)
        if (row.kind == HelpRow::Kind::text)
            for (const auto& line : row.lines)
                if (line.startsWith ("quillmatch "))
                    if (const auto word = line.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false); ! word.startsWithChar ('-'))
                        commands.addIfNotAlreadyThere (word);

    return commands;
}
} // namespace

std::optional<juce::String> bashCompletion (const juce::String& help)
{
    const auto rows = readHelpRows (help);
    juce::StringArray everyOption, severalFiles;
    juce::String cases;

    for (const auto& option : helpOptions (rows))
    {
        everyOption.addArray (option.names);
        const auto& name = option.names[option.names.size() - 1];

        if (takesFiles (option))
        {
            const auto endings = fileEndings (name);

            if (! endings.has_value())
                return std::nullopt;

            const auto action = *endings == folder ? juce::String ("_filedir -d") : "_filedir '@(" + *endings + ")'";
            cases << caseLine (option.names, action);

            if (option.argument.endsWith ("..."))
                severalFiles.add (name);
        }
        else if (option.argument.isNotEmpty())
        {
            const auto words = valueWords (option);
            const auto action = words.isEmpty() ? juce::String (":") : "COMPREPLY=($(compgen -W '" + words.joinIntoString (" ") + "' -- \"$cur\"))";
            cases << caseLine (option.names, action);
        }
    }

    juce::String script;
    script << "# bash completion for quillmatch, written from its --help      -*- shell-script -*-\n\n"
           << "_quillmatch()\n{\n"
           << "    local cur prev words cword split\n"
           << "    _init_completion -s || return\n\n"
           << "    # An option that takes several files takes every word up to the next\n"
           << "    # option, and a word that begins with a hyphen is the next option.\n"
           << "    local option=$prev i\n"
           << "    if [[ $cur != -* ]]; then\n"
           << "        for ((i = cword - 1; i > 0; i--)); do\n"
           << "            if [[ ${words[i]} == -* ]]; then\n"
           << "                [[ ${words[i]} == @(" << severalFiles.joinIntoString ("|") << ") ]] && option=${words[i]}\n"
           << "                break\n"
           << "            fi\n"
           << "        done\n"
           << "    fi\n\n"
           << "    case $option in\n"
           << cases
           << "    esac\n\n"
           << "    $split && return\n\n"
           << "    if ((cword == 1)); then\n"
           << "        COMPREPLY=($(compgen -W '" << commandsOf (rows).joinIntoString (" ") << " --help --version' -- \"$cur\"))\n"
           << "    elif [[ $cur == -* ]]; then\n"
           << "        COMPREPLY=($(compgen -W '" << everyOption.joinIntoString (" ") << "' -- \"$cur\"))\n"
           << "    fi\n"
           << "} &&\n"
           << "    complete -F _quillmatch quillmatch\n";
    return script;
}
