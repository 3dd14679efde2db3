/*
 * Runs state saves, state restores and preset saves and loads on the test thread while a second
 * thread keeps processing blocks, then checks that the last parameter value survives and
 * processing is not left suspended. WrapperAudioThread starts its thread in its constructor and
 * joins it in its destructor. Each block first takes the processor's callback lock and is skipped
 * while processing is suspended.
 */
#include "processor/QuillmoteAudioProcessor.h"

#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr int blockSize = 256;

/** Processes blocks the way the plug-in wrappers do: under the processor's callback lock, and
    only while processing is not suspended. */
class WrapperAudioThread
{
public:
    // thread is declared last, so processor, stop and numBlocks are initialised before run starts
    // on the new thread.
    explicit WrapperAudioThread (QuillmoteAudioProcessor& p)
        : processor (p)
        , thread ([this] { run(); })
    {
    }

    ~WrapperAudioThread()
    {
        // stop is checked once per loop pass, so join waits for at most the block in progress.
        stop = true;
        thread.join();
    }

    /** The number of blocks processed so far. */
    int getNumBlocks() const { return numBlocks; }

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // A fixed seed gives the same noise on every run.
        juce::Random random (1);

        while (!stop)
        {
            for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

            // The lock is taken after the buffer is filled, so filling the buffer never holds it.
            const juce::ScopedLock callbackLock (processor.getCallbackLock());

            if (!processor.isSuspended())
            {
                processor.processBlock (buffer, midi);
                ++numBlocks;
            }
        }
    }

    QuillmoteAudioProcessor& processor;
    std::atomic<bool> stop{ false };
    std::atomic<int> numBlocks{ 0 };
    std::thread thread;
};
} // namespace

TEST (StateThreadingTest, StateAndPresetsApplyBetweenTheBlocksOfARunningAudioThread)
{
    TemporaryHome home;
    QuillmoteAudioProcessor processor;
    processor.prepareToPlay (44100.0, blockSize);
    const auto preset = home.getPresetsFolder().getChildFile ("Threaded.tqp");

    // Declared after processor, so it is destroyed first and its thread is joined while the
    // processor still exists.
    WrapperAudioThread audioThread (processor);

    for (int round = 0; round < 20; ++round)
    {
        // Round r sets r / 20, so the last round leaves 19 / 20, which the final check expects
        // after both round trips.
        processor.wetParam->setValueNotifyingHost (static_cast<float> (round) / 20.0f);

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

        ASSERT_TRUE (processor.savePresetToFile (preset).wasOk());
        processor.loadPresetFromFile (preset.getFullPathName());
    }

    EXPECT_EQ (processor.wetParam->getValue(), 19.0f / 20.0f);
    EXPECT_FALSE (processor.isSuspended());
}
