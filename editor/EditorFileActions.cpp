/*
 * Runs the editor's file work: loading impulse responses, spectra and curves into a side,
 * analysing audio files, and saving or exporting results. A dialog opens asynchronously from the
 * folder last remembered for its kind of file, and the work happens in its callback, after the
 * method that opened it has returned. Saves and exports first complete the file name and then pass
 * through saveConfirmed, which asks before replacing files and only then runs the writer it was
 * given. Failures to write are reported in message boxes; the exports refuse before any dialog
 * opens when the channels are matched apart.
 */
#include "editor/PluginEditor.h"

#include "editor/FileDialogs.h"
#include "engine/CurveSide.h"
#include "engine/ParametricFit.h"
#include "files/AtomicFile.h"
#include "files/CurveFile.h"
#include "files/ExportWriting.h"
#include "files/IrWavFile.h"
#include "files/SpectrumFile.h"
#include "plugin/PluginProcessor.h"
#include "settings/PluginSettings.h"

using Quillmatch::Side;

namespace
{
constexpr auto openFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
constexpr auto saveFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting;
// The same seven formats are listed twice, as wildcards for the dialog and as bare extensions for
// dropped files. A format added to one list has to be added to the other, or choosing and dropping
// would accept different files.
constexpr auto audioFilePatterns = "*.wav;*.flac;*.aif;*.aiff;*.ogg;*.opus;*.mp3";
constexpr auto audioFileExtensions = "wav;flac;aif;aiff;ogg;opus;mp3";

juce::String curveSideMessage (Side side)
{
    return MarlowickAudioProcessorEditor::sideCaption (side)
           + " holds a curve, a shape without a level, which a spectrum file cannot keep: the curve file it came from is what to keep, and the project "
             "keeps it too.";
}

// A cancelled dialog returns no file at all.
bool wasChosen (const juce::FileChooser& chooser)
{
    return chooser.getResult().getFileName().isNotEmpty();
}
} // namespace

// Gathers a side's content, its gain and the host's rate at the moment of the call. The result is
// a value of its own, which a save can hold on to while its dialog is open.
SpectrumFile::SideToSave MarlowickAudioProcessorEditor::sideToSave (Side side)
{
    auto& engine = audioProcessor.spectrumController;
    return SpectrumFile::sideToSave (engine.sideCopy (side), engine.gain (side).load(), engine.hostSampleRate.load());
}

void MarlowickAudioProcessorEditor::loadIr (Side side)
{
    // The chooser is a member because it has to outlive this method: the dialog runs
    // asynchronously, and destroying the chooser would end it. Opening another dialog replaces the
    // one held here.
    fileChooser = std::make_unique<juce::FileChooser> ("Load Impulse Response into " + sideCaption (side),
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.wav");
    fileChooser->launchAsync (openFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        // The folder is remembered for this session whatever the import gives; the settings are
        // saved only after a file was read.
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto result = IrWavFile::import (file, audioProcessor.spectrumController, side);

        if (result.outcome == IrWavFile::ImportOutcome::read)
            PluginSettings::Save();
        else if (result.outcome == IrWavFile::ImportOutcome::notFinite)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, IrWavFile::notFiniteTitle,
                                                    result.reason + ", so the spectrum was left as it was.", "OK", this); });
}

void MarlowickAudioProcessorEditor::loadSpectrum (Side side)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Load Spectrum into " + sideCaption (side),
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (openFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        PluginSettings::settings.spectrumSavePath = file.getParentDirectory().getFullPathName();
        const auto outcome = SpectrumFile::load (file, audioProcessor.spectrumController, side);

        // An empty refusal means the spectrum was loaded. A refused file returns here, before the
        // settings are saved.
        if (outcome.refusal.isNotEmpty())
        {
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::notLoadedTitle,
                                                    outcome.refusal, "OK", this);
            return;
        }

        // A differing rate does not refuse the file: the spectrum is already loaded, and the
        // message only tells the user about it.
        if (outcome.rateDiffers)
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, SpectrumFile::rateWarningTitle,
                                                    SpectrumFile::rateWarningMessage (outcome.fileRate, audioProcessor.spectrumController.hostSampleRate.load()), "OK", this);

        PluginSettings::Save(); });
}

void MarlowickAudioProcessorEditor::loadCurve (Side side)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Load Curve into " + sideCaption (side), FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath),
                                                       "*.frd;*.txt;*.csv");
    fileChooser->launchAsync (openFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        // The folder is saved before the curve is read, so it is kept even when the file turns out
        // to be unreadable as a curve.
        PluginSettings::settings.spectrumSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        loadCurveFile (side, chooser.getResult()); });
}

