/*
 * Exercises both directions of the IR WAV code: a correction computed by the engine is written out
 * as a file, and a WAV file is read in as the magnitude spectrum of one side. The export tests
 * compare raw bytes at fixed offsets or reopen the file with JUCE's own reader. The import tests
 * write a small file first, import it, then look at the engine's magnitudes, block count and
 * recompute flag. Files go through one temp folder shared by the tests, under a different name for
 * each case, and a file must be closed before it is imported.
 */
#include "EngineFixture.h"

#include "engine/Transforms.h"
#include "files/IrWavFile.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <complex>
#include <limits>
#include <utility>

using namespace Quillmatch;

namespace
{
// The folder stays behind after a run, so a file from an earlier run may still be there. Callers
// that depend on a fresh or absent file delete it themselves.
juce::File scratch (const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillmatch-ir-tests");
    folder.createDirectory();
    return folder.getChildFile (name);
}

// Works for 1 to 4 bytes, least significant first: 44 AC 00 00 gives 0x44 + (0xAC << 8) = 68 +
// 44032 = 44100. The cast through unsigned char matters where char is signed, since 0xAC would
// otherwise extend its sign into the upper bits.
juce::uint32 readLe (const juce::MemoryBlock& block, int offset, int bytes)
{
    juce::uint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<juce::uint32> (static_cast<unsigned char> (block[static_cast<size_t> (offset + i)])) << (8 * i);
    return value;
}

// At 32 bits JUCE writes floating-point samples, so NaN, infinity and 3.0e38 reach the file
// unchanged. Channels after the first carry the same signal at a quarter of the level, so an
// import that mixed channels or picked the wrong one would give different magnitudes.
juce::File writeWav (const juce::String& name, const std::vector<float>& samples, double sampleRate, int channels = 1)
{
    const auto file = scratch (name);
    // FileOutputStream appends to an existing file, so without this a second run would write
    // behind the old data.
    file.deleteFile();

    juce::WavAudioFormat wav;
    // The writer owns the stream. Both are destroyed on return, which completes the header and
    // closes the file before the caller opens it.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), sampleRate, static_cast<unsigned int> (channels), 32, {}, 0));
    juce::AudioBuffer<float> buffer (channels, static_cast<int> (samples.size()));
    for (int c = 0; c < channels; ++c)
        buffer.copyFrom (c, 0, samples.data(), static_cast<int> (samples.size()), c == 0 ? 1.0f : 0.25f);
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    return file;
}

juce::File writeBytes (const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto file = scratch (name);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}
} // namespace

TEST (IrWavExport, WritesTheCanonical24BitMonoHeader)
{
    std::vector<float> samples (1024, 0.0f);
    samples[0] = 0.5f;
    samples[1] = -0.5f;
    samples[2] = 1.7f;
    samples[3] = -1.0f;
    samples[4] = -3.0f;

    const auto block = IrWavFile::encode (samples, 44100);

    // 44 header bytes plus 1024 samples of 3 bytes: 44 + 3072 = 3116. The RIFF length leaves out
    // its own first 8 bytes, hence 3108 below.
    ASSERT_EQ (block.getSize(), 3116u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()), 4), "RIFF");
    EXPECT_EQ (readLe (block, 4, 4), 3108u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, 8), "WAVEfmt ");
    EXPECT_EQ (readLe (block, 16, 4), 16u);
    EXPECT_EQ (readLe (block, 20, 2), 1u);
    EXPECT_EQ (readLe (block, 22, 2), 1u);
    EXPECT_EQ (readLe (block, 24, 4), 44100u);
    // Bytes per second: 44100 frames of 3 bytes each.
    EXPECT_EQ (readLe (block, 28, 4), 132300u);
    EXPECT_EQ (readLe (block, 32, 2), 3u);
    EXPECT_EQ (readLe (block, 34, 2), 24u);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 36, 4), "data");
    EXPECT_EQ (readLe (block, 40, 4), 3072u);

    // The expected value is the 24-bit pattern with the top byte zero, as readLe returns it for
    // three bytes, not a sign-extended integer.
    struct Sample
    {
        int index;
        juce::uint32 bytes;
    };

    // Negative samples are two's complement in 24 bits: -0.5 is 0x1000000 - 0x400000 = 0xC00000.
    // Input beyond full scale is clamped, not wrapped, and the range is symmetric: 1.7 becomes
    // 8388607, while -1.0 and -3.0 both become -8388607 (0x800001).
    const Sample table[] = { { 0, 0x400000 }, { 1, 0xC00000 }, { 2, 0x7FFFFF }, { 3, 0x800001 }, { 4, 0x800001 }, { 5, 0 } };

    for (const auto& s : table)
        EXPECT_EQ (readLe (block, 44 + 3 * s.index, 3), s.bytes) << "sample " << s.index;
}

