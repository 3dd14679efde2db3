/*
 * Checks the all-pass filter, for every coefficient the suite is instantiated with, in two ways:
 * sample by sample against its second-order recursion, and by a flat magnitude response across the
 * band.
 */
#include "dsp/AllPassFilter.h"
#include "MagnitudeResponse.h"

#include <gtest/gtest.h>

namespace
{
class AllPassFilterTest : public ::testing::TestWithParam<double>
{
};
} // namespace

TEST_P (AllPassFilterTest, ImpulseResponseFollowsTheSecondOrderRecursion)
{
    const auto a = GetParam();
    AllPassFilter filter (a);
    // Traced from a unit impulse: y[0] = a, y[2] = x[0] - a y[0] = 1 - a², y[4] = -a y[2] and y[6]
    // = -a y[4]. The odd samples stay 0, and with a = 0 the filter is a pure two-sample delay.
    const auto h = MagnitudeResponse::impulseResponse (filter, 7);

    // y[n] = x[n-2] + a (x[n] - y[n-2]): only even samples ring.
    const std::vector<double> expected{
        a, 0.0, 1.0 - a * a, 0.0, -a * (1.0 - a * a), 0.0, a * a * (1.0 - a * a)
    };

    for (size_t n = 0; n < expected.size(); ++n)
        EXPECT_NEAR (h[n], expected[n], 1.0e-15) << "sample " << n;
}

TEST_P (AllPassFilterTest, PassesEveryFrequencyAtUnitGain)
{
    AllPassFilter filter (GetParam());
    // The even samples shrink by a factor of a every two steps, so 8192 samples let the ringing
    // die out before the response is cut off for the magnitude measurement.
    const auto h = MagnitudeResponse::impulseResponse (filter, 8192);

    // Frequencies are fractions of the sample rate, from DC up to half of it.
    for (const auto f : { 0.0, 0.01, 0.1, 0.2, 0.25, 0.3, 0.45, 0.5 })
        EXPECT_NEAR (MagnitudeResponse::magnitudeDb (h, f), 0.0, 1.0e-9) << "at " << f;
}

INSTANTIATE_TEST_SUITE_P (Coefficients, AllPassFilterTest,
                          ::testing::Values (0.0, 0.5, -0.3, 0.9878163707328971));
