// The AVX-512 kernel of RealFFT. This file alone is compiled for AVX-512 (F and DQ) with contraction
// off, so no multiply and add are ever fused; like RealFFTAvx.cpp it defines nothing with external
// linkage but the kernel and uses no inline function of another header.

#include "dsp/RealFFTAvxLanes.h"

// GCC 12's AVX-512 intrinsics leave their unused pass-through operand uninitialised on purpose and
// then warn about it wherever they are inlined.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace TessaroDSP
{
namespace
{
/** Four complex doubles (re0, im0 ... re3, im3) per AVX-512 register. */
struct Avx512Lanes
{
    using Vec = __m512d;
    using Narrower = AvxLanes;
    static constexpr int width = 4;

    /** Measured: below N = 256 these lanes are no faster than AVX's. */
    static constexpr int minimumPoints = 128;

    static Vec load (const double* p) { return _mm512_loadu_pd (p); }
    static void store (double* p, Vec v) { _mm512_storeu_pd (p, v); }
    static Vec add (Vec a, Vec b) { return _mm512_add_pd (a, b); }
    static Vec sub (Vec a, Vec b) { return _mm512_sub_pd (a, b); }
    static Vec mul (Vec a, Vec b) { return _mm512_mul_pd (a, b); }
    static Vec broadcast (double x) { return _mm512_set1_pd (x); }
    static Vec swapParts (Vec v) { return _mm512_shuffle_pd (v, v, 0x55); }

    template <bool negateRe, bool negateIm>
    static Vec negate (Vec v)
    {
        const double re = negateRe ? -0.0 : 0.0, im = negateIm ? -0.0 : 0.0;
        return _mm512_xor_pd (v, _mm512_set_pd (im, re, im, re, im, re, im, re));
    }

    /** The sum everywhere, then the difference in the real parts. */
    static Vec subAdd (Vec a, Vec b) { return _mm512_mask_sub_pd (_mm512_add_pd (a, b), 0x55, a, b); }

    static Vec twiddleImag (Vec wi) { return negate<true, false> (wi); }
    static Vec twiddleProduct (Vec zTimesReal, Vec swappedTimesImag)
    {
        return add (zTimesReal, swappedTimesImag);
    }
    static Vec realOfFirstImagOfSecond (Vec a, Vec b) { return _mm512_mask_blend_pd (0xaa, a, b); }
    static Vec reverse (Vec v) { return _mm512_shuffle_f64x2 (v, v, _MM_SHUFFLE (0, 1, 2, 3)); }
    static Vec firstOfFirst (Vec a, Vec b) { return _mm512_mask_blend_pd (0x03, b, a); }

    static Vec spread (const double* p)
    {
        return _mm512_permutexvar_pd (_mm512_set_epi64 (3, 3, 2, 2, 1, 1, 0, 0),
                                      _mm512_castpd256_pd512 (_mm256_loadu_pd (p)));
    }

    static Vec spreadReversed (const double* p)
    {
        return _mm512_permutexvar_pd (_mm512_set_epi64 (0, 0, 1, 1, 2, 2, 3, 3),
                                      _mm512_castpd256_pd512 (_mm256_loadu_pd (p)));
    }

    static void loadTwiddles (const double* table, int e, int step, Vec& cosine, Vec& sine)
    {
        const auto pairs = [table] (int first, int second)
        {
            return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (table + 2 * first)),
                                         _mm_loadu_pd (table + 2 * second), 1);
        };
        const Vec all = joinHalves (pairs (e, e + step), pairs (e + 2 * step, e + 3 * step));
        cosine = _mm512_shuffle_pd (all, all, 0x00);
        sine = _mm512_shuffle_pd (all, all, 0xff);
    }

    static Vec loadSamples (const float* x, int points)
    {
        const __m128 low = _mm_loadh_pi (Sse2Lanes::loadTwoFloats (x), (const __m64*) (x + points / 4));
        const __m128 high =
            _mm_loadh_pi (Sse2Lanes::loadTwoFloats (x + points / 8), (const __m64*) (x + 3 * points / 8));
        return _mm512_cvtps_pd (_mm256_set_m128 (high, low));
    }

    static Vec loadSplit (const float* re, const float* im)
    {
        const __m128 r = _mm_loadu_ps (re), i = _mm_loadu_ps (im);
        return _mm512_cvtps_pd (_mm256_set_m128 (_mm_unpackhi_ps (r, i), _mm_unpacklo_ps (r, i)));
    }

    static void storeSplit (float* re, float* im, Vec v)
    {
        const __m256 split =
            _mm256_permutevar8x32_ps (_mm512_cvtpd_ps (v), _mm256_setr_epi32 (0, 2, 4, 6, 1, 3, 5, 7));
        _mm_storeu_ps (re, _mm256_castps256_ps128 (split));
        _mm_storeu_ps (im, _mm256_extractf128_ps (split, 1));
    }

    static void storeSamples (float* out, Vec v) { _mm256_storeu_ps (out, _mm512_cvtpd_ps (v)); }

    static void storeEach (double* work, const int* positions, Vec v)
    {
        _mm_storeu_pd (work + 2 * positions[0], _mm512_castpd512_pd128 (v));
        _mm_storeu_pd (work + 2 * positions[1], _mm512_extractf64x2_pd (v, 1));
        _mm_storeu_pd (work + 2 * positions[2], _mm512_extractf64x2_pd (v, 2));
        _mm_storeu_pd (work + 2 * positions[3], _mm512_extractf64x2_pd (v, 3));
    }

    static void loadGroups (const double* p, Vec z[4])
    {
        // Loads of the halves that the inverse separation has just stored one by one.
        for (int t = 0; t < 4; ++t)
        {
            const auto pair = [p, t] (int group)
            {
                return _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p + 8 * group + 2 * t)),
                                             _mm_loadu_pd (p + 8 * (group + 1) + 2 * t), 1);
            };
            z[t] = joinHalves (pair (0), pair (2));
        }
    }

    /** (low, high). */
    static Vec joinHalves (__m256d low, __m256d high)
    {
        return _mm512_shuffle_f64x2 (_mm512_castpd256_pd512 (low), _mm512_castpd256_pd512 (high), 0x44);
    }

    template <typename Sink>
    static void storeGroups (double* p, const Vec z[4], const Sink& sink)
    {
        // A transpose of the four registers' complexes: group i gets complex i of each.
        const Vec low01 = _mm512_shuffle_f64x2 (z[0], z[1], 0x44),
                  high01 = _mm512_shuffle_f64x2 (z[0], z[1], 0xee);
        const Vec low23 = _mm512_shuffle_f64x2 (z[2], z[3], 0x44),
                  high23 = _mm512_shuffle_f64x2 (z[2], z[3], 0xee);
        sink (p, _mm512_shuffle_f64x2 (low01, low23, 0x88));
        sink (p + 8, _mm512_shuffle_f64x2 (low01, low23, 0xdd));
        sink (p + 16, _mm512_shuffle_f64x2 (high01, high23, 0x88));
        sink (p + 24, _mm512_shuffle_f64x2 (high01, high23, 0xdd));
    }
};
} // namespace

const RealFFTKernel avx512RealFFTKernel{ forwardTransform<Avx512Lanes>, inverseTransform<Avx512Lanes> };

} // namespace TessaroDSP
