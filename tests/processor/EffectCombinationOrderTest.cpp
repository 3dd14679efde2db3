#include "FreezeStage.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

/*  Each "Effect Combination" runs the three stages in its own order. The engine's render with every
    stage on is compared with the three stages run one after another, each alone in a processor of
    its own, in the order that the combination names. Freeze has its impulse response built and the
    delay sweep runs, so that no two stages commute and every order sounds different.
*/
namespace
{
using Signal = ProcessorHarness::Signal;
using Only = ProcessorHarness::Only;

constexpr size_t renderFrames = 8192;

struct Combination
{
    const char* letter;
    float value;
    Only stages[3];
};

const Combination combinations[] = {
    { "A", 0.0f, { Only::ringMod, Only::freeze, Only::feedback } },
    { "B", 0.2f, { Only::ringMod, Only::feedback, Only::freeze } },
    { "C", 0.4f, { Only::feedback, Only::ringMod, Only::freeze } },
    { "D", 0.6f, { Only::feedback, Only::freeze, Only::ringMod } },
    { "E", 0.8f, { Only::freeze, Only::feedback, Only::ringMod } },
    { "F", 1.0f, { Only::freeze, Only::ringMod, Only::feedback } },
};

/** A processor with every stage audible and changing the sound, in the given combination, prepared,
    with its Freeze impulse response built. The output gains are left to the caller. */
class StageProcessor
{
public:
    explicit StageProcessor (float combination)
    {
        h.set (FloatParameter::effectCombination, combination);
        h.set (FloatParameter::ringModAmount, 0.7f);
        h.set (FloatParameter::ringModFrequency, 0.62f);
        h.set (FloatParameter::ringModLowPass, 0.6f);
        h.set (FloatParameter::feedbackAmount, 0.6f);
        h.set (FloatParameter::feedbackDelay, 0.3f);
        h.set (FloatParameter::feedbackLfoRate, 0.8f);
        h.set (FloatParameter::feedbackLfoDepth, 0.9f);
        h.set (FloatParameter::freezeSize, 0.2f); // a response longer than two tail blocks
        h.set (FloatParameter::freezeAmount, 0.4f);
    }

    /** Prepares and waits, through the message loop, for the rebuild after the last change. */
    void prepare()
    {
        h.prepare (44100.0, 256);
        ASSERT_TRUE (
            FreezeStage::runMessageLoopUntil ([this] { return !h.processor.isImpulseRebuildPending(); }));
    }

    ProcessorHarness h;
};

std::vector<Signal> stereoNoise()
{
    juce::Random random (2103);
    std::vector<Signal> channels (2, Signal (renderFrames));

    for (auto& channel : channels)
        for (auto& s : channel)
            s = 0.5f * (2.0f * random.nextFloat() - 1.0f);

    return channels;
}

/** The engine's own render: all three stages on, wet at 0 dB and dry off. */
std::vector<Signal> engineRender (const Combination& c, const std::vector<Signal>& input)
{
    StageProcessor p (c.value);
    p.h.set (FloatParameter::wet, 0.71f);
    p.h.set (FloatParameter::dry, 0.0f);
    p.prepare();
    return p.h.process (input[0], input[1]);
}

/** The stages of the order run one after another, each alone in its own processor. */
std::vector<Signal> stagesInOrder (const Combination& c, const Only (&order)[3],
                                   const std::vector<Signal>& input)
{
    auto signal = input;

    for (const auto stage : order)
    {
        StageProcessor p (c.value);
        p.h.isolate (stage);
        p.prepare();
        signal = p.h.process (signal[0], signal[1]);
    }

    return signal;
}

float largestDifference (const std::vector<Signal>& a, const std::vector<Signal>& b)
{
    float largest = 0.0f;

    for (size_t channel = 0; channel < a.size(); ++channel)
        for (size_t i = 0; i < a[channel].size(); ++i)
            largest = std::max (largest, std::abs (a[channel][i] - b[channel][i]));

    return largest;
}
} // namespace

TEST (EffectCombinationOrderTest, EachCombinationRunsItsThreeStagesInItsOrder)
{
    const auto input = stereoNoise();

    for (const auto& c : combinations)
    {
        const auto render = engineRender (c, input);
        EXPECT_EQ (largestDifference (render, stagesInOrder (c, c.stages, input)), 0.0f) << c.letter;

        // Every other order gives another sound, so a render in the wrong order cannot pass.
        for (const auto& other : combinations)
        {
            if (&other != &c)
            {
                EXPECT_GT (largestDifference (render, stagesInOrder (c, other.stages, input)), 1.0e-3f)
                    << c.letter << " against the order of " << other.letter;
            }
        }
    }
}
