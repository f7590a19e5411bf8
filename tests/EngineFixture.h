#pragma once

#include "engine/ParameterTable.h"
#include "engine/SpectrumController.h"

#include <initializer_list>
#include <memory>
#include <utility>

// An engine without its worker thread: the test runs the worker's steps.
inline std::unique_ptr<Quillmatch::SpectrumController> makeManualEngine()
{
    return std::make_unique<Quillmatch::SpectrumController> (false);
}

// The processor's defaults, then the given overrides, applied as the
// processor does (raw values, then a re-derivation).
inline void applyParameters (Quillmatch::SpectrumController& engine, std::initializer_list<std::pair<int, float>> overrides = {})
{
    const auto defaults = Quillmatch::parameterDefaults();

    for (size_t index = 0; index < defaults.size(); ++index)
        engine.paramValues[index].store (defaults[index]);

    for (const auto& [index, value] : overrides)
        engine.paramValues[static_cast<size_t> (index)].store (value);

    engine.ReapplyAllParams();
}

// Fills a response with an average spectrum (mirrored) and a count.
template <typename Shape>
void fillResponse (Quillmatch::FrequencyResponse& response, int count, Shape&& averageAtBin)
{
    const auto size = response.size();

    for (int k = 0; k <= size / 2; ++k)
    {
        const auto value = averageAtBin (k) * static_cast<float> (count);
        response.magnitudes[static_cast<size_t> (k)] = value;

        if (k > 0 && k < size / 2)
            response.magnitudes[static_cast<size_t> (size - k)] = value;
    }

    response.blocksProcessed = count;
}
