/*
 * Tests the table-driven low-frequency oscillator by reading it one call at a time. The
 * parameterised cases pin single table points of each waveform. The plain tests check the range of
 * values, the step past the last point, cycle length against rate and frequency, a held phase at
 * zero frequency, unknown waveform numbers, the random steps, out-of-range rates and frequencies,
 * and that reading allocates nothing. The helpers valueAtPoint and callsPerCycle both drive an
 * oscillator through getNextSample only. Every test builds its own oscillator, so no state is
 * shared between them.
 */
#include "dsp/Lfo.h"
#include "AllocationCounter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>
#include <set>

namespace
{
using TessaroDSP::Lfo;
namespace Waveform = TessaroDSP;

// At 256 calls per second and 1 Hz the phase advances exactly one table point per call.
constexpr float onePointPerCall = 256.0f;
// At 512 calls per second and 1 Hz it advances half a point.
constexpr float halfPointPerCall = 512.0f;

/** The value of a new oscillator's waveform at a table point. */
float valueAtPoint (int waveform, int point)
{
    // At 256 calls per second and the 1 Hz default, call n reads table point n.
    Lfo lfo (onePointPerCall);
    auto value = 0.0f;

    // The first call returns point 0 before the phase moves, so reaching point p takes p + 1
    // calls; point 32, for example, is returned by the 33rd call.
    for (int n = 0; n <= point; ++n)
        value = lfo.getNextSample (waveform);

    return value;
}

/** The number of calls between the first two wraps of the phase, seen as the ramp's fall. */
int callsPerCycle (Lfo& lfo)
{
    // The ramp climbs from -1 to 1 across the table and drops back to -1 at each wrap. A fall of
    // more than 0.5 therefore marks a wrap: at the fastest case tested, 24 calls per cycle, each
    // call rises only about 0.08, while a wrap falls by nearly 2.
    auto previous = lfo.getNextSample (Waveform::ramp);
    int firstWrap = -1;

    // The bound makes a phase that never wraps return -1 instead of spinning forever.
    for (int n = 1; n < 10000000; ++n)
    {
        const auto value = lfo.getNextSample (Waveform::ramp);

        if (value < previous - 0.5f)
        {
            // Counting from one wrap to the next makes the result independent of the phase the
            // oscillator had when it was passed in.
            if (firstWrap >= 0)
                return n - firstWrap;

            firstWrap = n;
        }

        previous = value;
    }

    return -1;
}

// One expected table value, with the tolerance chosen per case: exact for computed points, drawn
// for hand-drawn ones.
struct PointCase
{
    int waveform, point;
    float expected, tolerance;
};

// Lets gtest name a failing case by its waveform and point instead of dumping the struct's bytes.
void PrintTo (const PointCase& c, std::ostream* os)
{
    *os << "waveform " << c.waveform << " point " << c.point;
}

class LfoPointTest : public ::testing::TestWithParam<PointCase>
{
};

constexpr float exact = 1.0e-6f;
constexpr float drawn = 1.0e-4f; // the hand-drawn tables' points are given to four places
} // namespace

TEST_P (LfoPointTest, TablePointHasItsValue)
{
    const auto& c = GetParam();
    EXPECT_NEAR (valueAtPoint (c.waveform, c.point), c.expected, c.tolerance);
}

