#include "processor/FreezeImpulseShaper.h"

#include "../dsp/ConvolutionTestSignals.h"
#include "dsp/DoubleConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
std::vector<float> ramp (int length)
{
    std::vector<float> samples ((size_t) length);

    for (int i = 0; i < length; ++i)
        samples[(size_t) i] = (float) i;

    return samples;
}

/** The first cropLength frames at crop resampled at the speed ratio, by a fresh interpolator. */
std::vector<float> resample (const float* crop, int cropLength, double ratio)
{
    std::vector<float> out ((size_t) FreezeImpulseShaper::resampledLength (cropLength, ratio));
    juce::LagrangeInterpolator interpolator;
    FreezeImpulseShaper::resample (interpolator, ratio, crop, cropLength, out.data(), (int) out.size());
    return out;
}
} // namespace

TEST (FreezeImpulseShaperTest, CropKeepsTheShareOfTheRecordingAndAtLeastTwoFrames)
{
    struct Case
    {
        int recordingLength;
        float fraction;
        int expected;
    };

    for (const auto& c : { Case{ 1102507, 1.0000001f, 1102507 }, // "Freeze Size" 1: the whole recording
                           Case{ 1102507, 0.5f, 551253 }, Case{ 1102507, 0.0004f, 441 },
                           Case{ 1102507, 1.0e-6f, 2 }, // a crop of 1 frame becomes 2
                           Case{ 1000, 0.0f, 2 } })
        EXPECT_EQ (FreezeImpulseShaper::cropLength (c.recordingLength, c.fraction), c.expected)
            << c.recordingLength << " x " << c.fraction;
}

TEST (FreezeImpulseShaperTest, ResampledLengthFollowsTheHostRate)
{
    struct Case
    {
        double sampleRate;
        double ratio;
        int lengthOf1000;
    };

    for (const auto& c :
         { Case{ 44100.0, 1.0, 1000 }, Case{ 96000.0, 0.459375, 2177 }, Case{ 48000.0, 0.91875, 1089 },
           Case{ 22050.0, 2.0, 500 }, Case{ 0.0, 1.0, 1000 }, // not prepared yet: no resampling
           Case{ 0.5, 1.0, 1000 } })
    {
        const auto ratio = FreezeImpulseShaper::speedRatio (c.sampleRate);
        EXPECT_EQ (ratio, c.ratio) << c.sampleRate;
        EXPECT_EQ (FreezeImpulseShaper::resampledLength (1000, ratio), c.lengthOf1000) << c.sampleRate;
    }
}

TEST (FreezeImpulseShaperTest, AtTheRecordingsOwnRateTheCropIsCopiedUnchanged)
{
    const std::vector<float> crop{ 0.5f, -0.25f, 0.125f, 1.0f, -1.0f, 0.3f };

    EXPECT_EQ (resample (crop.data(), (int) crop.size(), 1.0), crop);
}

TEST (FreezeImpulseShaperTest, ResamplingFollowsALinearRampAtTheInterpolatorsLatencyScaledByTheRatio)
{
    // Lagrange interpolation of degree 4 reproduces a ramp exactly, two input frames late; the
    // resampled response is then scaled by the speed ratio.
    const auto crop = ramp (1000);

    for (const auto sampleRate : { 96000.0, 48000.0, 32000.0 })
    {
        const auto ratio = FreezeImpulseShaper::speedRatio (sampleRate);
        const auto out = resample (crop.data(), (int) crop.size(), ratio);

        for (int k = (int) (5 / ratio); k * ratio < crop.size() - 3; ++k)
            ASSERT_NEAR (out[(size_t) k], (k * ratio - 2.0) * ratio, 2.0e-3)
                << sampleRate << " Hz, frame " << k;
    }
}

TEST (FreezeImpulseShaperTest, TheResampledResponseKeepsTheCropsSumAtEveryRate)
{
    // A convolution sums the response's frames: their sum is its gain for low frequencies, and a
    // response at any rate must keep the crop's.
    const std::vector<float> crop (4410, 0.5f);

    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0, 192000.0, 32000.0 })
    {
        const auto ratio = FreezeImpulseShaper::speedRatio (sampleRate);
        const auto out = resample (crop.data(), (int) crop.size(), ratio);

        const auto sum = std::accumulate (out.begin(), out.end(), 0.0);
        EXPECT_NEAR (sum, 2205.0, 2.0) << sampleRate << " Hz";
    }
}

TEST (FreezeImpulseShaperTest, ResamplingReadsZerosBeyondTheCrop)
{
    // Downsampling asks for frames past the end of the crop; they must never come from memory.
    for (const auto sampleRate : { 22050.0, 8000.0, 44000.0, 30000.0 })
    {
        const auto cropLength = 999;
        std::vector<float> storage ((size_t) cropLength + 64, std::numeric_limits<float>::quiet_NaN());
        std::fill (storage.begin(), storage.begin() + cropLength, 1.0f);

        const auto ratio = FreezeImpulseShaper::speedRatio (sampleRate);
        const auto out = resample (storage.data(), cropLength, ratio);

        for (int k = 0; k < (int) out.size(); ++k)
            ASSERT_TRUE (std::isfinite (out[(size_t) k])) << sampleRate << " Hz, frame " << k;
    }
}

