#pragma once

#include "engine/ParameterRules.h"

#include <array>

namespace Quillmatch
{

// The parameters' IDs (saved in projects, never change them) and display
// names by parameter index, as the parameter table gives them.
extern const std::array<const char*, Quillmatch::numParameters> ParameterIds;
extern const std::array<const char*, Quillmatch::numParameters> ParameterLabel;

} // namespace Quillmatch
