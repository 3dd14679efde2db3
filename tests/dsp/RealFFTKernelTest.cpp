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

template <typename Value>
bool sameBits (const std::vector<Value>& a, const std::vector<Value>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (Value)) == 0;
}

struct KernelCase
{
    const char* name;
    const TessaroDSP::RealFFTKernel* kernel; // null: RealFFT's own choice
    bool runsHere;
};

std::vector<KernelCase> kernelCases()
{
    return { { "chosen", nullptr, true },
             { "AVX", &TessaroDSP::avxRealFFTKernel, __builtin_cpu_supports ("avx") != 0 },
             { "AVX-512", &TessaroDSP::avx512RealFFTKernel,
               __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0 } };
}

void forward (const KernelCase& kernelCase, TessaroDSP::RealFFT& fft, const float* x, float* re, float* im)
{
    if (kernelCase.kernel == nullptr)
        fft.fft (x, re, im);
    else
        kernelCase.kernel->forward (TessaroDSP::layoutOf (fft), x, re, im);
}

void inverse (const KernelCase& kernelCase, TessaroDSP::RealFFT& fft, float* y, const float* re,
              const float* im)
{
    if (kernelCase.kernel == nullptr)
        fft.ifft (y, re, im);
    else
        kernelCase.kernel->inverse (TessaroDSP::layoutOf (fft), y, re, im);
}
} // namespace

// RealFFT runs the widest kernel that the processor has; every kernel must give the very bits of
// the SSE2 kernel that every processor can run, so that renders match across machines. The kernels
// also leave the same doubles in work (the complex transform's result, or what the inverse's last
// pass read), which shows a difference far below the resolution of the float outputs.
TEST (RealFFTKernelTest, EveryKernelGivesTheBitsOfTheSse2Kernel)
{
    for (const auto& kernelCase : kernelCases())
    {
        if (!kernelCase.runsHere)
            continue;

        for (int n = 2; n <= 65536; n *= 2)
        {
            TessaroDSP::RealFFT fft;
            fft.init ((std::size_t) n);
            const auto bins = (std::size_t) (n / 2 + 1);

            for (const bool silent : { false, true })
            {
                const auto signal = testValues (n, (unsigned) n, silent);
                std::vector<float> re (bins), im (bins), sse2Re (bins), sse2Im (bins);
                forward (kernelCase, fft, signal.data(), re.data(), im.data());
                const auto work = fft.work;
                TessaroDSP::sse2RealFFTKernel.forward (TessaroDSP::layoutOf (fft), signal.data(),
                                                       sse2Re.data(), sse2Im.data());
                EXPECT_TRUE (sameBits (re, sse2Re) && sameBits (im, sse2Im) && sameBits (work, fft.work))
                    << kernelCase.name << " forward, N = " << n;

                const auto spectrumRe = testValues (n / 2 + 1, 3u * (unsigned) n, silent);
                const auto spectrumIm = testValues (n / 2 + 1, 5u * (unsigned) n, silent);
                std::vector<float> output ((std::size_t) n), sse2Output ((std::size_t) n);
                inverse (kernelCase, fft, output.data(), spectrumRe.data(), spectrumIm.data());
                const auto inverseWork = fft.work;
                TessaroDSP::sse2RealFFTKernel.inverse (TessaroDSP::layoutOf (fft), sse2Output.data(),
                                                       spectrumRe.data(), spectrumIm.data());
                EXPECT_TRUE (sameBits (output, sse2Output) && sameBits (inverseWork, fft.work))
                    << kernelCase.name << " inverse, N = " << n;
            }
        }
    }
}
