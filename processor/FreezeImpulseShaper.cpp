#include "FreezeImpulseShaper.h"

#include <cmath>

namespace
{
/** ln (e / (1 + e)) with e = 0.01: the exponent at which the fade's gain reaches 0. */
constexpr double fadeExponent = -4.615120538971698;

/** The fade's offset, -0.01 rounded to single precision and widened to double. */
constexpr double fadeOffset = -0.009999999776482582;

constexpr int largestHeadBlockSize = 1024;
constexpr int reducedHeadBlockSize = 512;

// Below this the head's work per sample grows as its partitions shrink (1024 / H of them to sum per
// block), until a host's 1- or 2-sample blocks run slower than real time; from 64 on every prepared
// size runs well faster than real time. The convolver takes calls of any length with no delay, so a
// head longer than the host's blocks leaves the output as it is.
constexpr int smallestHeadBlockSize = 64;

// A head up to this many times the one a prepared block size takes still runs well faster than real
// time with calls of that size; a longer one is built again.
constexpr int longestHeadPerNeededHead = 4;
} // namespace

int FreezeImpulseShaper::cropLength (int recordingLength, float sizeFraction) noexcept
{
    const auto length = (int) ((float) recordingLength * sizeFraction);
    return length <= 1 ? 2 : length;
}

double FreezeImpulseShaper::speedRatio (double sampleRate) noexcept
{
    return sampleRate < 1.0 ? 1.0 : recordingSampleRate / sampleRate;
}

int FreezeImpulseShaper::resampledLength (int cropLength, double ratio) noexcept
{
    return (int) std::ceil ((double) cropLength / ratio);
}

void FreezeImpulseShaper::resample (juce::LagrangeInterpolator& interpolator, double ratio, const float* crop,
                                    int cropLength, float* out, int numOut) noexcept
{
    if (ratio == 1.0)
    {
        juce::FloatVectorOperations::copy (out, crop, juce::jmin (cropLength, numOut));
        return;
    }

    interpolator.process (ratio, crop, out, numOut, cropLength, 0);

    // At 1 / ratio times the recording's rate the response spends that many more frames on each
    // second of sound, and a convolution sums over them: the ratio keeps its level.
    juce::FloatVectorOperations::multiply (out, (float) ratio, numOut);
}

void FreezeImpulseShaper::fadeOut (float* response, int length, float fadeFraction) noexcept
{
    if (!(fadeFraction > 0.0f))
        return;

    const auto start = (int) ((float) length - fadeFraction * (float) length);
    const auto fadeLength = length - start;
    const auto decay = fadeLength < 1 ? std::exp (fadeExponent) : std::exp (fadeExponent / fadeLength);
    const auto decayStep = (float) decay;
    const auto offset = (float) ((1.0 - decayStep) * fadeOffset);

    auto gain = 1.0f;

    for (int i = start; i < length; ++i)
    {
        response[i] = gain * response[i];
        gain = decayStep * gain + offset;

        if (!(gain > 0.0f))
            gain = 0.0f;
    }
}

int FreezeImpulseShaper::headBlockSize (int blockSize) noexcept
{
    return blockSize > largestHeadBlockSize ? reducedHeadBlockSize
                                            : juce::jmax (blockSize, smallestHeadBlockSize);
}

bool FreezeImpulseShaper::headTooLongFor (int builtHeadBlockSize, int blockSize) noexcept
{
    return builtHeadBlockSize > longestHeadPerNeededHead * headBlockSize (blockSize);
}
