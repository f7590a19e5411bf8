#include "TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>
#include <string_view>

int main (int argc, char** argv)
{
    // A death test's child runs this program again with HOME already at the
    // parent's temporary folder, and ends with exit(), which would leave a
    // folder of its own behind: it keeps the parent's.
    const auto deathTestChild = std::any_of (argv, argv + argc, [] (const char* argument)
                                             { return std::string_view (argument).starts_with ("--gtest_internal_run_death_test"); });
    testing::InitGoogleTest (&argc, argv);
    std::optional<TemporaryHome> home;

    if (! deathTestChild)
        home.emplace();

    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
