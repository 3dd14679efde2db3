#include "tests/support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

/** Runs the tests on JUCE's message thread, the thread on which hosts construct processors: the
    processor's timer and change messages are delivered when a test runs the message loop. */
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Processors look for their default preset under HOME and create the presets folder there:
    // the whole run gets a home folder of its own.
    const auto home = createTemporaryFolder ("quillmote-processor-tests");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    // Not a JUCE application: without this, JUCE's window code on a bare X server misbehaves.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    const juce::ScopedJuceInitialiser_GUI juceSystem;

    const auto result = RUN_ALL_TESTS();
    home.deleteRecursively();
    return result;
}
