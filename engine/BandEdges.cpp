#include "engine/BandEdges.h"

#include <algorithm>
#include <cmath>

namespace Quillmatch
{
namespace
{
// Past an edge the spectrum lies at least this far under the content's last
// band, all the way to the end of the range.
constexpr double floorDepthDb = 30.0;

// The fall itself may take this much between the last band of content and
// the floor (an encoder's transition band, a resampler's filter).
constexpr double fallOctaves = 1.0 / 8.0;

// The spectrum is read in bands of 1/48 octave, or of one bin where that is
// narrower.
constexpr double bandOctaves = 1.0 / 48.0;

// A band is content while it falls less than this from the band before it,
// and from the one before that: 72 dB per octave, far steeper than any
// music's natural slope, far gentler than a low-pass's fall.
constexpr double steepestStepDb = 1.5;
constexpr double steepestTwoStepsDb = 2.5;

// From the band found to lie before a cliff, the walk to the cliff's start
// goes no further than this under that band: a gentle start of a fall is
// not content.
constexpr double walkDb = 3.0;

// Where an edge may be: an encoder's low-pass, a rate's Nyquist frequency, a
// deliberate band-pass lie above 1 kHz at the top, and from 20 Hz to 2 kHz
// at the bottom (under 20 Hz a bin spans a third of an octave or more, too
// coarse to tell a cliff from a slope).
constexpr double lowestEndHz = 1000.0;
constexpr double lowestStartHz = 20.0;
constexpr double highestStartHz = 2000.0;

// An end this close under a side's Nyquist frequency is its rate's: a
// resampler's filter starts to fall at 0.9 to 0.95 of it.
constexpr double nyquistOctaves = 1.0 / 6.0;

// A band holding nothing at all.
constexpr double emptyDb = -400.0;

struct Band
{
    double lowHz;
    double highHz;
    double levelDb;
};

std::vector<Band> bandsOf (const FrequencyResponse& side, double rate)
{
    const auto half = side.size() / 2;
    const auto binHz = rate / static_cast<double> (side.size());
    const auto widening = std::exp2 (bandOctaves) - 1.0;
    std::vector<Band> bands;

    for (int k = 1; k < half;)
    {
        const auto end = std::min (half, k + std::max (1, static_cast<int> (static_cast<double> (k) * widening)));
        double power = 0.0;

        for (int i = k; i < end; ++i)
        {
            const auto magnitude = static_cast<double> (side.magnitudes[static_cast<size_t> (i)]);

            if (std::isfinite (magnitude))
                power += magnitude * magnitude;
        }

        const auto level = power > 0.0 ? 10.0 * std::log10 (power / static_cast<double> (end - k)) : emptyDb;
        bands.push_back ({ (k - 0.5) * binHz, (end - 0.5) * binHz, level });
        k = end;
    }

    return bands;
}

// Whether band b is still content, judged by the two bands before it in the
// direction of travel (step -1 walking up, +1 walking down).
bool fallsGently (const std::vector<Band>& bands, size_t b, int step)
{
    const auto before = static_cast<size_t> (static_cast<int> (b) + step);
    const auto twoBefore = static_cast<size_t> (static_cast<int> (b) + 2 * step);
    return bands[b].levelDb >= bands[before].levelDb - steepestStepDb && bands[b].levelDb >= bands[twoBefore].levelDb - steepestTwoStepsDb;
}

// The top of the last band of content before a cliff: the lowest band whose
// every band from 1/8 octave above it to the top of the range lies on the
// floor (beyond the side's own bins, when emptyAbove, there is nothing),
// then up band by band while the spectrum falls gently. 0 when there is no
// cliff.
double findEnd (const std::vector<Band>& bands, double hostNyquist, bool emptyAbove)
{
    const auto count = bands.size();
    std::vector<double> highestFrom (count + 1, emptyDb);

    for (auto i = count; i-- > 0;)
        highestFrom[i] = std::max (highestFrom[i + 1], bands[i].levelDb);

    size_t floorStart = 0;

    for (size_t b = 2; b < count; ++b)
    {
        if (bands[b].highHz < lowestEndHz)
            continue;

        const auto floorFromHz = bands[b].highHz * std::exp2 (fallOctaves);

        if (floorFromHz >= hostNyquist)
            break;

        floorStart = std::max (floorStart, b + 1);

        while (floorStart < count && bands[floorStart].lowHz < floorFromHz)
            ++floorStart;

        if (floorStart == count && ! emptyAbove)
            break;

        if (highestFrom[floorStart] > bands[b].levelDb - floorDepthDb)
            continue;

        auto last = b;

        while (last + 1 < count && fallsGently (bands, last + 1, -1) && bands[last + 1].levelDb >= bands[b].levelDb - walkDb)
            ++last;

        return bands[last].highHz;
    }

    return 0.0;
}

// The mirror image at the bottom: the highest band below 2 kHz whose every
// band from 1/8 octave below it down to the lowest bin lies on the floor,
// then down band by band while the spectrum falls gently. 0 when there is
// no cliff.
double findStart (const std::vector<Band>& bands)
{
    const auto count = bands.size();
    std::vector<double> highestBelow (count + 1, emptyDb);

    for (size_t i = 0; i < count; ++i)
        highestBelow[i + 1] = std::max (highestBelow[i], bands[i].levelDb);

    for (auto b = count; b-- > 2;)
    {
        if (bands[b].lowHz > highestStartHz || b + 2 >= count)
            continue;

        if (bands[b].lowHz < lowestStartHz)
            break;

        const auto floorToHz = bands[b].lowHz * std::exp2 (-fallOctaves);
        size_t floorEnd = 0;

        while (floorEnd < b && bands[floorEnd].highHz <= floorToHz)
            ++floorEnd;

        if (floorEnd == 0)
            break;

        if (highestBelow[floorEnd] > bands[b].levelDb - floorDepthDb)
            continue;

        auto first = b;

        while (first > 0 && fallsGently (bands, first - 1, 1) && bands[first - 1].levelDb >= bands[b].levelDb - walkDb)
            --first;

        return bands[first].lowHz;
    }

    return 0.0;
}
} // namespace

SideBand findSideBand (const FrequencyResponse& side, int hostRate)
{
    SideBand band;

    if (side.blocksProcessed == 0 || side.isCurve || hostRate <= 0)
        return band;

    band.sampleRate = side.rateAt (hostRate);
    const auto rate = static_cast<double> (band.sampleRate);
    const auto sideNyquist = rate / 2.0;
    const auto hostNyquist = hostRate / 2.0;
    const auto emptyAbove = sideNyquist < hostNyquist;
    const auto bands = bandsOf (side, rate);

    if (bands.size() < 3)
        return band;

    band.startHz = static_cast<float> (findStart (bands));

    if (const auto end = findEnd (bands, hostNyquist, emptyAbove); end > 0.0)
    {
        band.endHz = static_cast<float> (end);
        band.end = emptyAbove && end >= sideNyquist * std::exp2 (-nyquistOctaves) ? SideBand::End::nyquist : SideBand::End::lowPass;
    }
    else if (emptyAbove)
    {
        band.endHz = static_cast<float> (sideNyquist);
        band.end = SideBand::End::nyquist;
    }

    return band;
}

HeldBand heldBand (const SideBand& target, const SideBand& source)
{
    HeldBand held;
    held.belowHz = std::max (target.startHz, source.startHz);

    for (const auto* side : { &target, &source })
        if (side->endHz > 0.0f && (held.aboveHz == 0.0f || side->endHz < held.aboveHz))
            held.aboveHz = side->endHz;

    // Sides that share no band leave nothing to hold to.
    if (held.aboveHz > 0.0f && held.belowHz >= held.aboveHz)
        return {};

    return held;
}

namespace
{
// The correction holds from 1/24 octave under the edge, where a filter's fall
// may already have begun, and reaches the held value over the 1/24 octave
// before that; the value held is its mean over the sixth of an octave under
// the crossfade.
constexpr double marginOctaves = 1.0 / 24.0;
constexpr double crossfadeOctaves = 1.0 / 24.0;
constexpr double heldSpanOctaves = 1.0 / 6.0;

// The ratio's mean in decibels (as a gain) over the bins from fromHz to toHz;
// 0 when none of them holds a finite, positive ratio.
double meanGain (const std::vector<float>& ratio, double binHz, double fromHz, double toHz)
{
    const auto half = static_cast<int> (ratio.size()) / 2;
    const auto first = std::max (1, static_cast<int> (std::ceil (fromHz / binHz)));
    const auto last = std::min (half, static_cast<int> (std::floor (toHz / binHz)));
    double logs = 0.0;
    int count = 0;

    for (int k = first; k <= last; ++k)
    {
        const auto gain = static_cast<double> (ratio[static_cast<size_t> (k)]);

        if (gain > 0.0 && std::isfinite (gain))
        {
            logs += std::log (gain);
            ++count;
        }
    }

    return count > 0 ? std::exp (logs / count) : 0.0;
}

// Past the edge (towards direction, +1 up and -1 down) every bin takes held;
// within the crossfade before it, the ratio moves to held in decibels,
// linearly in log frequency.
void holdPast (std::vector<float>& ratio, double binHz, double edgeHz, int direction, double held)
{
    const auto half = static_cast<int> (ratio.size()) / 2;
    const auto fadeFromHz = edgeHz * std::exp2 (-direction * crossfadeOctaves);

    for (int k = 0; k <= half; ++k)
    {
        const auto hz = k * binHz;
        const auto past = direction > 0 ? hz >= edgeHz : hz <= edgeHz;
        const auto fading = direction > 0 ? hz > fadeFromHz : hz < fadeFromHz;
        auto& gain = ratio[static_cast<size_t> (k)];

        if (past)
        {
            gain = static_cast<float> (held);
        }
        else if (fading && gain > 0.0f && std::isfinite (gain))
        {
            const auto t = std::abs (std::log2 (hz / fadeFromHz)) / crossfadeOctaves;
            gain = static_cast<float> (std::exp ((1.0 - t) * std::log (static_cast<double> (gain)) + t * std::log (held)));
        }
        else if (fading)
        {
            gain = static_cast<float> (held);
        }
    }
}
} // namespace

void holdOutsideBand (std::vector<float>& ratio, int rate, const HeldBand& band)
{
    const auto size = static_cast<int> (ratio.size());
    const auto half = size / 2;
    const auto binHz = static_cast<double> (rate) / static_cast<double> (size);
    const auto nyquist = rate / 2.0;

    // Up past the end, down past the start: the hold begins the margin
    // inside the edge, after a crossfade from the value held over the span
    // before it.
    for (const auto& [edgeHz, direction] : { std::pair { band.aboveHz < nyquist ? band.aboveHz : 0.0f, 1 }, std::pair { band.belowHz, -1 } })
    {
        if (edgeHz <= 0.0f)
            continue;

        const auto from = static_cast<double> (edgeHz) * std::exp2 (-direction * marginOctaves);
        const auto fadeFrom = from * std::exp2 (-direction * crossfadeOctaves);
        const auto spanEnd = fadeFrom * std::exp2 (-direction * heldSpanOctaves);
        const auto held = meanGain (ratio, binHz, std::min (fadeFrom, spanEnd), std::max (fadeFrom, spanEnd));

        if (held > 0.0)
            holdPast (ratio, binHz, from, direction, held);
    }

    for (int k = 1; k < half; ++k)
        ratio[static_cast<size_t> (size - k)] = ratio[static_cast<size_t> (k)];
}

} // namespace Quillmatch
