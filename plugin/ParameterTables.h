#pragma once

#include "engine/ParameterRules.h"

// Parameter IDs (saved in projects, never change them) and display names, by
// parameter index.
extern const char* const ParameterIds[Quillmatch::numParameters];
extern const char* const ParameterLabel[Quillmatch::numParameters];
extern const float ParameterDefaults[Quillmatch::numParameters];
