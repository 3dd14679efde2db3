#pragma once

#include "processor/QuillmoteAudioProcessor.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>

/** The one processor that every input of a fuzz run goes to: JUCE is initialised on the fuzzing
    thread, which becomes the message thread, and HOME points at a temporary folder so that the
    presets folder lies there. */
class FuzzedProcessor
{
public:
    /** The processor, built on first use and destroyed at exit. */
    static QuillmoteAudioProcessor& get()
    {
        static FuzzedProcessor instance;
        return instance.processor;
    }

    /** Aborts unless every parameter holds a value in 0..1 and processing runs. */
    static void checkInvariants (const QuillmoteAudioProcessor& processor)
    {
        for (auto* parameter : processor.getParameters())
        {
            const auto value = parameter->getValue();

            if (!(value >= 0.0f && value <= 1.0f))
                std::abort();
        }

        if (processor.isSuspended())
            std::abort();
    }

private:
    struct TemporaryHome
    {
        TemporaryHome() { setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1); }

        ~TemporaryHome() { folder.deleteRecursively(); }

        juce::File folder = createTemporaryFolder ("quillmote-fuzz-home");
    };

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
};
