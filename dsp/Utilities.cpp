/*
 * Implements the stateless helpers: a linear and a logarithmic value mapping and a sample copy of
 * the first channel.
 */
#include "dsp/Utilities.h"

#include <algorithm>
#include <cmath>

float Utilities::mapRange (float inMin, float inMax, float outMin, float outMax, float value) const
{
    // Mapping [0, 1] onto [20, 20000], the value 0.5 gives 10010.
    return (value - inMin) * ((outMax - outMin) / (inMax - inMin)) + outMin;
}

float Utilities::fromNormalisedLog (float value, float lo, float hi) const
{
    const auto lnLo = static_cast<float> (std::log (static_cast<double> (lo)));
    const auto lnHi = static_cast<float> (std::log (static_cast<double> (hi)));
    // Linear in the logarithm: 0.5 over 20..20000 gives the exponential of the mean log, sqrt(20 ×
    // 20000) ≈ 632.5.
    const auto t = (lnHi - lnLo) * value + lnLo;
    return static_cast<float> (std::exp (static_cast<double> (t)));
}

void Utilities::copyFirstChannel (juce::AudioBuffer<float>& destination,
                                  juce::AudioBuffer<float>& source) const
{
    if (destination.getNumChannels() < 1 || source.getNumChannels() < 1)
        return;

    auto* out = destination.getWritePointer (0);
    const auto* in = source.getWritePointer (0);
    // Copying the shorter length overruns neither buffer.
    const auto numSamples = std::min (destination.getNumSamples(), source.getNumSamples());

    for (int i = 0; i < numSamples; ++i)
        out[i] = in[i];
}
