/*
 * Checks Biquad's coefficient formulas in two ways: by the gain of its impulse response at DC, the
 * cut-off and twice the cut-off, and sample by sample against a direct-form-I reference built from
 * the bilinear-transformed analog prototypes. Further tests pin down the setFc cache: a request
 * equal to the cached value is ignored, the clamped value is what gets cached, and setBiquad
 * leaves the cache alone. They also cover unknown types, reset, zero-gain peak and shelves,
 * subnormal-free decay, and processing that allocates nothing.
 */
#include "dsp/Biquad.h"
#include "AllocationCounter.h"
#include "MagnitudeResponse.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
using MagnitudeResponse::impulseResponse;
using MagnitudeResponse::magnitudeDb;

constexpr int responseLength = 8192;
// Marks a gain that should be a zero of the response. A truncated, rounded response never reaches
// exact minus infinity, so expectGainDb only asks for something below -80 dB there.
constexpr double silentDb = -std::numeric_limits<double>::infinity();

struct GainCase
{
    // One of the type constants that setBiquad takes, such as lowpass or peak.
    int type;
    double Fc, Q, peakGainDb;
    double dbAtDc, dbAtFc,
        dbAtTwiceFc; // the analog prototype's gains at 0, 1 and tan (2 pi Fc) / tan (pi Fc)
};

void PrintTo (const GainCase& c, std::ostream* os)
{
    *os << "type " << c.type << " Fc " << c.Fc << " Q " << c.Q << " gain " << c.peakGainDb;
}

void expectGainDb (const std::vector<double>& h, double f, double expectedDb)
{
    if (expectedDb == silentDb)
        EXPECT_LT (magnitudeDb (h, f), -80.0) << "at " << f;
    else
        EXPECT_NEAR (magnitudeDb (h, f), expectedDb, 1.0e-3) << "at " << f;
}

// Builds a fresh filter; Q 0.707 and 0 dB are the defaults for the types that ignore them.
Biquad configured (int type, double Fc, double Q = 0.707, double peakGainDb = 0.0)
{
    Biquad filter;
    filter.setBiquad (type, Fc, Q, peakGainDb);
    return filter;
}

// Takes the filter by value, so measuring a response never advances the state of the caller's
// filter.
std::vector<double> responseOf (Biquad filter)
{
    return impulseResponse (filter, 256);
}

// What an identity filter gives for an impulse: 1 followed by 255 zeros, the same length as
// responseOf.
std::vector<double> identityResponse()
{
    std::vector<double> h (256, 0.0);
    h[0] = 1.0;
    return h;
}

class BiquadGainTest : public ::testing::TestWithParam<GainCase>
{
};
} // namespace

TEST_P (BiquadGainTest, GainAtDcCutOffAndTwiceCutOff)
{
    const auto& c = GetParam();
    auto filter = configured (c.type, c.Fc, c.Q, c.peakGainDb);
    const auto h = impulseResponse (filter, responseLength);

    expectGainDb (h, 0.0, c.dbAtDc);
    expectGainDb (h, c.Fc, c.dbAtFc);
    expectGainDb (h, 2.0 * c.Fc, c.dbAtTwiceFc);
}

// Worked value: a lowpass has gain Q at its cut-off, and 20 log10 (0.707) = -3.0116 dB, while Q 2
// gives 6.0206 dB. A bandpass has 0 dB at Fc, and a peak has exactly its peakGainDb there.
INSTANTIATE_TEST_SUITE_P (
    AllTypes, BiquadGainTest,
    ::testing::Values (GainCase{ lowpass, 0.01, 0.707, 0.0, 0.0, -3.0116, -12.3213 },
                       GainCase{ lowpass, 0.1, 0.707, 0.0, 0.0, -3.0116, -14.1502 },
                       GainCase{ lowpass, 0.2, 2.0, 0.0, 0.0, 6.0206, -24.6478 },
                       GainCase{ highpass, 0.01, 0.707, 0.0, silentDb, -3.0116, -0.2629 },
                       GainCase{ highpass, 0.1, 0.707, 0.0, silentDb, -3.0116, -0.1708 },
                       GainCase{ bandpass, 0.05, 2.0, 0.0, silentDb, 0.0, -10.3280 },
                       GainCase{ bandpass, 0.15, 0.5, 0.0, silentDb, 0.0, -3.7264 },
                       GainCase{ notch, 0.05, 1.0, 0.0, 0.0, silentDb, -1.4885 },
                       GainCase{ peak, 0.05, 1.0, 6.0, 0.0, 6.0, 2.7069 },
                       GainCase{ peak, 0.1, 2.0, -12.0, 0.0, -12.0, -3.1723 },
                       GainCase{ lowshelf, 0.02, 0.707, 6.0, 6.0, 3.9629, 0.6921 },
                       GainCase{ lowshelf, 0.1, 0.707, -6.0, -6.0, -3.9629, -0.4714 },
                       GainCase{ highshelf, 0.02, 0.707, 6.0, 0.0, 3.9629, 5.8073 },
                       GainCase{ highshelf, 0.1, 0.707, -6.0, 0.0, -3.9629, -5.8731 }));

