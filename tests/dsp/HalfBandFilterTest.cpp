#include "dsp/HalfBandFilter.h"
#include "AllocationCounter.h"
#include "MagnitudeResponse.h"
#include "dsp/AllPassFilterCascade.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>
#include <random>

namespace
{
using MagnitudeResponse::impulseResponse;
using MagnitudeResponse::magnitudeDb;

// Long enough for the slowest branch pole (radius about 0.994) to decay far below double rounding.
constexpr int responseLength = 8192;
constexpr double halfPowerDb = -3.0103;     // the two branches are in quadrature at a quarter of the rate
constexpr double statedFigureSlackDb = 0.5; // the stated attenuations of the sets are rounded figures

/** The largest magnitude in dB on a grid over [from, to], both ends included. */
double peakDbOver (const std::vector<double>& h, double from, double to, double step)
{
    auto peak = magnitudeDb (h, to);

    for (auto f = from; f < to; f += step)
        peak = std::max (peak, magnitudeDb (h, f));

    return peak;
}

/** The smallest magnitude in dB on a grid over [from, to], both ends included. */
double deepestDbOver (const std::vector<double>& h, double from, double to, double step)
{
    auto deepest = magnitudeDb (h, to);

    for (auto f = from; f < to; f += step)
        deepest = std::min (deepest, magnitudeDb (h, f));

    return deepest;
}

struct CoefficientSetCase
{
    int order;
    bool steep;
    double stopBandEdge;     // fraction of the sample rate
    double minAttenuationDb; // over [stopBandEdge, 0.5], as stated for the set
};

void PrintTo (const CoefficientSetCase& c, std::ostream* os)
{
    *os << (c.steep ? "steep " : "normal ") << c.order;
}

class HalfBandFilterSetTest : public ::testing::TestWithParam<CoefficientSetCase>
{
};
} // namespace

TEST (HalfBandFilterTest, SteepOrder12IsFlatToPassBandEdgeAndRejectsFromStopBandEdge)
{
    HalfBandFilter filter (12, true);
    const auto h = impulseResponse (filter, responseLength);

    EXPECT_LE (peakDbOver (h, 0.0, 0.245, 0.0005), 1.0e-9);
    EXPECT_GE (deepestDbOver (h, 0.0, 0.245, 0.0005), -1.0e-9);
    EXPECT_NEAR (magnitudeDb (h, 0.25), halfPowerDb, 1.0e-3);
    EXPECT_LE (peakDbOver (h, 0.255, 0.5, 0.0001), -103.9);
}

TEST (HalfBandFilterTest, OutputAveragesBranchAWithBranchBOneSampleLate)
{
    const double steep12A[] = { 0.036681502163648017, 0.2746317593794541, 0.5610989697879195,
                                0.769741833862266,    0.8922608180038789, 0.962094548378084 };
    const double steep12B[] = { 0.13654762463195771, 0.42313861743656667, 0.6775400499741616,
                                0.839889624849638,   0.9315419599631839,  0.9878163707328971 };
    AllPassFilterCascade branchA (steep12A, 6), branchB (steep12B, 6);
    HalfBandFilter filter (12, true);
    std::mt19937 generator (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    auto previousB = 0.0; // so the first output is half of branch A's

    for (int n = 0; n < 256; ++n)
    {
        const auto x = noise (generator);
        const auto expected = (branchA.process (x) + previousB) * 0.5;
        previousB = branchB.process (x);
        ASSERT_EQ (filter.process (x), expected) << "sample " << n;
    }
}

TEST (HalfBandFilterTest, OrdersWithoutASetOfTheirOwnUseTheOrder2Set)
{
    HalfBandFilter order2 (2, false);
    const auto expected = impulseResponse (order2, 64);

    for (const auto order : { 2, 0, -3, 3, 5, 11, 13, 14 })
    {
        for (const auto steep : { false, true })
        {
            HalfBandFilter filter (order, steep);
            EXPECT_EQ (impulseResponse (filter, 64), expected) << "order " << order << " steep " << steep;
        }
    }
}

TEST (HalfBandFilterTest, SilenceInGivesExactlyZeroOut)
{
    HalfBandFilter filter (12, true);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (filter.process (0.0), 0.0);
}

TEST_P (HalfBandFilterSetTest, MeetsItsStopBandAndHalvesPowerAtAQuarterOfTheRate)
{
    const auto& c = GetParam();
    HalfBandFilter filter (c.order, c.steep);
    const auto h = impulseResponse (filter, responseLength);

    EXPECT_NEAR (magnitudeDb (h, 0.0), 0.0, 1.0e-9);
    EXPECT_NEAR (magnitudeDb (h, 0.25), halfPowerDb, 1.0e-3);
    EXPECT_LE (peakDbOver (h, c.stopBandEdge, 0.5, 0.0001), -(c.minAttenuationDb - statedFigureSlackDb));
}

TEST_P (HalfBandFilterSetTest, ConstantInputSettlesToItself)
{
    HalfBandFilter filter (GetParam().order, GetParam().steep);
    auto out = 0.0;

    for (int n = 0; n < responseLength; ++n)
        out = filter.process (1.0);

    EXPECT_NEAR (out, 1.0, 1.0e-12);
}

// A decaying all-pass state would otherwise end in a limit cycle of subnormal numbers: never
// silent, and slow to compute with.
TEST_P (HalfBandFilterSetTest, SilenceAfterASignalDecaysToExactlyZero)
{
    HalfBandFilter filter (GetParam().order, GetParam().steep);

    for (int n = 0; n < 1000; ++n)
        filter.process (std::sin (0.1 * n));

    // The slowest pole (radius about 0.994) takes some 120,000 samples to fall below the smallest
    // normal double.
    for (int n = 0; n < 200000; ++n)
        filter.process (0.0);

    for (int n = 0; n < 1000; ++n)
        ASSERT_EQ (filter.process (0.0), 0.0) << "sample " << n;
}

INSTANTIATE_TEST_SUITE_P (AllSets, HalfBandFilterSetTest,
                          ::testing::Values (CoefficientSetCase{ 12, true, 0.255, 104.0 },
                                             CoefficientSetCase{ 10, true, 0.255, 87.0 },
                                             CoefficientSetCase{ 8, true, 0.255, 69.0 },
                                             CoefficientSetCase{ 6, true, 0.255, 51.0 },
                                             CoefficientSetCase{ 4, true, 0.275, 54.0 },
                                             CoefficientSetCase{ 12, false, 0.275, 160.0 },
                                             CoefficientSetCase{ 10, false, 0.275, 97.0 },
                                             CoefficientSetCase{ 8, false, 0.275, 107.0 },
                                             CoefficientSetCase{ 6, false, 0.275, 80.0 },
                                             CoefficientSetCase{ 4, false, 0.3, 69.0 },
                                             CoefficientSetCase{ 2, false, 0.3, 36.0 }));

TEST (HalfBandFilterTest, ProcessingAllocatesNothing)
{
    HalfBandFilter filter (12, true);
    auto sum = 0.0;
    ScopedAllocationCounter allocations;

    for (int n = 0; n < 10000; ++n)
        sum += filter.process (n % 100 == 0 ? 1.0 : 0.0);

    EXPECT_EQ (allocations.getCount(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
