#pragma once

#include "processor/QuillmoteAudioProcessor.h"
#include "processor/SettingsElement.h"
#include "tests/support/TemporaryFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdlib>

/** The one processor that every input of a fuzz run goes to: JUCE is initialised on the fuzzing
    thread, which becomes the message thread, and HOME points at a temporary folder so that the
    presets folder lies there. */
class FuzzedProcessor
{
public:
    /** The processor, built on first use and destroyed at exit. */
    static QuillmoteAudioProcessor& get() { return getInstance().processor; }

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

    /** Aborts unless the state that the processor reports now reads back whole: applied after a
        state that differs from it in every value, the name and every lock, it is reported again
        byte for byte. (A refused state would leave the processor as it was.) */
    static void checkStateReadsBack (QuillmoteAudioProcessor& processor)
    {
        const auto state = getState (processor);
        setState (processor, getOtherState());
        setState (processor, state);

        if (getState (processor) != state)
            std::abort();
    }

    /** Aborts unless the preset file that the processor saves now reads back whole: loaded after a
        state that differs from it in every value, it leaves the parameters as the file holds them,
        byte for byte. */
    static void checkPresetReadsBack (QuillmoteAudioProcessor& processor)
    {
        const auto file = juce::File (PresetPaths().getPresetsFolderPath()).getChildFile ("Saved.tqp");
        juce::MemoryBlock saved;

        if (processor.savePresetToFile (file).failed() || !file.loadFileAsData (saved))
            std::abort();

        setState (processor, getOtherState());
        processor.loadPresetFromFile (file.getFullPathName());

        // What saving would write now, without writing it.
        juce::XmlElement settings (SettingsElement::getTag (processor.getName()));
        SettingsElement::addParameters (settings, processor.getParameters());
        const auto text = SettingsElement::toPresetText (settings);

        if (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()) != saved)
            std::abort();
    }

private:
    static juce::MemoryBlock getState (QuillmoteAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    static void setState (QuillmoteAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    static FuzzedProcessor& getInstance()
    {
        static FuzzedProcessor instance;
        return instance;
    }

    static const juce::MemoryBlock& getOtherState() { return getInstance().otherState; }

    /** A state of the processor unlike any that a fuzzed input leads to: every value 0.3125, every
        lock set and a name of its own. */
    static juce::MemoryBlock makeOtherState (QuillmoteAudioProcessor& processor)
    {
        juce::XmlElement element (SettingsElement::getTag (processor.getName()));
        SettingsElement::addParameters (element, processor.getParameters());

        for (int i = 0; i < element.getNumAttributes(); ++i)
            element.setAttribute (element.getAttributeName (i), "0.3125");

        element.setAttribute (SettingsElement::presetAttribute, "\tother name");
        std::array<bool, QuillmoteAudioProcessor::numRandomLocks> allLocked;
        allLocked.fill (true);
        SettingsElement::addLocks (element, allLocked.data(), QuillmoteAudioProcessor::numRandomLocks);

        juce::MemoryBlock bytes;
        SettingsElement::writeStateBytes (element, bytes);
        return bytes;
    }

    struct TemporaryHome
    {
        TemporaryHome() { setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1); }

        ~TemporaryHome() { folder.deleteRecursively(); }

        juce::File folder = createTemporaryFolder ("quillmote-fuzz-home");
    };

    /** JUCE keeps the objects it deletes at shutdown in a list made on first use. The processor's
        timer stands still until a change, so JUCE's timer thread, the first such object, would
        make that list only after this static instance is complete; the list would then be
        destroyed at exit before this instance, whose shutdown of JUCE would free it again.
        Registering one object while this instance is built makes the list outlive it. */
    struct ShutdownListAnchor : public juce::DeletedAtShutdown
    {
    };

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    ShutdownListAnchor* const shutdownListAnchor = new ShutdownListAnchor(); // JUCE deletes it
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
    const juce::MemoryBlock otherState = makeOtherState (processor);
};