namespace
{
/** The numerator and denominator polynomials in z^-1 of a section, as the bilinear transform of
    the analog prototype gives them, before normalising by the denominator's first term. */
struct Polynomials
{
    double n0, n1, n2, d0, d1, d2;
};

/** The boost form of each type (the cut forms of the peak and the shelves are its inverse). */
Polynomials boostPolynomials (int type, double Fc, double Q, double V)
{
    // K = tan (pi Fc) prewarps the cut-off. For example, Fc 0.25 gives K = KK = 1, so d1 = 0 and
    // the lowpass numerator is 1, 2, 1.
    const auto K = std::tan (M_PI * Fc);
    const auto KK = K * K;
    const auto s2 = std::sqrt (2.0);
    // V is the linear gain of the boost; only the shelves use sqrt (2V).
    const auto s2V = std::sqrt (2.0 * V);
    // The general denominator depends on Q. The shelf denominator instead uses a fixed sqrt 2, so
    // the shelves ignore Q.
    const Polynomials secondOrder{ 0.0, 0.0, 0.0, 1.0 + K / Q + KK, 2.0 * (KK - 1.0), 1.0 - K / Q + KK };
    const Polynomials shelf{ 0.0, 0.0, 0.0, 1.0 + s2 * K + KK, 2.0 * (KK - 1.0), 1.0 - s2 * K + KK };
    auto p = secondOrder;

    switch (type)
    {
        case lowpass:
            p.n0 = KK, p.n1 = 2.0 * KK, p.n2 = KK;
            break;
        case highpass:
            p.n0 = 1.0, p.n1 = -2.0, p.n2 = 1.0;
            break;
        case bandpass:
            p.n0 = K / Q, p.n1 = 0.0, p.n2 = -K / Q;
            break;
        case notch:
            p.n0 = 1.0 + KK, p.n1 = 2.0 * (KK - 1.0), p.n2 = 1.0 + KK;
            break;
        case peak:
            p.n0 = 1.0 + V * K / Q + KK, p.n1 = 2.0 * (KK - 1.0), p.n2 = 1.0 - V * K / Q + KK;
            break;
        case lowshelf:
            p = shelf;
            p.n0 = 1.0 + s2V * K + V * KK, p.n1 = 2.0 * (V * KK - 1.0), p.n2 = 1.0 - s2V * K + V * KK;
            break;
        case highshelf:
            p = shelf;
            p.n0 = V + s2V * K + KK, p.n1 = 2.0 * (KK - V), p.n2 = V - s2V * K + KK;
            break;
        // An unknown type keeps a zero numerator, giving a silent reference; no instantiated case
        // uses one.
        default:
            break;
    }

    return p;
}

/** The first length samples of the impulse response of the section, run as a direct-form-I
    difference equation: y[n] = (n0 x[n] + n1 x[n-1] + n2 x[n-2] - d1 y[n-1] - d2 y[n-2]) / d0. */
std::vector<double> referenceImpulseResponse (int type, double Fc, double Q, double peakGainDb, int length)
{
    // V is built from |peakGainDb|, so boost and cut share one V. For example, 9 dB gives V ≈
    // 2.818, and 0 dB gives V = 1, which makes the peak numerator equal its denominator.
    const auto V = std::pow (10.0, std::abs (peakGainDb) / 20.0);
    auto p = boostPolynomials (type, Fc, Q, V);
    // Only the peak and the shelves have a cut form, made by swapping numerator and denominator;
    // the other types ignore the sign of the gain.
    const auto cutIsInverse = peakGainDb < 0.0 && (type == peak || type == lowshelf || type == highshelf);

    if (cutIsInverse)
        p = { p.d0, p.d1, p.d2, p.n0, p.n1, p.n2 };

    std::vector<double> y ((size_t) length, 0.0);

    for (int n = 0; n < length; ++n)
    {
        // x (k) is the unit impulse delayed by k. past (k) is an earlier output, taken as 0 before
        // the first sample.
        const auto x = [n] (int k) { return n - k == 0 ? 1.0 : 0.0; };
        const auto past = [&] (int k) { return n - k >= 0 ? y[(size_t) (n - k)] : 0.0; };
        // Each sample is divided by d0 here, rather than the polynomials being normalised
        // beforehand.
        y[(size_t) n] =
            (p.n0 * x (0) + p.n1 * x (1) + p.n2 * x (2) - p.d1 * past (1) - p.d2 * past (2)) / p.d0;
    }

    return y;
}

struct ResponseCase
{
    int type;
    double Fc, Q;
};

void PrintTo (const ResponseCase& c, std::ostream* os)
{
    *os << "type " << c.type << " Fc " << c.Fc << " Q " << c.Q;
}

class BiquadImpulseResponseTest : public ::testing::TestWithParam<ResponseCase>
{
};
} // namespace

