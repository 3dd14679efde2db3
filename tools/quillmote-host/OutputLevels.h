#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The peak and RMS level of a render's output, gathered block by block, and the count of
    samples that are not finite (NaN or infinite), which the levels leave out. */
class OutputLevels
{
public:
    /** Takes in the first numFrames frames of every channel of the block. */
    void add (const juce::AudioBuffer<float>& block, int numFrames);

    /** The largest magnitude of the finite samples; 0 when there are none. */
    float getPeak() const noexcept { return peak; }

    /** The root mean square of the finite samples; 0 when there are none. */
    float getRms() const noexcept;

    /** The number of samples that were NaN or infinite. */
    juce::int64 getNumNonFinite() const noexcept { return numNonFinite; }

private:
    float peak = 0.0f;
    double sumOfSquares = 0.0;
    juce::int64 numFinite = 0, numNonFinite = 0;
};
