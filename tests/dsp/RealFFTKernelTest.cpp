#include "dsp/RealFFTKernel.h"
#include "dsp/RealFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
/** Random values of wide range, or silence of zeros of random sign, which carry their signs through
    the transform. */
std::vector<float> testValues (int n, unsigned seed, bool silent)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> mantissa (-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent (-30, 30);
    std::vector<float> values ((std::size_t) n);

    for (auto& x : values)
        x = silent ? std::copysign (0.0f, mantissa (generator))
                   : std::ldexp (mantissa (generator), exponent (generator));

    return values;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

// RealFFT runs the kernel chosen for this processor (AVX where it has AVX); it must give the very
// bits of the SSE2 kernel that every processor can run, so that renders match across machines.
TEST (RealFFTKernelTest, ChosenKernelGivesTheBitsOfTheSse2Kernel)
{
    for (int n = 2; n <= 65536; n *= 2)
    {
        TessaroDSP::RealFFT fft;
        fft.init ((std::size_t) n);
        const auto bins = (std::size_t) (n / 2 + 1);

        for (const bool silent : { false, true })
        {
            const auto signal = testValues (n, (unsigned) n, silent);
            std::vector<float> re (bins), im (bins), sse2Re (bins), sse2Im (bins);
            fft.fft (signal.data(), re.data(), im.data());
            TessaroDSP::sse2RealFFTKernel.forward (TessaroDSP::layoutOf (fft), signal.data(), sse2Re.data(),
                                                   sse2Im.data());
            EXPECT_TRUE (sameBits (re, sse2Re) && sameBits (im, sse2Im)) << "forward, N = " << n;

            const auto spectrumRe = testValues (n / 2 + 1, 3u * (unsigned) n, silent);
            const auto spectrumIm = testValues (n / 2 + 1, 5u * (unsigned) n, silent);
            std::vector<float> output ((std::size_t) n), sse2Output ((std::size_t) n);
            fft.ifft (output.data(), spectrumRe.data(), spectrumIm.data());
            TessaroDSP::sse2RealFFTKernel.inverse (TessaroDSP::layoutOf (fft), sse2Output.data(),
                                                   spectrumRe.data(), spectrumIm.data());
            EXPECT_TRUE (sameBits (output, sse2Output)) << "inverse, N = " << n;
        }
    }
}
