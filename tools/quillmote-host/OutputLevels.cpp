/*
 * Folds each block's finite samples into a running peak, sum of squares and count; getRms()
 * divides the sum by that count.
 */
#include "OutputLevels.h"

void OutputLevels::add (const juce::AudioBuffer<float>& block, int numFrames)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const auto* samples = block.getReadPointer (channel);

        for (int i = 0; i < numFrames; ++i)
        {
            if (!std::isfinite (samples[i]))
            {
                ++numNonFinite;
                continue;
            }

            peak = juce::jmax (peak, std::abs (samples[i]));
            // Squared in double so the running sum keeps precision across many blocks.
            sumOfSquares += (double) samples[i] * samples[i];
            ++numFinite;
        }
    }
}

float OutputLevels::getRms() const noexcept
{
    return numFinite > 0 ? (float) std::sqrt (sumOfSquares / (double) numFinite) : 0.0f;
}