// The expected values follow the shapes. The sine reaches 1 at point 64 and -1 at point 192. The
// triangle steps by 1/64 per point, so point 255 sits one step below zero. The ramp is 2 * p / 255
// - 1, so point 51 gives 0.4 - 1 = -0.6. The square is 1 for points 0 to 127 and -1 from point 128
// on.
INSTANTIATE_TEST_SUITE_P (
    Shapes, LfoPointTest,
    ::testing::Values (
        PointCase{ Waveform::sine, 0, 0.0f, exact }, PointCase{ Waveform::sine, 32, 0.70710678f, exact },
        PointCase{ Waveform::sine, 64, 1.0f, exact }, PointCase{ Waveform::sine, 128, 0.0f, exact },
        PointCase{ Waveform::sine, 192, -1.0f, exact }, PointCase{ Waveform::triangle, 0, 0.0f, exact },
        PointCase{ Waveform::triangle, 32, 0.5f, exact }, PointCase{ Waveform::triangle, 64, 1.0f, exact },
        PointCase{ Waveform::triangle, 96, 0.5f, exact }, PointCase{ Waveform::triangle, 128, 0.0f, exact },
        PointCase{ Waveform::triangle, 192, -1.0f, exact },
        PointCase{ Waveform::triangle, 255, -1.0f / 64.0f, exact },
        PointCase{ Waveform::ramp, 0, -1.0f, exact }, PointCase{ Waveform::ramp, 51, -0.6f, exact },
        PointCase{ Waveform::ramp, 255, 1.0f, exact }, PointCase{ Waveform::square, 0, 1.0f, exact },
        PointCase{ Waveform::square, 127, 1.0f, exact }, PointCase{ Waveform::square, 128, -1.0f, exact },
        PointCase{ Waveform::square, 255, -1.0f, exact },
        PointCase{ Waveform::roundedSquare, 0, 0.0f, exact },
        PointCase{ Waveform::roundedSquare, 1, 0.05f, drawn },
        PointCase{ Waveform::roundedSquare, 2, 0.2f, drawn },
        PointCase{ Waveform::roundedSquare, 10, 1.0f, exact },
        PointCase{ Waveform::roundedSquare, 117, 1.0f, exact },
        PointCase{ Waveform::roundedSquare, 118, 0.9f, drawn },
        PointCase{ Waveform::roundedSquare, 127, 0.0f, exact },
        PointCase{ Waveform::roundedSquare, 128, -0.05f, drawn },
        PointCase{ Waveform::roundedSquare, 136, -0.9f, drawn },
        PointCase{ Waveform::roundedSquare, 137, -1.0f, exact },
        PointCase{ Waveform::roundedSquare, 245, -1.0f, exact },
        PointCase{ Waveform::roundedSquare, 253, -0.2f, drawn },
        PointCase{ Waveform::roundedSquare, 254, -0.075f, drawn },
        PointCase{ Waveform::roundedSquare, 255, -0.022f, drawn },
        PointCase{ Waveform::roundedSaw, 0, 0.0f, exact },
        PointCase{ Waveform::roundedSaw, 5, 25.0f / 1180.0f, drawn },
        PointCase{ Waveform::roundedSaw, 10, 0.0847f, drawn },
        PointCase{ Waveform::roundedSaw, 117, 0.9915f, drawn },
        PointCase{ Waveform::roundedSaw, 118, 0.9f, drawn },
        PointCase{ Waveform::roundedSaw, 127, 0.0f, exact },
        PointCase{ Waveform::roundedSaw, 136, -0.9f, drawn },
        PointCase{ Waveform::roundedSaw, 137, -0.9916f, drawn },
        PointCase{ Waveform::roundedSaw, 245, -0.0840f, drawn },
        PointCase{ Waveform::roundedSaw, 250, -25.0f / 1190.0f, drawn },
        PointCase{ Waveform::roundedSaw, 255, 0.0f, exact }));

// The loop bound is tableLength, but the expected values assume 256 points per cycle.
TEST (LfoTest, SineTableIsOneCycleOfTheSine)
{
    Lfo lfo (onePointPerCall);

    for (int i = 0; i < Lfo::tableLength; ++i)
        ASSERT_NEAR (lfo.getNextSample (Waveform::sine), std::sin (2.0 * M_PI * i / 256.0), 1.0e-6) << i;
}

// Loops over the enumerators from sine to roundedSaw by their numeric values. At 1000 calls per
// second and 3.7 Hz the phase moves 0.9472 points per call, so reads fall between table points.
// The >= and <= form also fails on NaN.
TEST (LfoTest, EveryWaveformStaysWithinPlusMinusOne)
{
    for (int waveform = Waveform::sine; waveform <= Waveform::roundedSaw; ++waveform)
    {
        Lfo lfo (1000.0f);
        lfo.setFrequency (3.7f);

        for (int n = 0; n < 2000; ++n)
        {
            const auto value = lfo.getNextSample (waveform);
            ASSERT_TRUE (value >= -1.0f && value <= 1.0f) << "waveform " << waveform << " call " << n;
        }
    }
}

// At 512 calls per second the phase moves half a point per call. Call k reads phase k / 2, so
// after 511 calls the next read is at phase 255.5. That read lies halfway between point 255 and a
// zero guard point, giving half of point 255: 0.5 for the ramp, -0.5 for the square, -0.5 / 64 for
// the triangle. The read after it, at phase 256, wraps to point 0.
TEST (LfoTest, GuardPointIsZeroAndTheNextCycleStartsAtPointZero)
{
    struct Case
    {
        int waveform;
        float betweenLastPointAndGuard, afterWrap;
    };

    // Computed in float, like the table, so the 1e-6 tolerance is not spent on precision.
    const auto lastSine = std::sin (2.0f * static_cast<float> (M_PI) * 255.0f / 256.0f);

    for (const auto c :
         { Case{ Waveform::sine, 0.5f * lastSine, 0.0f }, Case{ Waveform::triangle, -0.5f / 64.0f, 0.0f },
           Case{ Waveform::ramp, 0.5f, -1.0f }, Case{ Waveform::square, -0.5f, 1.0f },
           Case{ Waveform::roundedSquare, -0.011f, 0.0f }, Case{ Waveform::roundedSaw, 0.0f, 0.0f } })
    {
        Lfo lfo (halfPointPerCall);

        for (int n = 0; n < 511; ++n) // up to phase 255
            lfo.getNextSample (c.waveform);

        EXPECT_NEAR (lfo.getNextSample (c.waveform), c.betweenLastPointAndGuard, 1.0e-6)
            << c.waveform;                                                               // 255.5
        EXPECT_NEAR (lfo.getNextSample (c.waveform), c.afterWrap, 1.0e-6) << c.waveform; // 256 wraps to 0
    }
}