TEST (IrWavExport, WritesAFileOtherProgramsReadWithTheNormalisedPeakAtFullScale)
{
    auto engine = makeManualEngine();
    applyParameters (*engine, { { OutputLevel, 1.0f }, { IrLength, 0.3f }, { Samplerate, 0.0f } });
    // The target falls from 3 at bin 0 towards 1 and the source is flat, so the correction is a
    // boost of the lowest bins.
    fillResponse (engine->targetResponse, 1, [] (int k)
                  { return 1.0f + 2.0f * std::exp (-static_cast<float> (k) / 300.0f); });
    fillResponse (engine->sourceResponse, 1, [] (int)
                  { return 1.0f; });
    engine->ComputeDeltaResponse();

    const auto file = scratch ("export.wav");
    file.deleteFile();
    ASSERT_EQ (IrWavFile::exportIr (*engine, file).outcome, IrWavFile::ExportOutcome::written);

    EXPECT_EQ (file.getSize(), 44 + 3 * 2048);
    EXPECT_EQ (engine->exportedIr.size(), 2048u);

    juce::WavAudioFormat wav;
    // The reader takes over the stream, and the true makes JUCE delete it as well if the file
    // can't be opened as a WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, 44100.0);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->lengthInSamples, 2048);

    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    juce::uint32 largest = 0;
    for (int i = 0; i < 2048; ++i)
    {
        const auto value = readLe (bytes, 44 + 3 * i, 3);
        // Patterns from 0x800000 up are negative samples. Without this test a tiny -1, stored as
        // 0xFFFFFF, would pass for the largest peak.
        if (value < 0x800000)
            largest = std::max (largest, value);
    }
    EXPECT_EQ (largest, 8388607u);
}

