#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TessaroDSP
{
/** Forward and inverse DFT of a real sequence whose length N is a power of two (N >= 2).

    The spectrum is the N/2 + 1 bins of non-negative frequency in split form. The forward transform
    is the unscaled DFT with a negative exponent; the inverse scales by 1/N, so ifft (fft (x)) == x.

    Internally this is the classic split real FFT (Cooley-Tukey): the N real samples are treated as
    N/2 complex ones, transformed by a radix-4 decimation-in-time FFT in double precision (with one
    radix-2 pass when log2 (N/2) is odd), and the real-input spectrum is separated from the
    complex result, bin k as its cosine sum sum x[j] cos (2 pi jk / N) and sine sum
    sum x[j] sin (2 pi jk / N). The work is done by the widest kernel that the processor runs, chosen
    once at run time: AVX-512, AVX or SSE2; all give the same bits (RealFFTKernel.h).
*/
class RealFFT
{
public:
    /** Creates a transform that is not set up (size 0). */
    RealFFT() = default;

    /** Sets the transform up for length n and builds its tables; does nothing when n is the
        current size. init (0) leaves empty tables. */
    void init (std::size_t n);

    /** Forward transform of N samples at input into N/2 + 1 real and imaginary parts. */
    void fft (const float* input, float* re, float* im);

    /** Inverse transform of N/2 + 1 bins (im[0] and im[N/2] taken as 0) into N samples at output. */
    void ifft (float* output, const float* re, const float* im);

    /** The transform length N; 0 while not set up. */
    std::uint64_t size = 0;

    /** ip[0] and ip[1]: the lengths of the two trigonometric tables; from ip[2] on, the
        bit-reversal table of the N/2-point complex transform (2^ceil(log2 (N/2) / 2) entries). */
    std::vector<std::int32_t> ip;

    /** The first N/4 doubles: cosine/sine pairs of the N/2-point complex transform's twiddles over a
        quarter turn; the next N/4: half the cosine of 2 pi k / N, for separating the real spectrum. */
    std::vector<double> w;

    /** N doubles: the array the transform works on in place. */
    std::vector<double> work;

private:
    void makeTwiddleTable (int numEntries);
    void makeCosineTable (int numEntries);
};

} // namespace TessaroDSP
