#include "dsp/AllPassFilterCascade.h"
#include "MagnitudeResponse.h"
#include "dsp/AllPassFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** A signal of many magnitudes, so that the sections' rounding differs with their order. */
std::vector<double> testSignal()
{
    std::vector<double> x (2000);

    for (size_t n = 0; n < x.size(); ++n)
        x[n] = std::sin (0.37 * (double) n) * std::pow (10.0, (double) (n % 7) - 3.0);

    return x;
}

/** x through single sections, one after another in the order given. */
std::vector<double> throughSections (std::vector<double> x, const std::vector<double>& coefficients)
{
    for (const auto a : coefficients)
    {
        AllPassFilter section (a);

        for (auto& s : x)
            s = section.process (s);
    }

    return x;
}
} // namespace

TEST (AllPassFilterCascadeTest, SectionsRunInSeriesInListedOrder)
{
    // In exact arithmetic sections in series commute; their rounding does not, so the output
    // shows the order in which the sections ran.
    const std::vector<double> coefficients{ 0.036681502163648017, 0.5610989697879195, 0.962094548378084,
                                            0.2746317593794541 };
    const std::vector<double> reversed (coefficients.rbegin(), coefficients.rend());
    AllPassFilterCascade cascade (coefficients.data(), (int) coefficients.size());

    const auto x = testSignal();
    std::vector<double> y;

    for (const auto s : x)
        y.push_back (cascade.process (s));

    EXPECT_EQ (y, throughSections (x, coefficients));
    ASSERT_NE (throughSections (x, reversed), throughSections (x, coefficients))
        << "the signal cannot tell the orders apart";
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
