/*
 * Tests three helpers of Utilities. mapRange must map linearly between ranges, extrapolating
 * outside them. fromNormalisedLog must map 0..1 onto a logarithmic scale between a minimum and a
 * maximum. copyFirstChannel must copy channel 0 of a source into channel 0 of a destination, up to
 * the shorter of the two lengths, leaving other channels alone.
 */
#include "dsp/Utilities.h"

#include <gtest/gtest.h>

TEST (UtilitiesTest, MapRangeMapsLinearlyWithoutClamping)
{
    struct Case
    {
        float inMin, inMax, outMin, outMax, value, expected;
    };

    const Utilities utilities;

    // Worked cases: 30 in [20, 40] is halfway, so it maps to 0.5 in [0, 1]; 0.25 onto a reversed
    // [1, 0] gives 0.75; 2 in [0, 1] maps to 20 in [0, 10], which shows there is no clamping.
    for (const auto c :
         { Case{ 0.0f, 1.0f, -1.0f, 1.0f, 0.25f, -0.5f }, Case{ 0.0f, 1.0f, -1.0f, 1.0f, 0.0f, -1.0f },
           Case{ 0.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1.0f }, Case{ 0.0f, 1.0f, 1.0f, 0.0f, 0.25f, 0.75f },
           Case{ 0.0f, 1.0f, 0.0f, 10.0f, 2.0f, 20.0f }, Case{ 0.0f, 1.0f, 0.0f, 10.0f, -0.5f, -5.0f },
           Case{ 20.0f, 40.0f, 0.0f, 1.0f, 30.0f, 0.5f } })
        EXPECT_FLOAT_EQ (utilities.mapRange (c.inMin, c.inMax, c.outMin, c.outMax, c.value), c.expected)
            << c.value << " from [" << c.inMin << ", " << c.inMax << "] to [" << c.outMin << ", " << c.outMax
            << "]";
}

TEST (UtilitiesTest, FromNormalisedLogHitsItsEndsAndTheGeometricMean)
{
    const Utilities utilities;

    EXPECT_EQ (utilities.fromNormalisedLog (0.0f, 1.0f, 3500.0f), 1.0f);
    // The logarithm of 3500 is rounded to float before the exponential, so the top end lands a
    // little above 3500.
    EXPECT_EQ (utilities.fromNormalisedLog (1.0f, 1.0f, 3500.0f), 3500.0015f);
    // Halfway along a log scale lies the geometric mean, sqrt(1 * 3500), about 59.16.
    EXPECT_NEAR (utilities.fromNormalisedLog (0.5f, 1.0f, 3500.0f), std::sqrt (3500.0f), 1.0e-3f);
    // For the 20 to 20000 range the ends are only checked within a tolerance, since float rounding
    // of the logarithm shifts them slightly.
    EXPECT_NEAR (utilities.fromNormalisedLog (0.0f, 20.0f, 20000.0f), 20.0f, 1.0e-4f);
    EXPECT_NEAR (utilities.fromNormalisedLog (1.0f, 20.0f, 20000.0f), 20000.0f, 0.01f);
}

TEST (UtilitiesTest, CopyFirstChannelCopiesTheDestinationsLengthOfChannelZero)
{
    // The source has 8 samples and the destination 4, so only the first four samples of channel 0
    // should arrive.
    juce::AudioBuffer<float> source (2, 8), destination (2, 4);

    for (int i = 0; i < 8; ++i)
    {
        source.setSample (0, i, static_cast<float> (i + 1));
        // Source channel 1 is filled with -1 so that any copy into destination channel 1 would
        // show.
        source.setSample (1, i, -1.0f);
    }

    destination.clear();
    Utilities().copyFirstChannel (destination, source);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (destination.getSample (0, i), static_cast<float> (i + 1));
        EXPECT_EQ (destination.getSample (1, i), 0.0f) << "other channels stay as they were";
    }
}

TEST (UtilitiesTest, CopyFirstChannelOfNothingStillMarksBothBuffersNotClear)
{
    // The destination has no samples at all, so nothing can be copied.
    juce::AudioBuffer<float> source (1, 8), destination (1, 0);
    source.clear();
    destination.clear();

    Utilities().copyFirstChannel (destination, source);

    // Even with zero samples copied, both buffers must lose their cleared flag.
    EXPECT_FALSE (source.hasBeenCleared());
    EXPECT_FALSE (destination.hasBeenCleared());
}

// A source shorter than the destination must not be read past its end.
TEST (UtilitiesTest, CopyFirstChannelStopsAtTheEndOfAShorterSource)
{
    // The source holds only 2 samples against the destination's 4.
    juce::AudioBuffer<float> source (1, 2), destination (1, 4);
    source.setSample (0, 0, 1.0f);
    source.setSample (0, 1, 2.0f);
    destination.clear();

    Utilities().copyFirstChannel (destination, source);

    EXPECT_EQ (destination.getSample (0, 0), 1.0f);
    EXPECT_EQ (destination.getSample (0, 1), 2.0f);
    // Samples 2 and 3 keep the zeros from clear() because the source has nothing there.
    EXPECT_EQ (destination.getSample (0, 2), 0.0f);
    EXPECT_EQ (destination.getSample (0, 3), 0.0f);
}
