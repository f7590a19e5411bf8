#include "BandLevels.h"
#include "CliFixture.h"
#include "CliProcess.h"
#include "CurveReading.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <functional>
#include <memory>

using namespace CliFixture;

// A reference that holds less of the band than the mix, matched against it:
// a lossy copy (an MP3 at 128 kbps, an Ogg at quality 3), a copy at a lower
// rate, a deliberate telephone band. Inside the reference's band the
// correction is the one the whole reference gives; past its edges it holds
// its edge value, or, with --band-edge match, follows the band's edges down.
namespace
{
constexpr double masterRate = 44100.0;
constexpr double seconds = 16.0;

using Channels = std::vector<std::vector<float>>;

// Music-like material, full band: pink noise through the known EQ, most of
// it in the middle and a little apart on each side, as a mix has it (noise
// wholly apart on the channels would be heard louder through an encoder's
// joint stereo than it was).
Channels master()
{
    const auto length = static_cast<int> (seconds * masterRate);
    const auto middle = pinkNoise (length, 21);
    Channels channels;

    for (const auto seed : { 22, 23 })
    {
        auto apart = pinkNoise (length, seed, 0.025f);

        for (size_t n = 0; n < apart.size(); ++n)
            apart[n] += middle[n];

        channels.push_back (knownEq (std::move (apart), masterRate));
    }

    return channels;
}

// Nothing outside lowHz to highHz, cut in the frequency domain: the steep
// band of a telephone line or of a resampler's filter.
Channels bandLimited (Channels channels, double lowHz, double highHz)
{
    const auto order = juce::roundToInt (std::ceil (std::log2 (seconds * masterRate)));
    const auto size = 1 << order;
    const juce::dsp::FFT transform (order);

    for (auto& channel : channels)
    {
        std::vector<float> data (2 * size, 0.0f);
        std::copy (channel.begin(), channel.end(), data.begin());
        transform.performRealOnlyForwardTransform (data.data());

        for (int k = 0; k <= size / 2; ++k)
        {
            const auto hz = k * masterRate / size;

            if (hz < lowHz || hz > highHz)
                data[static_cast<size_t> (2 * k)] = data[static_cast<size_t> (2 * k + 1)] = 0.0f;
        }

        transform.performRealOnlyInverseTransform (data.data());
        std::copy (data.begin(), data.begin() + static_cast<long> (channel.size()), channel.begin());
    }

    return channels;
}

// A copy at a lower rate, band-limited to 0.45 of it first.
Channels atLowerRate (double rate)
{
    return resampled (bandLimited (master(), 0.0, 0.45 * rate), masterRate, rate);
}

struct ReferenceCase
{
    const char* name;
    const char* file;
    std::function<void (const juce::File&)> write;
    bool matchWholeBand;

    // What the run says of the reference's end, or of no end (nullptr).
    const char* note;
};

void PrintTo (const ReferenceCase& c, std::ostream* out)
{
    *out << c.name;
}

// Where a copy holds content, measured against the master: from 1 kHz, the
// first 1/24 octave above and below whose level is 10 dB or more under the
// master's (0 where there is none).
std::pair<double, double> contentBand (const AudioFile& copy)
{
    const LongTermSpectrum copied (copy.channels[0], copy.sampleRate);
    const LongTermSpectrum original (master()[0], masterRate);
    const auto step = std::exp2 (1.0 / 24.0);
    const auto lacks = [&] (double low)
    { return copied.levelDb (low, low * step) < original.levelDb (low, low * step) - 10.0; };
    auto end = 0.0, start = 0.0;

    for (auto low = 1000.0; low * step < 0.5 * masterRate && end == 0.0; low *= step)
        if (low * step > 0.5 * copy.sampleRate || lacks (low))
            end = low;

    for (auto high = 1000.0; high > 25.0 && start == 0.0; high /= step)
        if (lacks (high / step))
            start = high;

    return { start, end };
}

// How far a copy's level (both channels summed, as the analysis hears
// them) lies from the master's between two frequencies, in dB: what an
// encoder changed of the content it kept. A copy at another rate was only
// filtered and resampled, and keeps the level of what it holds.
std::function<double (double, double)> levelChange (const AudioFile& copy)
{
    if (copy.sampleRate != masterRate)
        return [] (double, double)
        { return 0.0; };

    const auto summed = [] (const Channels& channels)
    {
        auto sum = channels[0];

        for (size_t n = 0; n < sum.size(); ++n)
            sum[n] += channels[1][n];

        return sum;
    };

    const auto copied = std::make_shared<LongTermSpectrum> (summed (copy.channels), copy.sampleRate);
    const auto original = std::make_shared<LongTermSpectrum> (summed (master()), masterRate);
    return [copied, original] (double low, double high)
    { return copied->levelDb (low, high) - original->levelDb (low, high); };
}

class CliBandEdges : public testing::TestWithParam<ReferenceCase>
{
};
} // namespace

