#pragma once

#include "processor/QuillmoteAudioProcessor.h"

#include <vector>

/** A processor driven as a host drives it: parameters set by index, prepared at a rate and block
    size, its first call (which passes the block through) already spent, and signals processed in
    blocks. */
class ProcessorHarness
{
public:
    /** One channel of samples. */
    using Signal = std::vector<float>;

    /** Bypass values and gains that leave one stage alone in the signal path at unity gain. */
    enum class Only
    {
        ringMod,
        feedback,
        freeze,
        none
    };

    explicit ProcessorHarness (int numInputs = 2, int numOutputs = 2)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        processor.setBusesLayout (layout);
    }

    /** Sets a parameter as a host does. */
    void set (int index, float value) { processor.getParameters()[index]->setValue (value); }

    /** Leaves the given stage (or none) in the wet path, with wet gain 1 and dry gain 0. */
    void isolate (Only stage)
    {
        set (FloatParameter::ringModBypass, stage == Only::ringMod ? 0.0f : 1.0f);
        set (FloatParameter::feedbackBypass, stage == Only::feedback ? 0.0f : 1.0f);
        set (FloatParameter::freezeBypass, stage == Only::freeze ? 0.0f : 1.0f);
        set (FloatParameter::wet, 0.71f);
        set (FloatParameter::dry, 0.0f);
    }

    /** Prepares the processor, so that every ramp stands at its parameter's value, and spends the
        first call. */
    void prepare (double sampleRate = 44100.0, int maximumBlockSize = 256)
    {
        blockSize = maximumBlockSize;
        processor.prepareToPlay (sampleRate, maximumBlockSize);
        juce::AudioBuffer<float> empty (
            std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels()), 0);
        processBlock (empty);
    }

    /** Processes one block in place. */
    void processBlock (juce::AudioBuffer<float>& buffer) { processor.processBlock (buffer, midi); }

    /** Processes a stereo signal in blocks of the prepared size; returns the output channels. */
    std::vector<Signal> process (const Signal& left, const Signal& right)
    {
        std::vector<Signal> out{ left, right };

        for (size_t start = 0; start < left.size(); start += (size_t) blockSize)
        {
            const auto n = (int) std::min ((size_t) blockSize, left.size() - start);
            float* channels[] = { out[0].data() + start, out[1].data() + start };
            juce::AudioBuffer<float> block (channels, 2, n);
            processBlock (block);
        }

        return out;
    }

    /** Processes the same signal in both channels; returns the left output. */
    Signal processMono (const Signal& input) { return process (input, input)[0]; }

    QuillmoteAudioProcessor processor;
    juce::MidiBuffer midi;
    int blockSize = 256;
};

/** A unit impulse at the given frame. */
inline ProcessorHarness::Signal impulseAt (size_t frame, size_t length)
{
    ProcessorHarness::Signal signal (length, 0.0f);
    signal[frame] = 1.0f;
    return signal;
}

/** White noise of the given peak amplitude, the same for the same seed. */
inline ProcessorHarness::Signal noise (size_t length, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    ProcessorHarness::Signal signal (length);

    for (auto& s : signal)
        s = amplitude * (2.0f * random.nextFloat() - 1.0f);

    return signal;
}

/** A sine of the given frequency and amplitude. */
inline ProcessorHarness::Signal sine (double hz, double sampleRate, float amplitude, size_t length)
{
    ProcessorHarness::Signal signal (length);

    for (size_t i = 0; i < length; ++i)
        signal[i] =
            amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate);

    return signal;
}
