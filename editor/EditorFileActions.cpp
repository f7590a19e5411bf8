#include "editor/PluginEditor.h"

#include "editor/FileDialogs.h"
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

// "TARGET" or "SOURCE", as the buttons say it.
juce::String sideCaption (bool source)
{
    return source ? MarlowickAudioProcessorEditor::sourceCaption : MarlowickAudioProcessorEditor::targetCaption;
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
    fileChooser = std::make_unique<juce::FileChooser> ("Load Impulse Response into " + sideCaption (toSource),
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.wav");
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
    fileChooser = std::make_unique<juce::FileChooser> ("Load Spectrum into " + sideCaption (intoSource),
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (openFlags, [this, intoSource] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto outcome = SpectrumFile::load (file, audioProcessor.spectrumController, intoSource);

        if (outcome.refusal.isNotEmpty())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::notLoadedTitle,
                                                    outcome.refusal, "OK", this);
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
    fileChooser = std::make_unique<juce::FileChooser> ("Save " + sideCaption (fromSource) + " Spectrum",
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (saveFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        PluginSettings::settings.spectrumSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        saveConfirmed (FileDialogs::withTypedExtension (chooser.getResult(), ".spectrum"), [this, side] (const juce::File& file)
                       {
            const auto saved = SpectrumFile::save (file, side.sampleRate, side.values);

            if (saved.failed())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::saveFailedTitle,
                                                        describeWriteFailure ("The spectrum", file, saved.getErrorMessage()), "OK", this); }); });
}

// The dialog confirmed the name as typed; a file the added extension makes
// it meet is confirmed here before it is replaced.
void MarlowickAudioProcessorEditor::saveConfirmed (const juce::File& file, std::function<void (const juce::File&)> write)
{
    if (! file.exists())
    {
        write (file);
        return;
    }

    juce::Component::SafePointer<MarlowickAudioProcessorEditor> editor (this);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace " + file.getFileName() + "?",
                                        file.getFileName() + " already exists in " + file.getParentDirectory().getFileName() + ". Replacing it overwrites what it holds.",
                                        "Replace", "Cancel", this, juce::ModalCallbackFunction::create ([editor, file, write] (int result)
                                                                                                        {
            if (editor != nullptr && result != 0)
                write (file); }));
}

void MarlowickAudioProcessorEditor::chooseAudioFile (bool forSource)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Analyse Audio File into " + sideCaption (forSource) + " (added to what it holds)",
                                                       FileDialogs::startFolder (PluginSettings::settings.audioFilePath), audioFilePatterns);
    fileChooser->launchAsync (openFlags, [this, forSource] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.audioFilePath = file.getParentDirectory().getFullPathName();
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
    fileChooser = std::make_unique<juce::FileChooser> ("Export Impulse Response", FileDialogs::startFolder (PluginSettings::settings.irSavePath), "*.wav");
    fileChooser->launchAsync (saveFlags, [this] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        PluginSettings::settings.irSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        saveConfirmed (FileDialogs::withTypedExtension (chooser.getResult(), ".wav"), [this] (const juce::File& file)
                       { writeIr (file); }); });
}

void MarlowickAudioProcessorEditor::writeIr (const juce::File& file)
{
    const auto exported = IrWavFile::exportIr (audioProcessor.spectrumController, file);

    if (exported.outcome != IrWavFile::ExportOutcome::written)
    {
        const auto message = exported.outcome == IrWavFile::ExportOutcome::noResponse
                                 ? juce::String (IrWavFile::exportFailedMessage)
                                 : describeWriteFailure ("The impulse response", file, exported.reason);
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, IrWavFile::exportFailedTitle, message, "OK", this);
        return;
    }

    if (exported.format == IrWavFile::SampleFormat::float32)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, IrWavFile::floatExportTitle,
                                                file.getFileName() + IrWavFile::floatExportMessage (exported.peak), "OK", this);
}
