#pragma once

#include "dsp/Buffer.h"

namespace TessaroDSP
{
/** A spectrum in split form: the real parts in one aligned buffer, the imaginary parts in another. */
struct SplitComplex
{
    /** Creates a spectrum of n bins, all zero. */
    explicit SplitComplex (int n);

    /** The number of bins that complexMultiplyAccumulate processes. */
    int size = 0;

    /** Real parts, one per bin. */
    Buffer<float> re;

    /** Imaginary parts, one per bin. */
    Buffer<float> im;
};

/** Adds the bin-by-bin complex product a x b to result, for the first result.size bins.
    Every buffer must start on a cache line, as Buffer guarantees (the SSE path needs 16 bytes, the AVX2 path
   32); a and b hold at least result.size bins. */
void complexMultiplyAccumulate (SplitComplex& result, const SplitComplex& a, const SplitComplex& b);

/** out[i] = x[i] + y[i] for i in [0, n); no alignment required, n < 1 does nothing. */
void sum (float* out, const float* x, const float* y, int n);

} // namespace TessaroDSP
