#pragma once

#include "editor/CornerHandleOstrel.h"
#include "editor/CustomLookAndFeel.h"
#include "editor/EditorTooltips.h"
#include "editor/FlatButton.h"
#include "editor/FlatToggleButton.h"
#include "editor/RotaryKnobOstrel.h"
#include "editor/RotaryKnobSmall.h"
#include "editor/SettingsPanel.h"
#include "editor/StereoButton.h"
#include "editor/WindowSizing.h"
#include "engine/ParameterRules.h"
#include "files/ExportFormat.h"
#include "files/SpectrumFile.h"
#include "plot/FrequencyPlot.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class MarlowickAudioProcessor;

// The plug-in window: one 1400 x 760 design scaled as a whole to the window
// width. It polls the engine on a 33 ms timer for plot repaints, warnings and
// the parameter texts of its labels, so nothing is ever posted to it from the
// audio thread.
class MarlowickAudioProcessorEditor : public juce::AudioProcessorEditor,
                                      public juce::FileDragAndDropTarget,
                                      private juce::Timer
{
public:
    explicit MarlowickAudioProcessorEditor (MarlowickAudioProcessor& owner);
    ~MarlowickAudioProcessorEditor() override;

    // The processor's editor factory: this window for that processor.
    static juce::AudioProcessorEditor* createFor (MarlowickAudioProcessor& owner);

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void setScaleFactor (float newScale) override;
    bool keyPressed (const juce::KeyPress& key) override;

    // An audio file dropped on TARGET or SOURCE is analysed into that side.
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void attachParam (juce::Slider* slider, int index);
    void attachParam (juce::ToggleButton* button, int index);
    void setSizeLimits (float scale);
    void setWidthKeepingAspect (int width);
    int defaultEditorWidth() const;

    void loadIr (Quillmatch::Side side);
    void loadSpectrum (Quillmatch::Side side);
    void saveSpectrum (Quillmatch::Side side);
    void chooseAudioFile (Quillmatch::Side side);

    // A curve (REW text or CSV) as a side, and the file read into it; a file
    // that is no curve is explained and the side kept.
    void loadCurve (Quillmatch::Side side);
    void loadCurveFile (Quillmatch::Side side, const juce::File& file);
    void exportIr();
    void writeIr (const juce::File& file);

    // EXPORT's right-click menu: the correction in the formats other
    // programs read, each after a save dialog, with what was written told.
    juce::PopupMenu exportMenu();
    void exportMenuChosen (int itemId);
    void exportAs (ExportFormat format);
    void writeExportFile (ExportFormat format, const juce::File& file);
    static constexpr auto exportedTitle = "Correction Exported";
    static constexpr auto exportFailedTitle = "Export Failed";

    // Matched per channel, there are two corrections and an export holds
    // one: says so and reports true.
    bool refusesExportOfChannelsApart();
    void resetUiSize();

    // The text the parameter shows now ("9.3kHz").
    juce::String parameterTextNow (int index) const;

    // True when (x, y), in editor pixels, lies on the clickable title.
    bool isInTitleArea (juce::Point<int> position) const;

    static constexpr int designWidth = WindowSizing::designWidth;
    static constexpr float aspectRatio = WindowSizing::aspectRatio;
    static constexpr auto productPage = "https://ostrel.audio/quillmatch";

    // The idle captions of the capture buttons.
    static constexpr auto targetCaption = "TARGET";
    static constexpr auto sourceCaption = "SOURCE";

    // "TARGET" or "SOURCE", as the buttons say it.
    static juce::String sideCaption (Quillmatch::Side side) { return side == Quillmatch::Side::source ? sourceCaption : targetCaption; }

    // What a click on the title does: the product page in the browser.
    std::function<void()> openProductPage = []
    { juce::URL (productPage).launchInDefaultBrowser(); };

    std::array<juce::Label, 6> valueLabels;
    std::array<juce::Label, 2> gainLabels;
    juce::Label clippingLabel;
    juce::Label exportMismatchLabel;
    juce::Label hostRateLabel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    MarlowickAudioProcessor& audioProcessor;
    juce::CriticalSection editorLock;
    CustomLookAndFeel lookAndFeel;
    juce::WavAudioFormat wavFormat;
    FrequencyPlot plot;
    FlatToggleButton targetButton, sourceButton;
    FlatButton clearTargetButton, clearSourceButton, swapButton;
    FlatToggleButton liveButton, plotViewButton;
    FlatButton exportButton;
    StereoButton stereoButton;
    FlatToggleButton outputLevelButton, auditionButton;
    RotaryKnobOstrel smoothKnob, lowsKnob, highsKnob, amountKnob, irLengthKnob, sampleRateKnob;
    RotaryKnobSmall gainTargetKnob, gainSourceKnob;
    SettingsPanel settingsPanel { audioProcessor };
    CornerHandleOstrel cornerHandle;
    bool menuShowing = false;
    bool isResizing = false;
    int resizeStartWidth = 0;
    int minWidth = 800;
    int maxWidth = 4000;
    int maxHeight = 3000;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, Quillmatch::numParameters> sliderAttachments;
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>, Quillmatch::numParameters> buttonAttachments;
    juce::Image backgroundImage;
    EditorTooltips tooltipWindow { *this };

    // A capture button's right-click menu, and what choosing one of its
    // items does.
    juce::PopupMenu captureMenu (Quillmatch::Side side);
    void captureMenuChosen (Quillmatch::Side side, int itemId);

private:
    void timerCallback() override;

    void styleControls();
    void addControls();
    void attachControls();
    void addLabels();
    void installActions();
    void placeControls();

    void setCaptureState (bool targetOn, bool sourceOn);
    void onCaptureClicked (Quillmatch::Side side);
    FlatToggleButton& captureButton (Quillmatch::Side side) noexcept { return side == Quillmatch::Side::source ? sourceButton : targetButton; }
    void swapTargetAndSource();
    void showWindowMenu();
    void showCaptureMenu (Quillmatch::Side side);
    void showExportMenu();
    SpectrumFile::SideToSave sideToSave (Quillmatch::Side side);
    // Writes at once, or after the user agrees to replace the file (and
    // alsoWritten, a file the export writes beside it) where it exists.
    void saveConfirmed (const juce::File& file, std::function<void (const juce::File&)> write, const juce::File& alsoWritten = {});
    void refreshLabels();
    void describeControls();
    static juce::String captureTooltip (Quillmatch::Side side, bool analysing);
    void refreshTooltips();
    std::array<std::pair<juce::Component*, int>, 12> parameterControls();
    void refreshAnalysis();
    void refreshHostRateLabel();
    std::optional<WindowSizing::Display> currentDisplay() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarlowickAudioProcessorEditor)
};
