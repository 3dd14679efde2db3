/*
 * Multiply-accumulates split-form spectra and adds sample arrays, choosing at run time between
 * AVX2/FMA, SSE and scalar code. Each public function splits its range into three parts. An
 * eight-wide part runs only when the processor has AVX2 and FMA. A four-wide SSE part takes the
 * rest up to a multiple of four, and a scalar loop handles the last zero to three elements.
 */
#include "dsp/SplitComplex.h"

#include <immintrin.h>

namespace TessaroDSP
{
SplitComplex::SplitComplex (int n)
{
    re.resize ((std::size_t) n);
    im.resize ((std::size_t) n);
    size = n;
}

namespace
{
/** Four-wide SSE multiply-accumulate of bins [begin, end); end - begin is a multiple of 4 and both
    ends lie on 16-byte boundaries of every array. */
void multiplyAccumulateSse (float* rRe, float* rIm, const float* aRe, const float* aIm, const float* bRe,
                            const float* bIm, int begin, int end)
{
    for (int k = begin; k < end; k += 4)
    {
        const __m128 ar = _mm_load_ps (aRe + k);
        const __m128 ai = _mm_load_ps (aIm + k);
        const __m128 br = _mm_load_ps (bRe + k);
        const __m128 bi = _mm_load_ps (bIm + k);
        // (ar + i ai)(br + i bi) = (ar br - ai bi) + i (ar bi + ai br), added to what result
        // already holds.
        const __m128 productRe = _mm_sub_ps (_mm_mul_ps (ar, br), _mm_mul_ps (ai, bi));
        const __m128 productIm = _mm_add_ps (_mm_mul_ps (ar, bi), _mm_mul_ps (ai, br));
        _mm_store_ps (rRe + k, _mm_add_ps (_mm_load_ps (rRe + k), productRe));
        _mm_store_ps (rIm + k, _mm_add_ps (_mm_load_ps (rIm + k), productIm));
    }
}

/** Eight-wide AVX2/FMA multiply-accumulate of bins [0, end); end is a multiple of 8 and every array
    starts on a 32-byte boundary (Buffers start on cache lines). */
__attribute__ ((target ("avx2,fma"))) void multiplyAccumulateAvx2 (float* rRe, float* rIm, const float* aRe,
                                                                   const float* aIm, const float* bRe,
                                                                   const float* bIm, int end)
{
    for (int k = 0; k < end; k += 8)
    {
        const __m256 ar = _mm256_load_ps (aRe + k);
        const __m256 ai = _mm256_load_ps (aIm + k);
        const __m256 br = _mm256_load_ps (bRe + k);
        const __m256 bi = _mm256_load_ps (bIm + k);
        // The same product in fused form: re = r + ar br - ai bi and im = r + ar bi + ai br, with
        // one rounding per step.
        const __m256 re = _mm256_fnmadd_ps (ai, bi, _mm256_fmadd_ps (ar, br, _mm256_load_ps (rRe + k)));
        const __m256 im = _mm256_fmadd_ps (ai, br, _mm256_fmadd_ps (ar, bi, _mm256_load_ps (rIm + k)));
        _mm256_store_ps (rRe + k, re);
        _mm256_store_ps (rIm + k, im);
    }
}

// Unaligned loads and stores, since sum accepts any pointers.
void sumSse (float* out, const float* x, const float* y, int begin, int end)
{
    for (int i = begin; i < end; i += 4)
        _mm_storeu_ps (out + i, _mm_add_ps (_mm_loadu_ps (x + i), _mm_loadu_ps (y + i)));
}

__attribute__ ((target ("avx2"))) void sumAvx2 (float* out, const float* x, const float* y, int end)
{
    for (int i = 0; i < end; i += 8)
        _mm256_storeu_ps (out + i, _mm256_add_ps (_mm256_loadu_ps (x + i), _mm256_loadu_ps (y + i)));
}

/** True when this processor runs the AVX2/FMA kernels; decided once, on first use. */
bool hasAvx2AndFma()
{
    // A function-local static is initialised once, so the processor is queried on the first call
    // only.
    static const bool supported = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    return supported;
}

int roundDownToMultiple (int n, int multiple)
{
    // 13 with multiple 8 gives 8; with multiple 4 it gives 12.
    return n - n % multiple;
}
} // namespace

void complexMultiplyAccumulate (SplitComplex& result, const SplitComplex& a, const SplitComplex& b)
{
    float* rRe = result.re.data;
    float* rIm = result.im.data;
    const float* aRe = a.re.data;
    const float* aIm = a.im.data;
    const float* bRe = b.re.data;
    const float* bIm = b.im.data;
    const int numBins = result.size;

    // For 257 bins (B 256) with AVX2, wideEnd and vectorEnd are both 256: the SSE loop is empty
    // and one bin goes to the scalar loop. Without AVX2 the SSE loop covers bins 0 to 256.
    const int wideEnd = hasAvx2AndFma() ? roundDownToMultiple (numBins, 8) : 0;
    const int vectorEnd = roundDownToMultiple (numBins, 4);

    if (wideEnd > 0)
        multiplyAccumulateAvx2 (rRe, rIm, aRe, aIm, bRe, bIm, wideEnd);

    // wideEnd is a multiple of 8 floats, so the SSE part starts on a 16-byte boundary as its
    // aligned loads need; when begin equals end it does nothing.
    multiplyAccumulateSse (rRe, rIm, aRe, aIm, bRe, bIm, wideEnd, vectorEnd);

    for (int k = vectorEnd; k < numBins; ++k)
    {
        rRe[k] += aRe[k] * bRe[k] - aIm[k] * bIm[k];
        rIm[k] += aRe[k] * bIm[k] + aIm[k] * bRe[k];
    }
}

void sum (float* out, const float* x, const float* y, int n)
{
    if (n < 1)
        return;

    // For n 100 with AVX2, elements 0 to 96 go eight-wide, 96 to 100 four-wide and none to the
    // scalar loop.
    const int wideEnd = hasAvx2AndFma() ? roundDownToMultiple (n, 8) : 0;
    const int vectorEnd = roundDownToMultiple (n, 4);

    if (wideEnd > 0)
        sumAvx2 (out, x, y, wideEnd);

    sumSse (out, x, y, wideEnd, vectorEnd);

    for (int i = vectorEnd; i < n; ++i)
        out[i] = x[i] + y[i];
}

} // namespace TessaroDSP