// A correction whose response peaks above full scale at Unity (a broad
// boost) would clip in 24 bits: it is written as 32-bit float, and the file
// other programs read is the curve, within 0.1 dB from 100 Hz up (at 40 Hz
// the 8192 samples end before the shelf has settled, 0.3 dB short).
TEST (IrWavExport, AResponseThatWouldClipIsWrittenAsFloatAndPlaysTheCurve)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    const auto hostRate = static_cast<float> (engine->hostSampleRate.load());
    // A gain of 8 at 0 Hz, 5 at 150 Hz and close to 2 at the top, so more than 6 dB of boost
    // everywhere.
    const auto curve = [] (double hz)
    { return 2.0 + 6.0 / (1.0 + (hz / 150.0) * (hz / 150.0)); };
    // Bin k stands for k * hostRate / size Hz, which lets the curve be written in Hz here and
    // compared at the same frequencies below.
    fillResponse (engine->targetResponse, 1, [&] (int k)
                  { return static_cast<float> (curve (k * hostRate / engine->targetResponse.size())); });
    fillResponse (engine->sourceResponse, 1, [] (int)
                  { return 1.0f; });
    engine->ComputeDeltaResponse();

    const auto file = scratch ("clipping-export.wav");
    file.deleteFile();
    const auto exported = IrWavFile::exportIr (*engine, file);
    ASSERT_EQ (exported.outcome, IrWavFile::ExportOutcome::written);
    EXPECT_EQ (exported.format, IrWavFile::SampleFormat::float32);
    EXPECT_GT (exported.peak, 1.5f);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (file), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    ASSERT_EQ (reader->lengthInSamples, static_cast<juce::int64> (engine->exportedIr.size()));

    juce::AudioBuffer<float> samples (1, static_cast<int> (reader->lengthInSamples));
    ASSERT_TRUE (reader->read (&samples, 0, samples.getNumSamples(), 0, true, false));
    // Exact equality holds because 32-bit float stores the samples without rounding.
    EXPECT_EQ (samples.getMagnitude (0, samples.getNumSamples()), exported.peak);

    for (const auto& [hz, tolerance] : { std::pair { 40.0, 0.35 }, { 100.0, 0.1 }, { 300.0, 0.1 }, { 1000.0, 0.1 }, { 5000.0, 0.1 } })
    {
        // One term of a Fourier transform, evaluated at exactly hz instead of the nearest FFT bin.
        // It isn't scaled, so a unit impulse would read 0 dB; at 100 Hz the curve is 2 + 6 / 1.444
        // = 6.15, or 15.8 dB.
        std::complex<double> sum;

        for (int n = 0; n < samples.getNumSamples(); ++n)
            sum += static_cast<double> (samples.getSample (0, n)) * std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * n / reader->sampleRate);

        EXPECT_NEAR (20.0 * std::log10 (std::abs (sum)), 20.0 * std::log10 (curve (hz)), tolerance) << hz << " Hz";
    }
}

TEST (IrWavExport, RefusesWithoutATargetAndNeverLeavesAPartialFile)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    const auto file = scratch ("no-target.wav");
    // A leftover from an earlier run would fail the check that the refused export created nothing.
    file.deleteFile();

    EXPECT_EQ (IrWavFile::exportIr (*engine, file).outcome, IrWavFile::ExportOutcome::noResponse);
    EXPECT_FALSE (file.exists());
    EXPECT_STREQ (IrWavFile::exportFailedTitle, "Failed to save IR");

    // With a target present the export gets past noResponse, so the next refusal can come from the
    // path alone.
    fillResponse (engine->targetResponse, 1, [] (int)
                  { return 1.0f; });
    engine->ComputeDeltaResponse();
    // Neither parent folder is created here, and the export is expected to fail rather than create
    // them.
    const auto unwritable = scratch ("missing-folder").getChildFile ("deeper").getChildFile ("ir.wav");
    EXPECT_EQ (IrWavFile::exportIr (*engine, unwritable).outcome, IrWavFile::ExportOutcome::notWritable);
    EXPECT_FALSE (unwritable.exists());
}

TEST (IrWavImport, AUnitImpulseIsAFlatSpectrumWithCountOne)
{
    auto engine = makeManualEngine();
    applyParameters (*engine);
    // Bin 8192 is the middle of the 16384. The import leaves it as it was, and the odd value 3
    // makes that visible.
    engine->targetResponse.magnitudes[8192] = 3.0f;
    // Cleared first, so that finding it set afterwards proves the import asked for a recompute.
    engine->needsRecompute.store (false);

    ASSERT_EQ (IrWavFile::import (writeWav ("impulse.wav", { 1.0f }, 48000.0), *engine, Quillmatch::Side::target).outcome, IrWavFile::ImportOutcome::read);

    for (int k = 0; k < 16384; ++k)
    {
        if (k != 8192)
        {
            ASSERT_EQ (engine->targetResponse.magnitudes[static_cast<size_t> (k)], 1.0f) << k;
        }
    }

    EXPECT_EQ (engine->targetResponse.magnitudes[8192], 3.0f);
    EXPECT_EQ (engine->targetResponse.blocksProcessed, 1);
    EXPECT_TRUE (engine->needsRecompute.load());

    // A flat target leaves nothing but the overall gain, so an arbitrary bin of the correction
    // equals gainTarget.
    engine->ComputeDeltaResponse();
    EXPECT_FLOAT_EQ (engine->deltaResponse[1234], engine->gainTarget.load());
}