// The first read is exact (EXPECT_EQ) and does not depend on the rate, since no phase step has
// been applied yet.
TEST (LfoTest, FirstValueIsPointZero)
{
    struct Case
    {
        int waveform;
        float expected;
    };

    for (const auto c : { Case{ Waveform::sine, 0.0f }, Case{ Waveform::triangle, 0.0f },
                          Case{ Waveform::ramp, -1.0f }, Case{ Waveform::square, 1.0f },
                          Case{ Waveform::roundedSquare, 0.0f }, Case{ Waveform::roundedSaw, 0.0f } })
    {
        Lfo lfo (44100.0f);
        EXPECT_EQ (lfo.getNextSample (c.waveform), c.expected) << c.waveform;
    }
}

// Each case expects rate / frequency calls per cycle, with a prepared rate taking over from the
// one given at construction: 48000 / 100 = 480 and 96000 / 4000 = 24. The tolerance of 1 + calls /
// 1000 allows ±45 calls for 44100.
TEST (LfoTest, CycleTakesSampleRateOverFrequencyCalls)
{
    struct Case
    {
        float constructionRate;
        double preparedRate; // 0: not prepared
        float frequency;     // 1: the default
        int expectedCalls;
    };

    for (const auto c : { Case{ 44100.0f, 0.0, 1.0f, 44100 }, Case{ 44100.0f, 48000.0, 1.0f, 48000 },
                          Case{ 44100.0f, 48000.0, 100.0f, 480 }, Case{ 48000.0f, 96000.0, 4000.0f, 24 } })
    {
        Lfo lfo (c.constructionRate);
        lfo.setFrequency (c.frequency);

        if (c.preparedRate > 0.0)
            lfo.setSampleRate (c.preparedRate);

        // The phase adds up in single precision, which stretches or shrinks a slow cycle slightly.
        EXPECT_NEAR (callsPerCycle (lfo), c.expectedCalls, 1 + c.expectedCalls / 1000) << c.expectedCalls;
    }
}

// After 1000 calls at 48000 calls per second and 1 Hz, the phase sits about 5.3 points in, so the
// sine is nonzero. That rules out a phase reset to 0 passing for a held phase.
TEST (LfoTest, ZeroFrequencyHoldsThePhase)
{
    Lfo lfo (48000.0f);

    for (int n = 0; n < 1000; ++n)
        lfo.getNextSample (Waveform::sine);

    lfo.setFrequency (0.0f);
    const auto held = lfo.getNextSample (Waveform::sine);
    EXPECT_NE (held, 0.0f);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (lfo.getNextSample (Waveform::sine), held);
}

// Reads with unknown numbers still move the phase. Two of them bring it to point 2, so the ramp
// then reads 2 * 2 / 255 - 1. The unknown read after that returns the ramp's value again and moves
// the phase on, so the next ramp read lands on point 4.
TEST (LfoTest, UnknownWaveformReturnsTheLastValueAndStillAdvances)
{
    Lfo lfo (onePointPerCall);

    EXPECT_EQ (lfo.getNextSample (7), 0.0f); // nothing read yet
    EXPECT_EQ (lfo.getNextSample (-1), 0.0f);

    const auto pointTwo = lfo.getNextSample (Waveform::ramp);
    EXPECT_FLOAT_EQ (pointTwo, 2.0f * (2.0f / 255.0f) - 1.0f);
    EXPECT_EQ (lfo.getNextSample (7), pointTwo);
    EXPECT_FLOAT_EQ (lfo.getNextSample (Waveform::ramp), 2.0f * (4.0f / 255.0f) - 1.0f);
}

