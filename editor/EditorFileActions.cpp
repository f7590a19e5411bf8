#include "editor/PluginEditor.h"

#include "files/AtomicFile.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"
#include "plugin/PluginProcessor.h"
#include "settings/PluginSettings.h"

namespace
{
constexpr auto openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr auto saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
constexpr auto audioFilePatterns = "*.wav;*.flac;*.aif;*.aiff;*.ogg;*.opus;*.mp3";
constexpr auto audioFileExtensions = "wav;flac;aif;aiff;ogg;opus;mp3";

juce::File folderOf (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// A cancelled dialog returns no file at all.
bool wasChosen (const juce::FileChooser& chooser)
{
    return chooser.getResult().getFileName().isNotEmpty();
}
} // namespace

SpectrumFile::SideToSave MarlowickAudioProcessorEditor::sideToSave (bool fromSource)
{
    auto& engine = audioProcessor.spectrumController;
    const std::scoped_lock guard (engine.engineLock);
    return fromSource ? SpectrumFile::sideToSave (engine.sourceResponse, engine.gainSource.load(), engine.hostSampleRate.load())
                      : SpectrumFile::sideToSave (engine.targetResponse, engine.gainTarget.load(), engine.hostSampleRate.load());
}

void MarlowickAudioProcessorEditor::loadIr (bool toSource)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Load Spectrum", folderOf (PluginSettings::settings.spectrumSavePath), "*.wav");
    fileChooser->launchAsync (openFlags, [this, toSource] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto result = IrWavFile::import (file, audioProcessor.spectrumController, toSource);

        if (result.outcome == IrWavFile::ImportOutcome::read)
            PluginSettings::Save();
        else if (result.outcome == IrWavFile::ImportOutcome::notFinite)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, IrWavFile::notFiniteTitle,
                                                    result.reason + ", so the spectrum was left as it was.", "OK", this); });
}

void MarlowickAudioProcessorEditor::loadSpectrum (bool intoSource)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Load Spectrum", folderOf (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (openFlags, [this, intoSource] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto outcome = SpectrumFile::load (file, audioProcessor.spectrumController, intoSource);

        if (outcome.notFinite)
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::notFiniteTitle,
                                                    SpectrumFile::notFiniteMessage, "OK", this);
            return;
        }

        if (outcome.rateDiffers)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, SpectrumFile::rateWarningTitle,
                                                    SpectrumFile::rateWarningMessage (outcome.fileRate, audioProcessor.spectrumController.hostSampleRate.load()), "OK", this);

        PluginSettings::Save(); });
}

void MarlowickAudioProcessorEditor::saveSpectrum (bool fromSource)
{
    auto& engine = audioProcessor.spectrumController;
    const auto isEmpty = [&]
    {
        const std::scoped_lock guard (engine.engineLock);
        return (fromSource ? engine.sourceResponse : engine.targetResponse).blocksProcessed == 0;
    }();

    // An empty side has no average to save (it would be a file of NaNs).
    if (isEmpty)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, SpectrumFile::emptyTitle,
                                                SpectrumFile::emptySideMessage (fromSource), "OK", this);
        return;
    }

    const auto side = sideToSave (fromSource);
    fileChooser = std::make_unique<juce::FileChooser> ("Save Spectrum", folderOf (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (saveFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto saved = SpectrumFile::save (file, side.sampleRate, side.values);

        if (saved.failed())
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::saveFailedTitle,
                                                    describeWriteFailure ("The spectrum", file, saved.getErrorMessage()), "OK", this);

        PluginSettings::Save(); });
}

void MarlowickAudioProcessorEditor::chooseAudioFile (bool forSource)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Analyse Audio File", folderOf (PluginSettings::settings.spectrumSavePath), audioFilePatterns);
    fileChooser->launchAsync (openFlags, [this, forSource] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        audioProcessor.fileAnalysis.start (file, forSource);
        PluginSettings::Save(); });
}

bool MarlowickAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1 && juce::File (files[0]).hasFileExtension (audioFileExtensions);
}

void MarlowickAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The buttons are laid out at the design size and scaled with the
    // window, so the drop is tested against their scaled bounds.
    const juce::Point<int> at (x, y);

    if (targetButton.getBoundsInParent().contains (at))
        audioProcessor.fileAnalysis.start (juce::File (files[0]), false);
    else if (sourceButton.getBoundsInParent().contains (at))
        audioProcessor.fileAnalysis.start (juce::File (files[0]), true);
}

void MarlowickAudioProcessorEditor::exportIr()
{
    fileChooser = std::make_unique<juce::FileChooser> ("Save Impulse Response", folderOf (PluginSettings::settings.irSavePath), "*.wav");
    fileChooser->launchAsync (saveFlags, [this] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.irSavePath = file.getParentDirectory().getFullPathName();

        const auto exported = IrWavFile::exportIr (audioProcessor.spectrumController, file);

        if (exported.outcome != IrWavFile::ExportOutcome::written)
        {
            const auto message = exported.outcome == IrWavFile::ExportOutcome::noResponse
                                     ? juce::String (IrWavFile::exportFailedMessage)
                                     : describeWriteFailure ("The impulse response", file, exported.reason);
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, IrWavFile::exportFailedTitle, message, "OK", this);
            return;
        }

        PluginSettings::Save(); });
}
