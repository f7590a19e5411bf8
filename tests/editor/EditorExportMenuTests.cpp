#include "EditorFixture.h"

#include "files/ExportFormat.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// The ending an item's text names: "Export CSV Curve (.csv)..." names ".csv".
juce::String endingOf (const juce::String& itemText)
{
    return itemText.fromLastOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (")", false, false);
}

// Delivers messages until an alert is up, and gives its title and what it
// says, closing it.
std::pair<juce::String, juce::String> takeAlert()
{
    juce::AlertWindow* alert = nullptr;
    EXPECT_TRUE (pumpUntil ([&]
                            { return (alert = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent())) != nullptr; }));

    if (alert == nullptr)
        return {};

    const auto said = std::pair { alert->getName(), alert->getDescription() };
    alert->exitModalState (0);
    EXPECT_TRUE (pumpUntil ([]
                            { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    return said;
}

// Loads a flat source and a target of the given level below 1.2 kHz and
// above 8.8 kHz, 1 between, at 48 kHz.
void loadCorrection (Quillmatch::MatchingCore& engine, float lows, float highs)
{
    std::vector<float> target (8192, 1.0f);

    for (size_t k = 0; k < target.size(); ++k)
        target[k] = k < 400 ? lows : k > 3000 ? highs
                                              : 1.0f;

    ASSERT_TRUE (engine.loadHalfSpectrum (Quillmatch::Side::target, target, 48000));
    ASSERT_TRUE (engine.loadHalfSpectrum (Quillmatch::Side::source, std::vector<float> (8192, 1.0f), 48000));
}
} // namespace

// A right click on EXPORT offers every format once; each writes the file the
// matcher writes for the same correction (a convolver's response beside it)
// and says what it wrote, the fit error of parametric bands among it.
// Without a correction nothing is written and the window says so.
TEST_F (EditorTest, ExportsMenuWritesEveryFormatAsTheMatcherDoesAndTellsWhatItWrote)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    auto& engine = processor->spectrumController;
    ASSERT_NO_FATAL_FAILURE (loadCorrection (engine, 2.0f, 0.5f));
    engine.runTurn();

    const auto menu = editor->exportMenu();
    std::set<ExportFormat> offered;

    for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
    {
        const auto text = item.getItem().text;
        SCOPED_TRACE (text);
        const auto format = exportFormatForFile (juce::File ("/x" + endingOf (text)));
        ASSERT_TRUE (format.has_value());
        EXPECT_TRUE (text.startsWith ("Export " + exportFormatTitle (*format)));
        EXPECT_TRUE (offered.insert (*format).second) << "offered twice";

        const auto file = folder.getChildFile ("correction" + exportFormatEnding (*format));
        editor->writeExportFile (*format, file);
        const auto [title, said] = takeAlert();
        EXPECT_EQ (title, MarlowickAudioProcessorEditor::exportedTitle);
        EXPECT_TRUE (said.contains (file.getFileName())) << said;
        EXPECT_EQ (said.contains ("fit within"), isParametric (*format)) << said;
        EXPECT_FALSE (said.contains ("phase")) << said;
        ASSERT_TRUE (file.existsAsFile());

        if (*format != ExportFormat::stereoIr)
        {
            EXPECT_EQ (file.loadFileAsString(), exportText (*format, engine.takeSnapshot(), 10, file).text);
        }

        EXPECT_EQ (responseFileOf (file).existsAsFile(), playsResponseFile (*format) || *format == ExportFormat::stereoIr);
    }

    EXPECT_EQ (offered.size(), 9u);

    const auto stereo = juce::WavAudioFormat().createReaderFor (folder.getChildFile ("correction.wav").createInputStream().release(), true);
    ASSERT_NE (stereo, nullptr);
    EXPECT_EQ (stereo->numChannels, 2u);
    delete stereo;

    // A folder whose name is not UTF-8 (here the encoding of a surrogate
    // half) cannot be named in a configuration: nothing is written.
    const auto unnamed = folder.getChildFile ("a" + juce::String::charToString (0xd800));
    ASSERT_TRUE (unnamed.createDirectory());
    const auto configuration = unnamed.getChildFile ("room.ir.pipewire.conf");
    editor->writeExportFile (ExportFormat::pipeWireConvolver, configuration);
    const auto [unnamedTitle, unnamedSaid] = takeAlert();
    EXPECT_EQ (unnamedTitle, MarlowickAudioProcessorEditor::exportFailedTitle);
    EXPECT_TRUE (unnamedSaid.contains ("not UTF-8")) << unnamedSaid;
    EXPECT_EQ (unnamed.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    editor->clearTargetButton.onClick();
    engine.runTurn();
    const auto nothing = folder.getChildFile ("none.apo.txt");
    editor->writeExportFile (ExportFormat::apoParametric, nothing);
    EXPECT_EQ (takeAlert().first, MarlowickAudioProcessorEditor::exportFailedTitle);
    EXPECT_FALSE (nothing.exists());
    folder.deleteRecursively();
}

// In Linear every export that carries the response carries the linear one
// (EXPORT's WAV and the stereo WAV are symmetric about their middle) and
// says so, parametric bands say they play minimum phase as biquads do, and
// EXPORT's tooltip says which phase it writes.
TEST_F (EditorTest, InLinearPhaseTheExportsSayWhichPhaseTheyCarry)
{
    const juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    auto& engine = processor->spectrumController;

    // A cut: the response peaks within full scale, and EXPORT writes its
    // WAV without a word.
    ASSERT_NO_FATAL_FAILURE (loadCorrection (engine, 0.5f, 1.0f));
    EXPECT_EQ (editor->exportButton.getTooltip(), "Export the correction as a WAV impulse response");
    setParameter (*processor, Quillmatch::Phase, 1.0f);
    engine.runTurn();
    EXPECT_TRUE (pumpUntil ([this]
                            { return editor->exportButton.getTooltip() == "Export the correction as a linear-phase WAV impulse response"; }));

    const auto mirrored = [] (const juce::File& file)
    {
        const std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

        if (reader == nullptr)
            return false;

        juce::AudioBuffer<float> samples (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
        reader->read (&samples, 0, samples.getNumSamples(), 0, true, true);
        const auto middle = samples.getNumSamples() / 2;

        for (int k = 1; k < middle; ++k)
            if (samples.getSample (0, middle + k) != samples.getSample (0, middle - k))
                return false;

        return samples.getNumSamples() == 8192 && std::abs (samples.getSample (0, middle)) > 0.1f;
    };

    const auto plain = folder.getChildFile ("plain.wav");
    editor->writeIr (plain);
    EXPECT_TRUE (mirrored (plain));

    for (const auto format : listedExportFormats())
    {
        const auto file = folder.getChildFile ("correction" + exportFormatEnding (format));
        SCOPED_TRACE (file.getFileName());
        editor->writeExportFile (format, file);
        const auto said = takeAlert().second;
        const auto carriesResponse = format == ExportFormat::stereoIr || playsResponseFile (format);
        EXPECT_EQ (said.contains (", linear phase"), carriesResponse) << said;
        EXPECT_EQ (said.contains ("; minimum phase, as biquads are"), isParametric (format)) << said;

        if (carriesResponse)
        {
            EXPECT_TRUE (mirrored (format == ExportFormat::stereoIr ? file : responseFileOf (file)));
        }
    }

    folder.deleteRecursively();
}
