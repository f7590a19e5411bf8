#include "engine/ParameterText.h"

#include "engine/ParameterTable.h"

namespace Quillmatch
{

juce::String parameterText (int parameterIndex, float value, int maximumLength)
{
    const auto known = parameterIndex >= 0 && parameterIndex < Quillmatch::numParameters;
    const auto text = known ? Quillmatch::parameterSpec (parameterIndex).text (value) : juce::String (static_cast<double> (value), 2);
    return text.substring (0, maximumLength);
}

} // namespace Quillmatch
