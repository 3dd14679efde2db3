#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Range mappings and a channel copy shared by the DSP classes and the processor.

    The class holds no state: any instance gives the same results, so owners keep one by value.
*/
class Utilities
{
public:
    /** Maps value linearly from [inMin, inMax] onto [outMin, outMax] without clamping
        (inMin and inMax must differ). */
    float mapRange (float inMin, float inMax, float outMin, float outMax, float value) const;

    /** Maps a value in 0..1 onto lo..hi on a logarithmic scale (lo and hi must be above 0). */
    float fromNormalisedLog (float value, float lo, float hi) const;

    /** Copies channel 0 of source into channel 0 of destination, as many samples as the destination
        holds (fewer if the source is shorter); both buffers count as not clear afterwards. */
    void copyFirstChannel (juce::AudioBuffer<float>& destination, juce::AudioBuffer<float>& source) const;
};
