#include "dsp/AllPassFilterCascade.h"
#include "MagnitudeResponse.h"

#include <gtest/gtest.h>

TEST (AllPassFilterCascadeTest, SectionsRunInSeriesInListedOrder)
{
    const double coefficients[] = { 0.5, 0.25 };
    AllPassFilterCascade cascade (coefficients, 2);
    const auto h = MagnitudeResponse::impulseResponse (cascade, 3);

    // Section 1 gives a1 at once; section 2 scales that by a2. Two samples later section 2 sees
    // section 1's (1 - a1^2) and its own input from n = 0 delayed: a1 + a2 (1 - a1^2 - a1 a2).
    EXPECT_DOUBLE_EQ (h[0], 0.5 * 0.25);
    EXPECT_DOUBLE_EQ (h[1], 0.0);
    EXPECT_DOUBLE_EQ (h[2], 0.5 + 0.25 * ((1.0 - 0.25) - 0.5 * 0.25));
}

TEST (AllPassFilterCascadeTest, CascadeOfAllPassSectionsIsAllPass)
{
    const double coefficients[] = { 0.13654762463195771, 0.42313861743656667, 0.6775400499741616,
                                    0.839889624849638,   0.9315419599631839,  0.9878163707328971 };
    AllPassFilterCascade cascade (coefficients, 6);
    const auto h = MagnitudeResponse::impulseResponse (cascade, 8192);

    for (const auto f : { 0.0, 0.05, 0.2, 0.25, 0.3, 0.5 })
        EXPECT_NEAR (MagnitudeResponse::magnitudeDb (h, f), 0.0, 1.0e-9) << "at " << f;
}
