#include "plot/EmbeddedFonts.h"

#include "QuillmatchResources.h"

namespace EmbeddedFonts
{
juce::Typeface::Ptr regular()
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (QuillmatchResources::OpenSansRegular_ttf,
                                                                          QuillmatchResources::OpenSansRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr semiBold()
{
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (QuillmatchResources::OpenSansSemibold_ttf,
                                                                          QuillmatchResources::OpenSansSemibold_ttfSize);
    return typeface;
}

juce::Font regularFont (float height)
{
    return juce::Font (regular()).withHeight (height);
}

juce::Font semiBoldFont (float height)
{
    return juce::Font (semiBold()).withHeight (height);
}
} // namespace EmbeddedFonts
