#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The host's built-in demonstration signal: a short phrase of plucked-string notes (Karplus-Strong
    synthesis) over kick, snare and hi-hat hits, with space between the events and silence at the
    end, so that ring modulation, the comb and Freeze's long tail can each be heard. The same
    arguments always give the same samples. */
class DemoSignal
{
public:
    /** The default length of the signal, in seconds. */
    static constexpr double defaultSeconds = 8.0;

    /** The signal at the given rate, seconds long, in one (mixed) or two channels. */
    static juce::AudioBuffer<float> generate (double sampleRate, double seconds, int numChannels);
};
