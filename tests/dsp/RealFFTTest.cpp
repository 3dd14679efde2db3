/*
 * Checks RealFFT against direct double-precision sums. The forward transform's bins 0 to N/2 are
 * compared with a naive DFT, and the inverse with a Hermitian inverse sum scaled by 1/N. Further
 * tests cover a round trip, the exact spectra of an impulse, a delayed impulse and the alternating
 * Nyquist signal, inverse results that ignore the imaginary parts at DC and Nyquist, and the sizes
 * of the tables init builds. Each use calls init with a power-of-two length before fft or ifft,
 * and spectra are passed as separate re and im arrays of N/2 + 1 floats.
 */
#include "dsp/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Powers of two from 2 to 4096.
std::vector<int> transformSizes()
{
    return { 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096 };
}

// Seeded, so every run and every failure sees the same signal.
std::vector<float> randomSignal (int n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal ((std::size_t) n);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

/** The unscaled negative-exponent DFT, bins 0 .. N/2. */
std::vector<std::complex<double>> naiveDft (const std::vector<float>& x)
{
    // An O(N²) direct sum, reaching only bin N/2 because a real input's spectrum mirrors above it.
    const int n = (int) x.size();
    std::vector<std::complex<double>> bins ((std::size_t) (n / 2 + 1));

    for (int k = 0; k <= n / 2; ++k)
        for (int j = 0; j < n; ++j)
            bins[(std::size_t) k] += (double) x[(std::size_t) j] * std::polar (1.0, -2.0 * pi * j * k / n);

    return bins;
}

struct Spectrum
{
    explicit Spectrum (int n)
        : re ((std::size_t) (n / 2 + 1))
        , im ((std::size_t) (n / 2 + 1))
    {
    }
    std::vector<float> re, im;
};

Spectrum forward (int n, const std::vector<float>& x)
{
    TessaroDSP::RealFFT fft;
    fft.init ((std::size_t) n);
    Spectrum spectrum (n);
    fft.fft (x.data(), spectrum.re.data(), spectrum.im.data());
    return spectrum;
}
} // namespace

TEST (RealFFTTest, ForwardEqualsNaiveDft)
{
    for (int n : transformSizes())
    {
        const auto x = randomSignal (n, (unsigned) n);
        const auto expected = naiveDft (x);
        const auto spectrum = forward (n, x);
        // Float outputs: the rounding error grows with the bins' magnitude, about sqrt (N) here.
        const double tolerance = 1e-6 * std::sqrt ((double) n);

        for (int k = 0; k <= n / 2; ++k)
        {
            EXPECT_NEAR (spectrum.re[(std::size_t) k], expected[(std::size_t) k].real(), tolerance)
                << "N = " << n << ", bin " << k;
            EXPECT_NEAR (spectrum.im[(std::size_t) k], expected[(std::size_t) k].imag(), tolerance)
                << "N = " << n << ", bin " << k;
        }
    }
}

// A 1e-6 match means ifft includes the 1/N scaling that a plain inverse DFT lacks.
TEST (RealFFTTest, InverseRoundTripReturnsInput)
{
    for (int n : transformSizes())
    {
        TessaroDSP::RealFFT fft;
        fft.init ((std::size_t) n);
        const auto x = randomSignal (n, 100u + (unsigned) n);
        Spectrum spectrum (n);
        std::vector<float> y ((std::size_t) n);

        fft.fft (x.data(), spectrum.re.data(), spectrum.im.data());
        fft.ifft (y.data(), spectrum.re.data(), spectrum.im.data());

        for (int j = 0; j < n; ++j)
            EXPECT_NEAR (y[(std::size_t) j], x[(std::size_t) j], 1e-6) << "N = " << n << ", sample " << j;
    }
}

TEST (RealFFTTest, InverseEqualsNaiveInverseDft)
{
    for (int n : transformSizes())
    {
        TessaroDSP::RealFFT fft;
        fft.init ((std::size_t) n);
        const auto re = randomSignal (n / 2 + 1, 7u * (unsigned) n);
        const auto im = randomSignal (n / 2 + 1, 9u * (unsigned) n);
        std::vector<float> y ((std::size_t) n);
        fft.ifft (y.data(), re.data(), im.data());

        for (int j = 0; j < n; ++j)
        {
            // Hermitian spectrum; im[0] and im[N/2] count as 0.
            double expected = re[0] + re[(std::size_t) (n / 2)] * (j % 2 == 0 ? 1.0 : -1.0);

            // Each interior bin k stands for itself and its mirror N - k, so it counts twice: 2 *
            // (re cos θ - im sin θ) is twice the real part of X_k e^{iθ}.
            for (int k = 1; k < n / 2; ++k)
            {
                const double angle = 2.0 * pi * j * k / n;
                expected +=
                    2.0 * (re[(std::size_t) k] * std::cos (angle) - im[(std::size_t) k] * std::sin (angle));
            }

            EXPECT_NEAR (y[(std::size_t) j], expected / n, 1e-6) << "N = " << n << ", sample " << j;
        }
    }
}