TEST (IrWavImport, RegridsAnotherRateAndReadsOnlyTheFirstChannelAndSamples)
{
    juce::Random random (8);
    std::vector<float> samples (20000);
    for (auto& s : samples)
        s = random.nextFloat() - 0.5f;

    // The reference spectrum uses the first 16384 of the 20000 samples, at full level. If the
    // import read further, or took the quieter second channel, the comparison would miss.
    std::vector<std::complex<float>> first (samples.begin(), samples.begin() + 16384);
    const auto file = Quillmatch::toMagnitude (Quillmatch::fft (first));

    auto engine = makeManualEngine();
    ASSERT_EQ (IrWavFile::import (writeWav ("noise96k.wav", samples, 96000.0, 2), *engine, Quillmatch::Side::source).outcome, IrWavFile::ImportOutcome::read);

    const auto& source = engine->sourceResponse.magnitudes;
    // At 96 kHz the file's bins lie twice as far apart as the engine's: file bin 500 and engine
    // bin 1000 are both 2929.7 Hz. Engine bin 1001 falls midway between file bins 500 and 501, so
    // linear interpolation gives their mean.
    EXPECT_NEAR (source[1001], 0.5f * (file[500] + file[501]), 1e-4f * file[500]);
    EXPECT_NEAR (source[1000], file[500], 1e-4f * file[500]);
    // The upper half mirrors the lower: bin 15383 repeats bin 1001.
    EXPECT_EQ (source[16384 - 1001], source[1001]);
}

TEST (IrWavImport, RefusesBrokenFilesAndChangesNothing)
{
    auto header = IrWavFile::encode (std::vector<float> (16, 0.5f), 48000);
    // Patches one little-endian field in a copy, so each file has a single fault: 3000 is 0x0BB8
    // and is stored as B8 0B. Offset 22 holds the channel count, 24 the sample rate and 40 the
    // data length.
    const auto withField = [&header] (int offset, juce::uint32 value, int bytes)
    {
        juce::MemoryBlock copy (header);
        for (int i = 0; i < bytes; ++i)
            copy[static_cast<size_t> (offset + i)] = static_cast<char> ((value >> (8 * i)) & 0xff);
        return copy;
    };

    // The files are written while the table is built. The 30-byte one stops inside the format
    // chunk, which ends at byte 36. In the last row each sample is finite, but 64 of 3.0e38 add up
    // to 1.9e40, past the float limit of about 3.4e38.
    const std::pair<const char*, juce::File> table[] = {
        { "missing", scratch ("not-there.wav") },
        { "text", writeBytes ("text.wav", juce::MemoryBlock ("hello, not audio", 16)) },
        { "truncated header", writeBytes ("truncated.wav", juce::MemoryBlock (header.getData(), 30)) },
        { "no samples", writeBytes ("empty.wav", IrWavFile::encode ({}, 48000)) },
        { "zero channels", writeBytes ("zero-channels.wav", withField (22, 0, 2)) },
        { "zero rate", writeBytes ("zero-rate.wav", withField (24, 0, 4)) },
        { "absurd rate", writeBytes ("absurd-rate.wav", withField (24, 0xfffffff0u, 4)) },
        { "absurd length", writeBytes ("absurd-length.wav", withField (40, 0xfffffff0u, 4)) },
        // Frames wider than the WAV reader's buffer used to hang it.
        { "3000 channels", writeBytes ("wide-frames.wav", withField (22, 3000, 2)) },
        // Floating-point samples that are not numbers, or so large that the
        // spectrum overflows.
        { "a NaN sample", writeWav ("nan.wav", { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.1f }, 48000.0) },
        { "an infinite sample", writeWav ("inf.wav", { 0.5f, -std::numeric_limits<float>::infinity() }, 48000.0) },
        { "samples too large", writeWav ("huge.wav", std::vector<float> (64, 3.0e38f), 48000.0) },
    };

    for (const auto& [name, file] : table)
    {
        SCOPED_TRACE (name);
        // A new engine for each row, so a count or flag left by one file can't hide what the next
        // one does.
        auto engine = makeManualEngine();
        engine->needsRecompute.store (false);
        const auto result = IrWavFile::import (file, *engine, Quillmatch::Side::target);

        if (juce::String (name) == "absurd length")
        {
            // The header claims more than is there: the samples present are used.
            EXPECT_EQ (result.outcome, IrWavFile::ImportOutcome::read);
            continue;
        }

        EXPECT_TRUE (result.reason.isNotEmpty());
        const auto notFinite = juce::StringArray { "a NaN sample", "an infinite sample", "samples too large" }.contains (name);
        EXPECT_EQ (result.outcome, notFinite ? IrWavFile::ImportOutcome::notFinite : IrWavFile::ImportOutcome::unreadable);
        // Checks both ways: the three non-finite rows must end with this reason, and the other
        // refusals must not.
        EXPECT_EQ (result.reason.endsWith (IrWavFile::notFiniteReason), notFinite);
        EXPECT_EQ (engine->targetResponse.blocksProcessed, 0);
        EXPECT_FALSE (engine->needsRecompute.load());
    }
}

