#pragma once

#include "engine/ParameterTable.h"
#include "engine/SpectrumController.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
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

// Reshapes a side of one of an engine's corrections through the engine's
// front, as a load does (under its lock, asking for a recompute): the side
// it holds, filled as fillResponse fills it, and its level gate when given.
template <typename Shape>
void reshapeSide (Quillmatch::MatchingCore& engine, Quillmatch::Side side, int count, Shape&& averageAtBin, int correction = 0,
                  std::optional<float> gate = std::nullopt)
{
    auto response = engine.sideCopy (side, correction);
    fillResponse (response, count, averageAtBin);
    engine.replaceSide (side, std::move (response), gate, correction);
}

// Sets a side of one of an engine's corrections through its front: count
// windows whose every bin sums to total, and its level gate when given.
inline void setFlatSide (Quillmatch::MatchingCore& engine, Quillmatch::Side side, float total, int count, std::optional<float> gate = std::nullopt, int correction = 0)
{
    auto response = engine.sideCopy (side, correction);
    std::fill (response.magnitudes.begin(), response.magnitudes.end(), total);
    response.blocksProcessed = count;
    engine.replaceSide (side, std::move (response), gate, correction);
}
