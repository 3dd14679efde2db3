/*
 * Tests ParameterRamp. setTarget requests a value, and each next call returns one sample that
 * moves toward it in equal linear steps. reset (rate) jumps to the latest request and sets the
 * glide length to floor (rate / 100) steps, which is 10 ms. Before any reset the ramp stands at
 * 0.01 and glides over 441 steps, as at 44100 Hz.
 */
#include "processor/ParameterRamp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
/** Makes the ramp stand still at value, prepared for the rate. */
void standAt (ParameterRamp& ramp, double value, double sampleRate = 44100.0)
{
    ramp.setTarget (value);
    ramp.reset (sampleRate);
}
} // namespace

TEST (ParameterRampTest, StartsAtOneHundredthAndGlidesToARequestBeforeAnyReset)
{
    ParameterRamp ramp;
    EXPECT_EQ (ramp.next(), 0.01);

    ramp.setTarget (1.0);
    // 0.99 / 441 ≈ 0.002245 per sample on the way from 0.01 to 1.
    const auto step = 0.99 / 441.0;
    EXPECT_DOUBLE_EQ (ramp.next(), 0.01 + step);

    for (int i = 1; i < 440; ++i)
        ramp.next();

    // After 441 steps the value is 1 within rounding; the next call then returns the target
    // exactly.
    EXPECT_NEAR (ramp.next(), 1.0, 1e-12);
    EXPECT_EQ (ramp.next(), 1.0);
}

TEST (ParameterRampTest, FallsInEqualStepsOverTenMilliseconds)
{
    ParameterRamp ramp;
    standAt (ramp, 1.0);
    EXPECT_EQ (ramp.next(), 1.0);

    ramp.setTarget (0.5);
    double previous = 1.0;

    for (int i = 0; i < 441; ++i)
    {
        const auto value = ramp.next();
        // Each step is (1 - 0.5) / 441 = 1/882.
        EXPECT_NEAR (previous - value, 1.0 / 882.0, 1e-12) << "step " << i;
        previous = value;
    }

    EXPECT_NEAR (previous, 0.5, 1e-12);
    EXPECT_EQ (ramp.next(), 0.5);
}

TEST (ParameterRampTest, AnEqualRequestChangesNothingNotEvenARunningRamp)
{
    ParameterRamp ramp;
    standAt (ramp, 1.0);
    ramp.setTarget (0.5);

    for (int i = 0; i < 100; ++i)
        ramp.next();

    // Repeating the current request keeps the running glide: 100 + 2 + 339 calls make the 441
    // steps, and call 442 returns 0.5.
    ramp.setTarget (0.5);
    const auto before = ramp.next();
    const auto after = ramp.next();
    EXPECT_NEAR (before - after, 1.0 / 882.0, 1e-12); // still on the first glide

    for (int i = 0; i < 339; ++i)
        ramp.next();

    EXPECT_EQ (ramp.next(), 0.5);
}

TEST (ParameterRampTest, ANewRequestStartsAWholeRampFromWhereTheValueIs)
{
    ParameterRamp ramp;
    standAt (ramp, 0.0);
    ramp.setTarget (1.0);

    for (int i = 0; i < 100; ++i)
        ramp.next();

    // After 100 steps from 0 the value is 100/441 ≈ 0.227. The new request restarts a full
    // 441-step glide from there, so the first step is 0.227 / 441.
    const auto reached = 100.0 / 441.0;
    ramp.setTarget (0.0);
    EXPECT_NEAR (ramp.next(), reached - reached / 441.0, 1e-12);
}

TEST (ParameterRampTest, NeverGoesBelowZeroWhileMoving)
{
    ParameterRamp ramp;
    standAt (ramp, 0.004);
    ramp.setTarget (-1.0);

    // The step is -1.004 / 441 ≈ -0.00228, so the first sample is about 0.00172; every later one
    // would fall below zero and is held at 0.
    EXPECT_GT (ramp.next(), 0.0);

    for (int i = 1; i < 441; ++i)
        EXPECT_EQ (ramp.next(), 0.0) << "step " << i;

    // From a glide down to 0, rounding never leaves a value below it.
    ParameterRamp glide;
    standAt (glide, 0.3);
    glide.setTarget (0.0);

    for (int i = 0; i < 441; ++i)
        EXPECT_GE (glide.next(), 0.0);

    EXPECT_EQ (glide.next(), 0.0);
}

TEST (ParameterRampTest, ResetStandsStillAtTheLatestRequestWithStepsForTheRate)
{
    struct Case
    {
        double sampleRate;
        int steps;
    };

    for (const auto& c :
         { Case{ 44100.0, 441 }, Case{ 48000.0, 480 }, Case{ 96000.0, 960 }, Case{ 22050.0, 220 } })
    {
        ParameterRamp ramp;
        standAt (ramp, 0.0, c.sampleRate);
        ramp.setTarget (1.0);
        int steps = 1;

        // Counts calls until 1 is reached; for example, 22050 / 100 = 220.5 gives 220 steps.
        while (ramp.next() < 1.0 - 1e-12)
            ++steps;

        EXPECT_EQ (steps, c.steps) << c.sampleRate;
    }

    ParameterRamp ramp;
    ramp.setTarget (0.3);
    ramp.next(); // mid-glide
    ramp.reset (44100.0);
    EXPECT_EQ (ramp.next(), 0.3);
}

TEST (ParameterRampTest, ARampOfNoStepsJumps)
{
    ParameterRamp ramp;
    standAt (ramp, 0.2, 50.0); // floor (0.5) = 0 steps
    ramp.setTarget (0.8);
    // With no steps, the new request is reached on the very next sample.
    EXPECT_EQ (ramp.next(), 0.8);
}

TEST (ParameterRampTest, ANotANumberRequestIsTakenOver)
{
    ParameterRamp ramp;
    standAt (ramp, 0.5);
    // The NaN request is replaced by the next one, and reset then stands at 0.25.
    ramp.setTarget (std::numeric_limits<double>::quiet_NaN());
    ramp.next();
    ramp.setTarget (0.25);
    ramp.reset (44100.0);
    EXPECT_EQ (ramp.next(), 0.25);
}
