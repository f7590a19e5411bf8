// Writes the manual page or the bash completion of quillmatch from its help
// text, for the build to install: quillmatch-docs man|completion FILE.
#include "cli/BashCompletion.h"
#include "cli/HelpText.h"
#include "cli/ManualPage.h"

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: quillmatch-docs man|completion FILE" << std::endl;
        return 2;
    }

    const juce::String kind (argv[1]);

    if (kind != "man" && kind != "completion")
    {
        std::cerr << "quillmatch-docs: '" << kind << "' is neither man nor completion" << std::endl;
        return 2;
    }

    const auto text = kind == "man" ? std::optional<juce::String> (manualPage (helpText(), QUILLMATCH_VERSION)) : bashCompletion (helpText());

    if (! text.has_value())
    {
        std::cerr << "quillmatch-docs: cannot write " << kind << " from the help text (an option whose files it does not know?)" << std::endl;
        return 1;
    }

    if (! juce::File (juce::CharPointer_UTF8 (argv[2])).replaceWithText (*text, false, false, "\n"))
    {
        std::cerr << "quillmatch-docs: cannot write " << argv[2] << std::endl;
        return 1;
    }

    return 0;
}
