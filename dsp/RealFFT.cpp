/*
 * Sets up the tables of a RealFFT and hands its transforms to one of three instruction-set
 * kernels. init sizes ip, w and work for length N and fills the twiddle pairs, the half cosines
 * and the bit-reversal table. layoutOf then passes their addresses to the kernel as a
 * RealFFTLayout, so init must have run with the wanted length before fft or ifft. The kernel is
 * picked on the first transform and kept after that.
 */
#include "dsp/RealFFT.h"

#include "dsp/RealFFTKernel.h"

#include <cmath>

namespace TessaroDSP
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

int log2OfPowerOfTwo (int n)
{
    // The count of trailing zeros is log2 only for a power of two; n must not be 0, where the
    // builtin's result is undefined.
    return __builtin_ctz ((unsigned) n);
}

int reverseBits (int value, int numBits)
{
    int reversed = 0;

    for (int bit = 0; bit < numBits; ++bit)
        reversed |= ((value >> bit) & 1) << (numBits - 1 - bit);

    return reversed;
}

/** The widest kernel that the processor runs; decided once, on first use. */
const RealFFTKernel& widestKernel()
{
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512dq"))
        return avx512RealFFTKernel;

    return __builtin_cpu_supports ("avx") ? avxRealFFTKernel : sse2RealFFTKernel;
}

const RealFFTKernel& chosenKernel()
{
    // A function-local static, so the processor is queried once, on the first transform, and every
    // later call returns the same kernel.
    static const RealFFTKernel& kernel = widestKernel();
    return kernel;
}
} // namespace

void RealFFT::init (std::size_t n)
{
    if (n == size)
        return;

    // The bit-reversal table needs 2^ceil(log2 (N/2) / 2) entries after the two lengths; for N =
    // 64 that is 8, and 2 + floor (sqrt 64) gives exactly 10.
    ip.resize (2 + (std::size_t) std::sqrt ((double) n));
    w.resize (n / 2);
    work.resize (n);
    size = n;

    const int quarter = (int) (n / 4);
    ip[0] = 0;
    ip[1] = 0;

    if (quarter > 2)
        makeTwiddleTable (quarter);

    if (quarter > 1)
        makeCosineTable (quarter);

    if (n >= 2)
    {
        // For N = 64: complexBits = log2 32 = 5 and highBits = 3, so ip[2 .. 9] holds the 3-bit
        // reversals 0, 4, 2, 6, 1, 5, 3, 7.
        const int complexBits = log2OfPowerOfTwo ((int) n / 2);
        const int highBits = (complexBits + 1) / 2;

        for (int i = 0; i < (1 << highBits); ++i)
            ip[(std::size_t) (2 + i)] = reverseBits (i, highBits);
    }
}

void RealFFT::makeTwiddleTable (int numEntries)
{
    // numEntries is N/4, so N/8 cosine/sine pairs over a quarter turn of the N/2-point transform
    // fill w[0 .. N/4).
    const double complexSize = (double) (size / 2);
    ip[0] = numEntries;

    for (int r = 0; r < numEntries / 2; ++r)
    {
        const double angle = twoPi * r / complexSize;
        w[(std::size_t) (2 * r)] = std::cos (angle);
        w[(std::size_t) (2 * r + 1)] = std::sin (angle);
    }
}

void RealFFT::makeCosineTable (int numEntries)
{
    // The second quarter of w, right after the N/4 doubles of twiddle pairs.
    double* halfCosine = w.data() + size / 4;
    ip[1] = numEntries;

    for (int j = 0; j < numEntries; ++j)
        halfCosine[j] = 0.5 * std::cos (twoPi * j / (double) size);
}

RealFFTLayout layoutOf (RealFFT& fft)
{
    const int points = (int) fft.size / 2;
    return { points,
             log2OfPowerOfTwo (points),
             fft.w.data(),
             fft.w.data() + fft.size / 4,
             fft.ip.data() + 2,
             fft.work.data() };
}

void RealFFT::fft (const float* input, float* re, float* im)
{
    chosenKernel().forward (layoutOf (*this), input, re, im);
}

void RealFFT::ifft (float* output, const float* re, const float* im)
{
    chosenKernel().inverse (layoutOf (*this), output, re, im);
}

} // namespace TessaroDSP
