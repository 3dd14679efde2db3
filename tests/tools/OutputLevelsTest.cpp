// The render summary's levels: peak and RMS of the finite samples, and the count of the others.
#include "OutputLevels.h"

#include <gtest/gtest.h>

namespace
{
TEST (OutputLevelsTest, NonFiniteSamplesAreCountedAndLeftOutOfTheLevels)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();

    // Third case traced: the finite samples 0.25 and -0.25 give peak 0.25 and RMS sqrt((0.0625 +
    // 0.0625) / 2) = 0.25, while the NaN and the infinity add 2 to the count.
    const struct
    {
        std::vector<float> left, right;
        // With no finite samples, as in the all-NaN case, peak and RMS are expected to stay zero.
        float peak, rms;
        juce::int64 nonFinite;
    } cases[] = {
        { { 0.5f, -0.5f }, { 0.5f, 0.5f }, 0.5f, 0.5f, 0 },
        { { nan, nan }, { nan, nan }, 0.0f, 0.0f, 4 },
        { { nan, 0.25f }, { -0.25f, inf }, 0.25f, 0.25f, 2 },
        { { -inf, 0.0f }, { 0.0f, 0.0f }, 0.0f, 0.0f, 1 },
        { { 0.0f, 0.0f }, { 0.0f, 0.0f }, 0.0f, 0.0f, 0 },
    };

    for (const auto& testCase : cases)
    {
        const auto numFrames = (int) testCase.left.size();
        // One frame more than the case gives, so an add that read the whole buffer instead of
        // numFrames would count one non-finite sample too many.
        juce::AudioBuffer<float> block (2, numFrames + 1);
        // Cleared so the spare left-channel frame is a known zero.
        block.clear();
        block.setSample (1, numFrames, nan); // beyond the frames given: not looked at
        block.copyFrom (0, 0, testCase.left.data(), numFrames);
        block.copyFrom (1, 0, testCase.right.data(), numFrames);

        OutputLevels levels;
        levels.add (block, numFrames);
        EXPECT_EQ (levels.getNumNonFinite(), testCase.nonFinite);
        EXPECT_FLOAT_EQ (levels.getPeak(), testCase.peak);
        EXPECT_FLOAT_EQ (levels.getRms(), testCase.rms);
    }
}
} // namespace