void MarlowickAudioProcessorEditor::loadCurveFile (Side side, const juce::File& file)
{
    const auto read = CurveFile::read (file);

    // The result holds either a reason for refusal or the points. get_if gives null when it holds
    // the points; the return below matters because the later std::get would throw if a reason were
    // held.
    if (const auto* reason = std::get_if<juce::String> (&read))
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, CurveFile::notLoadedTitle,
                                                file.getFileName() + " " + *reason + ", so " + sideCaption (side) + " was left as it was.", "OK", this);
        return;
    }

    // The curve is drawn on the host's grid; before the host has a rate, on
    // the grid of 48 kHz, from which it follows the host as any side does.
    auto& engine = audioProcessor.spectrumController;
    // The rate is read once into a local, so the grid the curve is drawn on and the rate handed
    // over with it agree even if the host changes its rate meanwhile. A host rate of 44100 is used
    // as it is; 0 becomes 48000.
    const auto hostRate = engine.hostSampleRate.load();
    const auto rate = hostRate > 0 ? hostRate : 48000;
    engine.loadHalfSpectrum (side, Quillmatch::curveHalfSpectrum (std::get<std::vector<Quillmatch::CurvePoint>> (read), rate), rate, true);
}

void MarlowickAudioProcessorEditor::saveSpectrum (Side side)
{
    auto& engine = audioProcessor.spectrumController;
    const auto held = engine.sideCopy (side);
    const auto isEmpty = held.blocksProcessed == 0;
    const auto isCurve = held.isCurve;

    // An empty side has no average to save (it would be a file of NaNs), and
    // a curve has no level a spectrum file could keep.
    if (isEmpty || isCurve)
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, SpectrumFile::emptyTitle,
                                                isEmpty ? SpectrumFile::emptySideMessage (side) : curveSideMessage (side), "OK", this);
        return;
    }

    // The values are taken before the dialog opens and captured by copy. The file therefore holds
    // the side as it was when the save was asked for, even if the side changes while the user is
    // choosing a name.
    const auto saved = sideToSave (side);
    fileChooser = std::make_unique<juce::FileChooser> ("Save " + sideCaption (side) + " Spectrum",
                                                       FileDialogs::startFolder (PluginSettings::settings.spectrumSavePath), "*.spectrum");
    fileChooser->launchAsync (saveFlags, [this, saved] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        PluginSettings::settings.spectrumSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        // A name typed without an extension gets one, so "drums" becomes "drums.spectrum", while
        // "drums.txt" stays as typed. The added ending can lead to a file the dialog never asked
        // about, hence the second confirmation.
        saveConfirmed (FileDialogs::withTypedExtension (chooser.getResult(), ".spectrum"), [this, saved] (const juce::File& file)
                       {
            const auto written = SpectrumFile::save (file, saved.sampleRate, saved.values);

            if (written.failed())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, SpectrumFile::saveFailedTitle,
                                                        describeWriteFailure ("The spectrum", file, written.getErrorMessage()), "OK", this); }); });
}

// The dialog confirmed the name as typed; a file the added extension makes
// it meet is confirmed here before it is replaced.
void MarlowickAudioProcessorEditor::saveConfirmed (const juce::File& file, std::function<void (const juce::File&)> write, const juce::File& alsoWritten)
{
    juce::StringArray existing;

    // The second file is optional: a default-constructed File stands for none and is skipped. If
    // both exist, one question names both, as in "a.wav and b.wav already exist in Music".
    for (const auto& written : { file, alsoWritten })
        if (written != juce::File() && written.exists())
            existing.add (written.getFileName());

    if (existing.isEmpty())
    {
        write (file);
        return;
    }

    const auto names = existing.joinIntoString (" and ");
    // The box returns at once and answers later, when the editor may have been closed. The writers
    // passed in capture the editor, so they may run only while this pointer is still set; the file
    // and the writer are copied into the callback for the same wait.
    juce::Component::SafePointer<MarlowickAudioProcessorEditor> editor (this);
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, "Replace " + names + "?",
                                        names + (existing.size() == 1 ? " already exists in " : " already exist in ") + file.getParentDirectory().getFileName()
                                            + ". Replacing " + (existing.size() == 1 ? "it overwrites what it holds." : "them overwrites what they hold."),
                                        "Replace", "Cancel", this, juce::ModalCallbackFunction::create ([editor, file, write] (int result)
                                                                                                        {
            // The result is 0 for Cancel, in which case nothing is written.
            if (editor != nullptr && result != 0)
                write (file); }));
}

void MarlowickAudioProcessorEditor::chooseAudioFile (Side side)
{
    fileChooser = std::make_unique<juce::FileChooser> ("Analyse Audio File into " + sideCaption (side) + " (added to what it holds)",
                                                       FileDialogs::startFolder (PluginSettings::settings.audioFilePath), audioFilePatterns);
    fileChooser->launchAsync (openFlags, [this, side] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        const auto file = chooser.getResult();
        // Audio files have a remembered folder of their own, apart from the one that spectra,
        // curves and impulse responses share.
        PluginSettings::settings.audioFilePath = file.getParentDirectory().getFullPathName();
        audioProcessor.fileAnalysis.start (file, side);
        PluginSettings::Save(); });
}