TEST_P (CliBandEdges, HoldTheCorrectionPastTheReferencesBand)
{
    const auto c = GetParam();
    const ScratchFolder scratch;
    writeWav (scratch["source.wav"], master(), masterRate, 32);
    writeWav (scratch["original.wav"], master(), masterRate, 32);
    c.write (scratch[c.file]);

    const auto correction = [&] (const char* reference, bool matchWholeBand, juce::String& notes)
    {
        juce::StringArray arguments { "match", "--target", scratch.path (reference), "--source", scratch.path ("source.wav"), "--export", scratch.path ("curve.frd") };

        if (matchWholeBand)
            arguments.addArray ({ "--band-edge", "match" });

        const auto run = runQuillmatch (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        notes = run.out;
        return readRew (scratch["curve.frd"].loadFileAsString());
    };

    juce::String originalNotes, copyNotes;
    const auto original = correction ("original.wav", c.matchWholeBand, originalNotes);
    const auto copy = correction (c.file, c.matchWholeBand, copyNotes);
    EXPECT_FALSE (originalNotes.contains ("ends at")) << originalNotes;

    if (c.note == nullptr)
    {
        EXPECT_FALSE (copyNotes.contains ("ends at")) << copyNotes;
    }
    else
    {
        EXPECT_TRUE (copyNotes.contains (c.note)) << copyNotes;
    }

    const auto decoded = readDecoded (scratch[c.file]);
    const auto [start, end] = contentBand (decoded);
    ASSERT_GT (end, 0.0) << "the copy holds the whole band";
    const auto changeDb = levelChange (decoded);

    const auto inside = [start = start, end = end] (double hz)
    { return hz <= 0.9 * end && (start == 0.0 || hz >= start / 0.9); };
    const auto sixth = std::exp2 (1.0 / 6.0);

    // The correction's mean over the points from low to high, less the
    // original's.
    const auto meanDifference = [&] (double low, double high)
    {
        auto sum = 0.0;
        auto points = 0;

        for (auto point = copy.lower_bound (low); point != copy.end() && point->first < high; ++point)
        {
            sum += point->second - dbAt (original, point->first);
            ++points;
        }

        return points > 0 ? sum / points : 0.0;
    };

    // Inside the band, by sixths of an octave (the curve's points at the
    // bottom are single bins, each as uncertain as a few windows of noise
    // make it): the original's correction, moved as far as the encoder moved
    // the copy's level there. A copy at another rate is analysed in windows
    // of another length, which resolve the lowest octave otherwise, so it is
    // compared from 40 Hz.
    const auto lowest = decoded.sampleRate == masterRate ? 20.0 : 40.0;

    for (auto low = lowest; low * sixth <= 0.9 * end; low *= sixth)
    {
        if (inside (low))
        {
            EXPECT_NEAR (meanDifference (low, low * sixth), changeDb (low, low * sixth), 0.5)
                << "the sixth of an octave from " << low << " Hz, the copy holding " << start << " to " << end << " Hz";
        }
    }

    // Past the band the correction holds its value at the edge: no point
    // more than 1 dB from the mean of the sixth of an octave inside it; with
    // the whole band matched, it follows the copy's band down.
    const auto heldAbove = meanDifference (0.9 * end / sixth, 0.9 * end);
    const auto heldBelow = meanDifference (start / 0.9, start / 0.9 * sixth);

    for (const auto& [hz, db] : copy)
    {
        const auto difference = db - dbAt (original, hz);

        if (inside (hz))
            continue;

        if (! c.matchWholeBand)
        {
            EXPECT_NEAR (difference, hz > end * 0.9 ? heldAbove : heldBelow, 1.0) << hz << " Hz, past the copy's band, " << start << " to " << end << " Hz";
        }
        else if (hz > 2.0 * end || hz < 0.5 * start)
        {
            EXPECT_LT (difference, -20.0) << hz << " Hz, past the copy's band, " << start << " to " << end << " Hz";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    References, CliBandEdges,
    testing::Values (
        ReferenceCase { "an MP3 at 128 kbps", "copy.mp3", [] (const juce::File& file)
                        { writeEncoded (file, master(), static_cast<int> (masterRate), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.65); },
                        false, "a low-pass" },
        ReferenceCase { "an Ogg at quality 3", "copy.ogg", [] (const juce::File& file)
                        { writeEncoded (file, master(), static_cast<int> (masterRate), SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0.7); },
                        false, "a low-pass" },
        ReferenceCase { "a 22.05 kHz copy", "copy22.wav", [] (const juce::File& file)
                        { writeWav (file, atLowerRate (22050.0), 22050.0, 32); },
                        false, "its rate of 22050 Hz" },
        ReferenceCase { "an 8 kHz copy", "copy8.wav", [] (const juce::File& file)
                        { writeWav (file, atLowerRate (8000.0), 8000.0, 32); },
                        false, "its rate of 8000 Hz" },
        ReferenceCase { "a telephone band, 300 Hz to 3.4 kHz, held", "phone.wav", [] (const juce::File& file)
                        { writeWav (file, bandLimited (master(), 300.0, 3400.0), masterRate, 32); },
                        false, "a low-pass" },
        ReferenceCase { "a telephone band, 300 Hz to 3.4 kHz, matched", "phone.wav", [] (const juce::File& file)
                        { writeWav (file, bandLimited (master(), 300.0, 3400.0), masterRate, 32); },
                        true, nullptr }));
