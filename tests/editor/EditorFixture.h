#pragma once

#include "GuiTestHelpers.h"
#include "ProcessorFixture.h"

#include "editor/PluginEditor.h"

namespace juce
{
// The message loop's own single step (the plug-in is built without modal
// loops, so runDispatchLoopUntil is not there).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// Delivers the messages that are waiting, plus any that they post in turn.
inline void pumpMessages (int rounds = 50)
{
    for (int i = 0; i < rounds; ++i)
        juce::dispatchNextMessageOnSystemQueue (true);
}

// Delivers messages until the condition holds or the time is up.
template <typename Condition>
bool pumpUntil (Condition condition, int timeoutMs = 2000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        pumpMessages (5);
        juce::Thread::sleep (2);
    }

    return true;
}

// A processor with its worker stopped and its real editor, created and torn
// down the way a host does.
struct EditorTest : ::testing::Test
{
    void SetUp() override
    {
        processor = makeQuietProcessor (MarlowickAudioProcessorEditor::createFor);
        editor = dynamic_cast<MarlowickAudioProcessorEditor*> (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
    }

    void TearDown() override
    {
        if (editor != nullptr)
        {
            processor->editorBeingDeleted (editor);
            delete editor;
        }
    }

    std::unique_ptr<MarlowickAudioProcessor> processor;
    MarlowickAudioProcessorEditor* editor = nullptr;
};