// Accepts exactly one file, judged by its extension alone and without regard to case: "take.WAV"
// passes, while two files dragged together are turned away.
bool MarlowickAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return files.size() == 1 && juce::File (files[0]).hasFileExtension (audioFileExtensions);
}

void MarlowickAudioProcessorEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The buttons are laid out at the design size and scaled with the
    // window, so the drop is tested against their scaled bounds.
    const juce::Point<int> at (x, y);

    // The first entry exists because JUCE delivers a drop only after isInterestedInFileDrag has
    // accepted it, which takes exactly one file. A drop outside both buttons does nothing.
    if (targetButton.getBoundsInParent().contains (at))
        audioProcessor.fileAnalysis.start (juce::File (files[0]), Side::target);
    else if (sourceButton.getBoundsInParent().contains (at))
        audioProcessor.fileAnalysis.start (juce::File (files[0]), Side::source);
}

// Returns true when the export must stop, having already told the user why, so callers just
// return. They ask before opening a dialog, so that no name is chosen in vain.
bool MarlowickAudioProcessorEditor::refusesExportOfChannelsApart()
{
    if (! audioProcessor.matchesChannelsApart())
        return false;

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, exportFailedTitle,
                                            "Match Mode gives each channel a correction of its own, and an export holds one correction for both: "
                                            "set Match Mode to Stereo to export.",
                                            "OK", this);
    return true;
}

void MarlowickAudioProcessorEditor::exportIr()
{
    if (refusesExportOfChannelsApart())
        return;

    fileChooser = std::make_unique<juce::FileChooser> ("Export Impulse Response", FileDialogs::startFolder (PluginSettings::settings.irSavePath), "*.wav");
    fileChooser->launchAsync (saveFlags, [this] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        PluginSettings::settings.irSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        // Unlike saveSpectrum, nothing is captured beforehand: the export reads the engine once
        // the name is confirmed, so it writes the correction as it stands then.
        saveConfirmed (FileDialogs::withTypedExtension (chooser.getResult(), ".wav"), [this] (const juce::File& file)
                       { writeIr (file); }); });
}

void MarlowickAudioProcessorEditor::writeIr (const juce::File& file)
{
    const auto exported = IrWavFile::exportIr (audioProcessor.spectrumController, file);

    if (exported.outcome != IrWavFile::ExportOutcome::written)
    {
        // Having no response to export is told apart from a failed write: the first has a fixed
        // message, the second names the file and the reason.
        const auto message = exported.outcome == IrWavFile::ExportOutcome::noResponse
                                 ? juce::String (IrWavFile::exportFailedMessage)
                                 : describeWriteFailure ("The impulse response", file, exported.reason);
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, IrWavFile::exportFailedTitle, message, "OK", this);
        return;
    }

    // A successful export stays silent unless it was written as 32-bit float, which the user is
    // told along with the peak.
    if (exported.format == IrWavFile::SampleFormat::float32)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, IrWavFile::floatExportTitle,
                                                file.getFileName() + IrWavFile::floatExportMessage (exported.peak), "OK", this);
}

void MarlowickAudioProcessorEditor::exportAs (ExportFormat format)
{
    if (refusesExportOfChannelsApart())
        return;

    // The ending includes its dot, since it serves both as the dialog's pattern and as the
    // extension to add. The callback keeps its own copy because this local is gone by then.
    const auto ending = exportFormatEnding (format);
    fileChooser = std::make_unique<juce::FileChooser> ("Export " + exportFormatTitle (format), FileDialogs::startFolder (PluginSettings::settings.irSavePath), "*" + ending);
    fileChooser->launchAsync (saveFlags, [this, format, ending] (const juce::FileChooser& chooser)
                              {
        if (! wasChosen (chooser))
            return;

        PluginSettings::settings.irSavePath = chooser.getResult().getParentDirectory().getFullPathName();
        PluginSettings::Save();
        const auto file = FileDialogs::withTypedExtension (chooser.getResult(), ending.toRawUTF8());
        // Some formats come with a response file beside the chosen one. Its name is derived from
        // the completed file name and passed along, so that an existing one is also asked about;
        // other formats pass an empty File.
        saveConfirmed (file, [this, format] (const juce::File& chosen)
                       { writeExportFile (format, chosen); }, playsResponseFile (format) ? responseFileOf (file) : juce::File()); });
}

// Every export says what it wrote, the fit error of parametric bands
// among it, or why it wrote nothing.
void MarlowickAudioProcessorEditor::writeExportFile (ExportFormat format, const juce::File& file)
{
    const auto written = writeExport (format, audioProcessor.spectrumController, file, Quillmatch::defaultBands);

    // On failure the reason alone is shown; on success the file name is followed by the writer's
    // own description.
    if (! written.written)
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, exportFailedTitle, written.failure, "OK", this);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, exportedTitle, file.getFileName() + ": " + written.description + ".", "OK", this);
}
