#pragma once

#include "cli/ExitCode.h"

#include <optional>

// Why an input the user named cannot be opened (missing, a folder, no
// permission), or nothing when it can. The role names the input in the
// message ("target", "source spectrum").
std::optional<Failure> checkReadable (const juce::File& file, const juce::String& role);