// An impulse at 0 gives 1 in every bin, and an impulse at 1 gives e^{-2πik/N}. The alternating ±1
// signal gives N at bin N/2 and 0 elsewhere; at N = 4096 that bin is 4096, hence the looser 1e-4
// tolerance.
TEST (RealFFTTest, KnownSignalsGiveExactSpectra)
{
    for (int n : transformSizes())
    {
        std::vector<float> impulseAtZero ((std::size_t) n), impulseAtOne ((std::size_t) n),
            alternating ((std::size_t) n);
        impulseAtZero[0] = 1.0f;
        impulseAtOne[1] = 1.0f;

        for (int j = 0; j < n; ++j)
            alternating[(std::size_t) j] = j % 2 == 0 ? 1.0f : -1.0f;

        const auto unit = forward (n, impulseAtZero);
        const auto delayed = forward (n, impulseAtOne);
        const auto nyquist = forward (n, alternating);

        for (int k = 0; k <= n / 2; ++k)
        {
            const auto bin = (std::size_t) k;
            EXPECT_NEAR (unit.re[bin], 1.0f, 1e-7) << "N = " << n << ", bin " << k;
            EXPECT_NEAR (unit.im[bin], 0.0f, 1e-7);
            EXPECT_NEAR (delayed.re[bin], std::cos (2.0 * pi * k / n), 1e-6) << "N = " << n << ", bin " << k;
            EXPECT_NEAR (delayed.im[bin], -std::sin (2.0 * pi * k / n), 1e-6) << "N = " << n << ", bin " << k;
            EXPECT_NEAR (nyquist.re[bin], k == n / 2 ? (float) n : 0.0f, 1e-4)
                << "N = " << n << ", bin " << k;
            EXPECT_NEAR (nyquist.im[bin], 0.0f, 1e-4);
        }

        // Exact zeros: the imaginary parts at DC and Nyquist are held at 0, not computed.
        EXPECT_EQ (delayed.im[0], 0.0f);
        EXPECT_EQ (delayed.im[(std::size_t) (n / 2)], 0.0f);
    }
}

// Setting im[0] to 5 and im[N/2] to -3 must leave every output sample bit-for-bit the same.
TEST (RealFFTTest, InverseIgnoresImaginaryPartsAtDcAndNyquist)
{
    const int n = 64;
    TessaroDSP::RealFFT fft;
    fft.init (n);
    auto re = randomSignal (n / 2 + 1, 1u);
    auto im = randomSignal (n / 2 + 1, 2u);
    std::vector<float> plain (n), disturbed (n);

    im[0] = 0.0f;
    im[n / 2] = 0.0f;
    fft.ifft (plain.data(), re.data(), im.data());
    im[0] = 5.0f;
    im[n / 2] = -3.0f;
    fft.ifft (disturbed.data(), re.data(), im.data());

    EXPECT_EQ (plain, disturbed);
}

// For N = 1024, ip has 34 entries, w has N/2 and work has N. Re-initialising to 8 must transform
// correctly at the new length, and init (0) empties the tables.
TEST (RealFFTTest, InitBuildsTablesOfTheStatedSizesAndReinitSwitchesLength)
{
    TessaroDSP::RealFFT fft;
    fft.init (1024);
    EXPECT_EQ (fft.size, 1024u);
    EXPECT_EQ (fft.ip.size(), 2u + 32u);
    EXPECT_EQ (fft.w.size(), 512u);
    EXPECT_EQ (fft.work.size(), 1024u);

    fft.init (8);
    const auto x = randomSignal (8, 3u);
    const auto expected = naiveDft (x);
    Spectrum spectrum (8);
    fft.fft (x.data(), spectrum.re.data(), spectrum.im.data());

    for (int k = 0; k <= 4; ++k)
        EXPECT_NEAR (spectrum.re[(std::size_t) k], expected[(std::size_t) k].real(), 1e-5);

    fft.init (0);
    EXPECT_EQ (fft.size, 0u);
    EXPECT_TRUE (fft.w.empty());
    EXPECT_TRUE (fft.work.empty());
}