// Signs, the order of the feed-forward terms and the boost or cut branch all show in the samples of
// the impulse response, where a magnitude response cannot tell them apart.
TEST_P (BiquadImpulseResponseTest, MatchesTheDifferenceEquationOfItsCoefficientFormulas)
{
    const auto& c = GetParam();

    // Boost, zero and cut gains are run for every type, so the sign-chosen branch is exercised
    // even where the type ignores it.
    for (const auto peakGainDb : { 9.0, 0.0, -9.0 })
    {
        auto filter = configured (c.type, c.Fc, c.Q, peakGainDb);
        const auto h = impulseResponse (filter, 64);
        const auto expected = referenceImpulseResponse (c.type, c.Fc, c.Q, peakGainDb, 64);

        // The tolerance is relative to the sample's size, and absolute 1e-6 for samples below
        // magnitude 1. ASSERT stops the test at the first mismatch.
        for (size_t n = 0; n < h.size(); ++n)
            ASSERT_NEAR (h[n], expected[n], 1.0e-6 * std::max (1.0, std::abs (expected[n])))
                << "gain " << peakGainDb << " sample " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (
    AllTypesAndBothGainSigns, BiquadImpulseResponseTest,
    ::testing::Values (ResponseCase{ lowpass, 0.05, 0.707 }, ResponseCase{ lowpass, 0.3, 3.0 },
                       ResponseCase{ highpass, 0.05, 0.707 }, ResponseCase{ highpass, 0.3, 3.0 },
                       ResponseCase{ bandpass, 0.05, 2.0 }, ResponseCase{ bandpass, 0.3, 0.5 },
                       ResponseCase{ notch, 0.05, 1.0 }, ResponseCase{ notch, 0.3, 4.0 },
                       ResponseCase{ peak, 0.05, 1.0 }, ResponseCase{ peak, 0.3, 3.0 },
                       ResponseCase{ lowshelf, 0.05, 0.707 }, ResponseCase{ lowshelf, 0.3, 0.707 },
                       ResponseCase{ highshelf, 0.05, 0.707 }, ResponseCase{ highshelf, 0.3, 0.707 }));

TEST (BiquadTest, NewFilterPassesItsInputUnchanged)
{
    Biquad filter;

    // The comparison is exact, over values from tiny (1e-30) to near the float limit (-3e38), so a
    // new filter's coefficients must be exactly the identity.
    for (const auto x : { 0.0f, 1.0f, -0.5f, 1.0e-30f, 0.25f, -3.0e38f, 0.0f })
        EXPECT_EQ (filter.process (x), x);
}

TEST (BiquadTest, SetFcEqualToTheCachedValueChangesNothing)
{
    Biquad fresh;
    fresh.setFc (0.42); // the value a new filter holds as cached
    // Exact equality with the identity shows setFc (0.42) recomputed nothing.
    EXPECT_EQ (responseOf (fresh), identityResponse());

    auto afterReset = configured (lowpass, 0.1);
    afterReset.reset(); // caches 0
    afterReset.setFc (0.0);
    // Had setFc (0.0) applied, the clamp would have given a 0.0004 lowpass; equality with the 0.1
    // lowpass shows reset kept the coefficients and the call was ignored.
    EXPECT_EQ (responseOf (afterReset), responseOf (configured (lowpass, 0.1)));
}

TEST (BiquadTest, SetFcClampsIntoItsRangeAndRecomputesOnEveryOutOfRangeCall)
{
    struct Case
    {
        double requested, stored;
    };

    // The cases cover values above the 0.499 ceiling (0.5 itself included) and below the 0.0004
    // floor (a negative included).
    for (const auto c :
         { Case{ 0.7, 0.499 }, Case{ 0.5, 0.499 }, Case{ 0.0001, 0.0004 }, Case{ -1.0, 0.0004 } })
    {
        auto filter = configured (lowpass, 0.1);
        filter.setFc (c.requested);
        EXPECT_EQ (responseOf (filter), responseOf (configured (lowpass, c.stored))) << c.requested;

        // The cache holds the clamped value, so the same request applies again after setBiquad.
        filter.setBiquad (lowpass, 0.1, 0.707, 0.0);
        // The request is compared with the cache before clamping. Were the clamped 0.499 compared
        // with the cached 0.499, this call would be ignored and the 0.1 from setBiquad would stay.
        filter.setFc (c.requested);
        EXPECT_EQ (responseOf (filter), responseOf (configured (lowpass, c.stored))) << c.requested;
    }
}

TEST (BiquadTest, SetBiquadLeavesTheCachedFrequencyAlone)
{
    Biquad filter;
    filter.setBiquad (lowpass, 0.3, 0.707, 0.0);
    filter.setFc (0.2);
    filter.setBiquad (lowpass, 0.1, 0.707, 0.0);
    filter.setFc (0.2); // equals the cached value: ignored, 0.1 stays in force

    // Equality with a plain 0.1 lowpass shows the second setFc did not bring 0.2 back.
    EXPECT_EQ (responseOf (filter), responseOf (configured (lowpass, 0.1)));
}

TEST (BiquadTest, UnknownTypeKeepsTheCoefficientsAndResetThenPassesTheInput)
{
    for (const auto unknownType : { 7, -1 })
    {
        auto filter = configured (highpass, 0.1);
        // The frequency, Q and gain all differ, yet the highpass coefficients stay in force.
        filter.setBiquad (unknownType, 0.3, 2.0, 6.0);
        EXPECT_EQ (responseOf (filter), responseOf (configured (highpass, 0.1))) << unknownType;

        filter.reset();
        // After a known type, reset keeps the coefficients, but here it ends in an identity, so
        // the unknown type given to setBiquad takes effect only once reset runs.
        EXPECT_EQ (responseOf (filter), identityResponse()) << unknownType;
    }
}

TEST (BiquadTest, ResetClearsTheStateAndKeepsTheSettings)
{
    auto filter = configured (bandpass, 0.05, 2.0);

    // A constant input fills the state, so a reset that left any of it would add a tail to the
    // next response.
    for (int n = 0; n < 100; ++n)
        filter.process (1.0f);

    filter.reset();
    EXPECT_EQ (responseOf (filter), responseOf (configured (bandpass, 0.05, 2.0)));
}

TEST (BiquadTest, PeakAndShelvesWithZeroGainPassTheirInput)
{
    for (const auto type : { peak, lowshelf, highshelf })
    {
        // With 0 dB, V is 1, the numerator equals the denominator and the section reduces to the
        // identity up to rounding, hence the 1e-7 tolerance rather than exact equality.
        const auto h = responseOf (configured (type, 0.1, 0.707, 0.0));
        const auto identity = identityResponse();

        for (size_t n = 0; n < h.size(); ++n)
            ASSERT_NEAR (h[n], identity[n], 1.0e-7) << "type " << type << " sample " << n;
    }
}

// A decaying state would otherwise end in a limit cycle of subnormal doubles, slow to compute with.
// Subnormal results raise the floating-point underflow flag.
TEST (BiquadTest, SilenceAfterASignalLeavesNoSubnormalState)
{
    // 0.0004 is the clamp floor, where the poles sit closest to the unit circle and the state
    // decays most slowly.
    for (const auto Fc : { 0.0004, 0.01, 0.1 })
    {
        auto filter = configured (lowpass, Fc);

        for (int n = 0; n < 1000; ++n)
            filter.process (static_cast<float> (std::sin (0.1 * n)));

        // A million zeros give the state time to decay far below the smallest normal double.
        for (int n = 0; n < 1000000; ++n)
            filter.process (0.0f);

        // The flags are cleared only now, so just the last 1000 samples are judged.
        std::feclearexcept (FE_ALL_EXCEPT);
        // Volatile, so each result is stored as computed and the last one is read back exactly.
        volatile float sink = 0.0f;

        for (int n = 0; n < 1000; ++n)
            sink = filter.process (0.0f);

        EXPECT_FALSE (std::fetestexcept (FE_UNDERFLOW)) << "Fc " << Fc;
        // The output must be exactly zero, not merely tiny.
        EXPECT_EQ (sink, 0.0f);
    }
}

TEST (BiquadTest, ProcessingAndMovingTheCutOffAllocateNothing)
{
    auto filter = configured (lowpass, 0.1);
    float sum = 0.0f;
    // Counting starts after the filter is configured, so only setFc and process are measured.
    ScopedAllocationCounter allocations;

    for (int n = 0; n < 10000; ++n)
    {
        // Each iteration asks for a new cut-off, from 0.01 up to about 0.11, so every call
        // recomputes the coefficients.
        filter.setFc (0.01 + 0.00001 * n);
        sum += filter.process (n % 100 == 0 ? 1.0f : 0.0f);
    }

    EXPECT_EQ (allocations.getCount(), 0u);
    // A finite sum shows the section stayed stable while its coefficients swept.
    EXPECT_TRUE (std::isfinite (sum));
}
