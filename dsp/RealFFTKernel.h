#pragma once

#include <cstdint>

namespace TessaroDSP
{
class RealFFT;

/** A RealFFT's length and tables as plain pointers: what a transform kernel works on. */
struct RealFFTLayout
{
    /** n = N/2: the points of the complex transform. */
    int points;

    /** log2 n: the bits of a complex index. */
    int pointBits;

    /** The cosine/sine pairs of the N/2-point complex transform's twiddles (RealFFT::w). */
    const double* twiddles;

    /** Half the cosine of 2 pi k / N for k < N/4 (the second part of RealFFT::w). */
    const double* halfCosine;

    /** The reversed numbers of ceil (pointBits / 2) bits (RealFFT::ip from entry 2 on). */
    const std::int32_t* reversedBits;

    /** N doubles of scratch (RealFFT::work). */
    double* work;
};

/** The layout of a RealFFT that init has set up. */
RealFFTLayout layoutOf (RealFFT& fft);

/** One instruction set's forward and inverse transform; both give the same bits. */
struct RealFFTKernel
{
    /** RealFFT::fft. */
    void (*forward) (const RealFFTLayout& layout, const float* input, float* re, float* im);

    /** RealFFT::ifft. */
    void (*inverse) (const RealFFTLayout& layout, float* output, const float* re, const float* im);
};

/** One complex double per SSE2 register: runs on every x86-64 processor. */
extern const RealFFTKernel sse2RealFFTKernel;

/** Two complex doubles per AVX register: for processors that have AVX only. */
extern const RealFFTKernel avxRealFFTKernel;

/** Four complex doubles per AVX-512 register: for processors that have AVX-512 F and DQ only. */
extern const RealFFTKernel avx512RealFFTKernel;

} // namespace TessaroDSP
