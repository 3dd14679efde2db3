#pragma once

#include "dsp/Utilities.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <functional>

/** Helpers for the tests of the Freeze stage and of its impulse rebuild. */
namespace FreezeStage
{
/** Sets the parameters so that the processor's output is the Freeze stage's output alone: order F
    (Freeze first), RingMod and Feedback bypassed, "Freeze Amount" 1, "Wet" at 0 dB, "Dry" off.
    While the response is not ready the output is then exactly silent. */
inline void routeAlone (QuillmoteAudioProcessor& processor)
{
    processor.effectCombinationParam->setValue (1.0f);
    processor.ringModBypassParam->setValue (1.0f);
    processor.feedbackBypassParam->setValue (1.0f);
    processor.freezeBypassParam->setValue (0.0f);
    processor.freezeAmountParam->setValue (1.0f);
    processor.wetParam->setValue (0.71f);
    processor.dryParam->setValue (0.0f);
}

/** Prepares the processor as a host does: the base learns the rate and block size, then
    prepareToPlay runs. */
inline void prepare (QuillmoteAudioProcessor& processor, double sampleRate, int blockSize)
{
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

/** Runs the message loop in short slices until done() holds. Returns false if it still does not
    after a minute: a guard against a hang, not a timing check. */
inline bool runMessageLoopUntil (const std::function<bool()>& done)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + 60000;

    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > giveUp)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    return true;
}

/** Runs the message loop until a rebuild begun after `rebuildsBefore` has ended; rebuilds run on
    the message thread, so one that has begun has also ended when the loop returns. */
inline bool waitForRebuild (const QuillmoteAudioProcessor& processor, int rebuildsBefore)
{
    return runMessageLoopUntil ([&] { return processor.getImpulseRebuildCount() > rebuildsBefore; });
}

/** The share of the recording that "Freeze Size" at value v keeps, computed as the parameter
    computes it. */
inline float sizeShare (float v)
{
    const Utilities utilities;
    return utilities.fromNormalisedLog (utilities.mapRange (0.0f, 1.0f, 0.01f, 1.0f, v), 0.01f, 25.0f) /
           25.0f;
}

/** The output for a unit impulse on both channels, processed in blocks of blockSize until at
    least numFrames frames have come out: whole blocks, both channels. */
inline juce::AudioBuffer<float> impulseResponse (QuillmoteAudioProcessor& processor, int blockSize,
                                                 int numFrames)
{
    const auto numBlocks = (numFrames + blockSize - 1) / blockSize;
    juce::AudioBuffer<float> output (2, numBlocks * blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        block.clear();

        if (b == 0)
        {
            block.setSample (0, 0, 1.0f);
            block.setSample (1, 0, 1.0f);
        }

        processor.processBlock (block, midi);

        for (int channel = 0; channel < 2; ++channel)
            output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
    }

    return output;
}

/** Processes one stereo block of noise; true when any output sample is not zero. */
inline bool processNoiseBlock (QuillmoteAudioProcessor& processor, juce::AudioBuffer<float>& block,
                               juce::Random& random)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    processor.processBlock (block, midi);

    return block.getMagnitude (0, block.getNumSamples()) > 0.0f;
}
} // namespace FreezeStage