// At 512 calls per second a cycle is 512 calls. Calls 0 to 255 (phases 0 to 127.5) must return one
// level, and calls 256 to 511 another, each in the range -1 to just below 1. After eight cycles,
// firstHalf holds the last cycle's first level, which the final randomSteps read must still
// return.
TEST (LfoTest, RandomHoldsOneLevelPerHalfCycleAndRedrawsOnlyWhileRead)
{
    Lfo lfo (halfPointPerCall);
    std::set<float> firstLevels;
    float firstHalf = 0.0f;

    for (int cycle = 0; cycle < 8; ++cycle)
    {
        firstHalf = lfo.getNextSample (Waveform::randomSteps);
        const auto secondHalf = [&]
        {
            // EXPECT_EQ rather than a tolerance: any blending towards the second level would
            // change the value.
            for (int n = 1; n < 256; ++n) // up to phase 127.5: no interpolation towards the second level
                EXPECT_EQ (lfo.getNextSample (Waveform::randomSteps), firstHalf) << "cycle " << cycle;

            return lfo.getNextSample (Waveform::randomSteps); // phase 128
        }();

        for (int n = 257; n < 512; ++n)
            EXPECT_EQ (lfo.getNextSample (Waveform::randomSteps), secondHalf) << "cycle " << cycle;

        EXPECT_TRUE (firstHalf >= -1.0f && firstHalf < 1.0f);
        EXPECT_TRUE (secondHalf >= -1.0f && secondHalf < 1.0f);
        firstLevels.insert (firstHalf);
    }

    // At least two distinct first levels out of eight cycles.
    EXPECT_GT (firstLevels.size(), 1u) << "the levels are drawn anew each cycle";

    lfo.getNextSample (Waveform::sine); // the wrap happens while another waveform is read
    EXPECT_EQ (lfo.getNextSample (Waveform::randomSteps), firstHalf)
        << "no new levels without a wrap while read";
}

// The oscillator must stay inside its tables and within -1..1 whatever frequency or rate arrives.
TEST (LfoTest, OutOfRangeFrequencyOrSampleRateCannotLeaveTheTables)
{
    struct Case
    {
        double sampleRate;
        float frequency;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    // Covers frequencies at and past the rate, infinite, negative and NaN, and rates of zero,
    // negative, NaN and near zero. Each waveform gets a fresh oscillator with the rate set before
    // the frequency.
    for (const auto c :
         { Case{ 48000.0, 48000.0f }, Case{ 48000.0, 96000.0f }, Case{ 48000.0, 1.0e9f },
           Case{ 48000.0, inf }, Case{ 48000.0, -100.0f }, Case{ 48000.0, -inf }, Case{ 48000.0, nan },
           Case{ 0.0, 1.0f }, Case{ -48000.0, 1.0f }, Case{ nan, 1.0f }, Case{ 1.0e-30, 1.0f } })
    {
        for (int waveform = Waveform::sine; waveform <= Waveform::roundedSaw; ++waveform)
        {
            auto lfo = std::make_unique<Lfo> (48000.0f);
            lfo->setSampleRate (c.sampleRate);
            lfo->setFrequency (c.frequency);

            for (int n = 0; n < 3000; ++n)
            {
                const auto value = lfo->getNextSample (waveform);
                ASSERT_TRUE (value >= -1.0f && value <= 1.0f)
                    << "rate " << c.sampleRate << " frequency " << c.frequency << " waveform " << waveform;
            }
        }
    }

    // A bad rate given at construction, with no later setters. std::abs (NaN) <= 1 is false, so a
    // NaN read fails too.
    for (const auto badRate : { 0.0f, -1.0f, nan })
    {
        auto lfo = std::make_unique<Lfo> (badRate);

        for (int n = 0; n < 3000; ++n)
            ASSERT_TRUE (std::abs (lfo->getNextSample (Waveform::sine)) <= 1.0f)
                << "constructed at " << badRate;
    }
}

TEST (LfoTest, ReadingAndRetuningAllocateNothing)
{
    Lfo lfo (48000.0f);
    float sum = 0.0f;
    // The counter is made after construction, so only the reads and setter calls in the loop are
    // counted.
    ScopedAllocationCounter allocations;

    for (int n = 0; n < 100000; ++n)
    {
        lfo.setFrequency (n % 2 == 0 ? 1000.0f : 2000.0f);
        // n % 8 runs through the numbers 0 to 7 on successive calls.
        sum += lfo.getNextSample (n % 8); // every waveform, the random redraw and an unknown one

        if (n % 10000 == 0)
            lfo.setSampleRate (n % 20000 == 0 ? 44100.0 : 48000.0);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    // Summing keeps every read in use and catches an infinite or NaN value.
    EXPECT_TRUE (std::isfinite (sum));
}