TEST (IrWavImport, ReadsOnlyTheFormatAndTheSamplesOfAFileWithDamagedMetadata)
{
    // A unit impulse behind an odd-sized chunk and a sampler chunk that
    // claims 20000 loops: the metadata is skipped, the samples are read.
    const auto canonical = IrWavFile::encode ({ 1.0f }, 48000);
    juce::MemoryBlock file;
    {
        // The inner scope matters: the stream trims the block to the bytes written when it is
        // destroyed, and the block is used right after.
        juce::MemoryOutputStream out (file, false);
        constexpr int loops = 20000;
        constexpr int samplerLength = 36 + 24 * loops;
        out.write ("RIFF", 4);
        // The RIFF length counts the WAVE tag, the padded junk chunk (8 + 3 + 1), the sampler
        // chunk with its 8-byte header, and the canonical file without its first 12 bytes.
        out.writeInt (static_cast<int> (4 + (8 + 3 + 1) + (8 + samplerLength) + canonical.getSize() - 12));
        out.write ("WAVE", 4);
        out.write ("junk", 4);
        // The length says 3 but 4 bytes follow, because chunks start on even offsets. A reader
        // that skipped just 3 would look for the next chunk one byte early.
        out.writeInt (3);
        out.write ("abc\0", 4);
        out.write ("smpl", 4);
        out.writeInt (samplerLength);

        // The eighth 32-bit value of a sampler chunk is its loop count; the rest is filler.
        for (int i = 0; i < samplerLength / 4; ++i)
            out.writeInt (i == 7 ? loops : 1);

        // Skips the canonical file's own RIFF header, leaving its format and data chunks.
        out.write (static_cast<const char*> (canonical.getData()) + 12, canonical.getSize() - 12);
    }

    auto engine = makeManualEngine();
    ASSERT_EQ (IrWavFile::import (writeBytes ("damaged-metadata.wav", file), *engine, Quillmatch::Side::target).outcome, IrWavFile::ImportOutcome::read);

    // Bin 8192 is left out because the import doesn't write it.
    for (const auto k : { 0, 1, 1000, 8191, 16383 })
        EXPECT_FLOAT_EQ (engine->targetResponse.magnitudes[static_cast<size_t> (k)], 1.0f) << k;

    // Without a format or a data chunk there is nothing to read.
    juce::MemoryBlock formatOnly (canonical.getData(), 36);
    EXPECT_EQ (IrWavFile::import (writeBytes ("format-only.wav", formatOnly), *engine, Quillmatch::Side::source).outcome, IrWavFile::ImportOutcome::unreadable);
}