TEST (FreezeImpulseShaperTest, FadeOutFollowsItsExponentialFromTheFadesStart)
{
    constexpr int length = 1000;

    struct Case
    {
        float fraction;
        int firstFadedFrame;
    };

    for (const auto& c : { Case{ 1.0f, 0 }, Case{ 0.5f, 500 }, Case{ 0.25f, 750 } })
    {
        std::vector<float> response ((size_t) length, 1.0f);
        FreezeImpulseShaper::fadeOut (response.data(), length, c.fraction);

        const auto fadeLength = length - c.firstFadedFrame;
        const auto p = std::exp (-4.615120538971698 / fadeLength);

        for (int i = 0; i < c.firstFadedFrame; ++i)
            ASSERT_EQ (response[(size_t) i], 1.0f) << "frame " << i;

        EXPECT_EQ (response[(size_t) c.firstFadedFrame], 1.0f);

        for (int k = 0; k < fadeLength; ++k)
            ASSERT_NEAR (response[(size_t) (c.firstFadedFrame + k)], 1.01 * std::pow (p, k) - 0.01, 1.0e-5)
                << c.fraction << ", fade frame " << k;

        EXPECT_NEAR (response.back(), 0.0f, 1.0e-3) << c.fraction; // below -60 dB
    }
}

TEST (FreezeImpulseShaperTest, FadeOutOfNothingOrOfOneFrameChangesNothing)
{
    constexpr int length = 1000;

    for (const auto fraction : { 0.0f, -0.5f, 0.0001f, 0.001f })
    {
        const std::vector<float> original (ramp (length));
        auto response = original;
        FreezeImpulseShaper::fadeOut (response.data(), length, fraction);
        EXPECT_EQ (response, original) << fraction;
    }
}

TEST (FreezeImpulseShaperTest, HeadBlockIsTheHostBlockFrom64UpTo1024)
{
    // Smaller blocks get the floor of 64, so that a host preparing 1 or 2 samples keeps the plug-in
    // well faster than real time.
    for (const auto& [blockSize, expected] :
         { std::pair{ 2048, 512 }, std::pair{ 1025, 512 }, std::pair{ 1024, 1024 }, std::pair{ 441, 441 },
           std::pair{ 128, 128 }, std::pair{ 65, 65 }, std::pair{ 64, 64 }, std::pair{ 63, 64 },
           std::pair{ 16, 64 }, std::pair{ 2, 64 }, std::pair{ 1, 64 } })
        EXPECT_EQ (FreezeImpulseShaper::headBlockSize (blockSize), expected) << blockSize;
}

TEST (FreezeImpulseShaperTest, AHeadIsBuiltAgainOnlyWhenSeveralTimesLongerThanTheNewBlocksNeed)
{
    // Re-preparing for a smaller block size keeps the head unless it is more than four times the
    // one the new size takes: a head of 1024 called with single samples would cost a whole head
    // block's work per sample.
    const struct
    {
        int builtHead, blockSize;
        bool rebuild;
    } cases[] = { { 512, 256, false },  { 512, 128, false }, { 512, 127, true },  { 512, 2048, false },
                  { 1024, 256, false }, { 1024, 255, true }, { 1024, 1, true },   { 256, 1, false },
                  { 257, 1, true },     { 64, 1, false },    { 64, 4096, false }, { 0, 1, false } };

    for (const auto& c : cases)
        EXPECT_EQ (FreezeImpulseShaper::headTooLongFor (c.builtHead, c.blockSize), c.rebuild)
            << "head " << c.builtHead << ", blocks of " << c.blockSize;
}

TEST (FreezeImpulseShaperTest, ConvolversAtEveryHeadBlockSizeEqualDirectConvolution)
{
    // The head block size changes the cost, never the output: for every prepared size, with calls
    // of 1, 2 or an odd number of samples, of the prepared size and longer than the head, the
    // convolver gives the direct convolution with no delay. The response reaches the rest-of-tail stage.
    const auto input = ConvolutionTestSignals::noise (6000, 41);
    const auto ir = ConvolutionTestSignals::decayingNoise (5000, 42);
    const auto expected = ConvolutionTestSignals::directConvolution (input, ir);

    for (const int preparedBlockSize : { 1, 2, 16, 63, 64, 100, 1024, 2048 })
    {
        const int head = FreezeImpulseShaper::headBlockSize (preparedBlockSize);

        for (const int callLength : { 1, 2, 7, preparedBlockSize, juce::nextPowerOfTwo (head) + 37 })
        {
            TessaroDSP::DoubleConvolver convolver;
            convolver.init (head, FreezeImpulseShaper::tailBlockSize, ir.data(), (int) ir.size());
            const auto output = ConvolutionTestSignals::processInCalls (
                convolver, input, ConvolutionTestSignals::callLengths ((int) input.size(), callLength));

            EXPECT_LT (ConvolutionTestSignals::maxError (output, expected), ConvolutionTestSignals::tolerance)
                << "prepared " << preparedBlockSize << ", head " << head << ", calls of " << callLength;
        }
    }
}
