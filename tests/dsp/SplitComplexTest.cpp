/*
 * Tests SplitComplex, which keeps real and imaginary parts in two separate arrays, each with its
 * own data pointer and size, along with two free functions. The constructor must zero-fill both
 * halves, and must leave null data when the size is zero. complexMultiplyAccumulate must add a
 * times b into result bin by bin, for sizes that reach each of its loop paths, and must stop at
 * result.size. sum must write exactly n elementwise sums at any pointer offset, and nothing when n
 * is negative.
 */
#include "dsp/SplitComplex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/** Small integers keep every product and sum exact, so SIMD, FMA and scalar paths agree exactly. */
void fill (TessaroDSP::SplitComplex& spectrum, int seed)
{
    for (int k = 0; k < spectrum.size; ++k)
    {
        // (k * 7 + seed) % 13 lies in 0..12, so re runs from -6 to 6; for k = 0 and seed 1 it
        // gives 1 - 6 = -5.
        spectrum.re.data[k] = (float) ((k * 7 + seed) % 13 - 6);
        // im runs from -5 to 5; for k = 0 and seed 1 it gives 3 % 11 - 5 = -2.
        spectrum.im.data[k] = (float) ((k * 5 + seed * 3) % 11 - 5);
    }
}
} // namespace

TEST (SplitComplexTest, ConstructorSizesBothHalvesWithZeros)
{
    TessaroDSP::SplitComplex spectrum (33);
    EXPECT_EQ (spectrum.size, 33);
    EXPECT_EQ (spectrum.re.size, 33u);
    EXPECT_EQ (spectrum.im.size, 33u);

    for (int k = 0; k < 33; ++k)
        EXPECT_TRUE (spectrum.re.data[k] == 0.0f && spectrum.im.data[k] == 0.0f);

    TessaroDSP::SplitComplex empty (0);
    EXPECT_EQ (empty.size, 0);
    // A zero size leaves both halves without storage rather than with an empty allocation.
    EXPECT_EQ (empty.re.data, nullptr);
    EXPECT_EQ (empty.im.data, nullptr);
}

TEST (SplitComplexTest, MultiplyAccumulateMatchesTheFormulaForEveryBin)
{
    // Sizes that exercise the wide, four-wide and one-at-a-time parts alone and together.
    for (int size : { 1, 3, 4, 5, 8, 12, 13, 65, 69, 1025 })
    {
        TessaroDSP::SplitComplex result (size), a (size), b (size);
        fill (result, 1);
        fill (a, 2);
        fill (b, 3);
        // result is both an input and the output, so its starting bins are copied before the call
        // overwrites them.
        const std::vector<float> startRe (result.re.data, result.re.data + size);
        const std::vector<float> startIm (result.im.data, result.im.data + size);

        TessaroDSP::complexMultiplyAccumulate (result, a, b);

        for (int k = 0; k < size; ++k)
        {
            const float ar = a.re.data[k], ai = a.im.data[k], br = b.re.data[k], bi = b.im.data[k];
            // The real part of (ar + i ai)(br + i bi) is ar br - ai bi; every value here is at
            // most 6 in size, so EXPECT_EQ can demand exact equality.
            EXPECT_EQ (result.re.data[k], startRe[(size_t) k] + ar * br - ai * bi) << size << " bin " << k;
            EXPECT_EQ (result.im.data[k], startIm[(size_t) k] + ar * bi + ai * br) << size << " bin " << k;
        }
    }
}

TEST (SplitComplexTest, MultiplyAccumulateStopsAtTheResultSize)
{
    TessaroDSP::SplitComplex result (16), a (16), b (16);
    fill (a, 4);
    fill (b, 5);
    // Only result is shrunk, while a and b keep 16 bins; bins 10 to 15 of result hold the
    // constructor's zeros, so they stay zero only if the loop count comes from result.
    result.size = 10;

    TessaroDSP::complexMultiplyAccumulate (result, a, b);

    for (int k = 10; k < 16; ++k)
        EXPECT_TRUE (result.re.data[k] == 0.0f && result.im.data[k] == 0.0f) << k;
}

TEST (SplitComplexTest, SumWritesExactlyNOutputsAtAnyAlignment)
{
    for (int n : { 0, 1, 3, 4, 7, 8, 9, 31 })
    {
        for (int offset : { 0, 1, 2, 3 })
        {
            // Eight spare floats keep offsets up to 3 in bounds, and the -99 sentinel shows any
            // slot that sum wrote outside its range.
            std::vector<float> x ((size_t) (n + 8)), y ((size_t) (n + 8)), out ((size_t) (n + 8), -99.0f);

            for (size_t i = 0; i < x.size(); ++i)
            {
                x[i] = (float) i;
                y[i] = 0.5f * (float) i;
            }

            // Shifting all three pointers by 0 to 3 floats moves them off any vector-width
            // boundary.
            TessaroDSP::sum (out.data() + offset, x.data() + offset, y.data() + offset, n);

            for (int i = 0; i < (int) out.size(); ++i)
            {
                const bool written = i >= offset && i < offset + n;
                // x[i] + y[i] = i + 0.5 i = 1.5 i, which is exact in float; for i = 5 the expected
                // value is 7.5.
                EXPECT_EQ (out[(size_t) i], written ? 1.5f * (float) i : -99.0f) << n << " at " << offset;
            }
        }
    }
}

TEST (SplitComplexTest, SumOfNegativeCountDoesNothing)
{
    float out = -1.0f, x = 1.0f, y = 2.0f;
    // A negative count must leave the output untouched, like a count of zero.
    TessaroDSP::sum (&out, &x, &y, -3);
    EXPECT_EQ (out, -1.0f);
}
