#include "plot/PlotColumns.h"

#include "engine/TransformSize.h"
#include "plot/PlotScale.h"

#include <cmath>

namespace PlotColumns
{
namespace
{
struct OpenColumn
{
    int x = 0;
    int count = 0;
    std::array<float, numCurves> sums {};

    void emitInto (std::vector<Column>& columns) const
    {
        Column column;
        column.x = x;

        for (size_t curve = 0; curve < sums.size(); ++curve)
            column.levels[curve] = sums[curve] / static_cast<float> (count);

        columns.push_back (column);
    }
};
} // namespace

Result build (const std::array<const float*, numCurves>& curves, int size, int hostSampleRate, int width, int hoverX)
{
    Result result;
    result.columns.reserve (static_cast<size_t> (std::max (width, 0)) + 64);

    OpenColumn open;
    auto bestDistance = 1e9f;

    for (int bin = 0; bin < size / 2; ++bin)
    {
        const auto hz = static_cast<float> (bin) * (1.0f / static_cast<float> (size)) * static_cast<float> (hostSampleRate);

        if (hz < 15.0f || hz > 22000.0f)
            continue;

        if (result.firstBin < 0)
            result.firstBin = bin;
        result.lastBin = bin;

        const auto x = PlotScale::xForFrequency (hz, width);
        std::array<float, numCurves> levels {};

        for (size_t curve = 0; curve < levels.size(); ++curve)
            levels[curve] = PlotScale::levelDb (curves[curve][bin]);

        if (x == open.x)
        {
            for (size_t curve = 0; curve < levels.size(); ++curve)
                open.sums[curve] += levels[curve];
            ++open.count;
        }
        else
        {
            if (open.count > 0)
                open.emitInto (result.columns);

            open = { x, 1, levels };
        }

        const auto distance = std::abs (static_cast<float> (x - hoverX));

        if (distance < bestDistance)
        {
            bestDistance = distance;
            result.hoverBin = bin;
            result.hoverFrequency = hz;
        }
    }

    if (open.count > 0)
        open.emitInto (result.columns);

    return result;
}
} // namespace PlotColumns
