/*
 * Defines the lanes type that runs the shared pipeline templates on two complex doubles per AVX
 * register, both in the AVX kernel and as the narrower lanes of the AVX-512 one. Each member
 * widens the matching Sse2Lanes operation, with complex 0 in the low 128 bits and complex 1 in the
 * high. The pipeline only reaches the registers through these members, so each must keep that
 * layout.
 */
#pragma once

// Two complex doubles per AVX register, for the kernels compiled for AVX (RealFFTAvx.cpp) and
// AVX-512 (RealFFTAvx512.cpp). Internal linkage, like everything of RealFFTPipeline.h.

#include "dsp/RealFFTPipeline.h"

#include <immintrin.h>

namespace TessaroDSP
{
namespace
{
/** Two complex doubles (re0, im0, re1, im1) per AVX register. */
struct AvxLanes
{
    using Vec = __m256d;
    using Narrower = Sse2Lanes;
    static constexpr int width = 2;
    // Sse2Lanes asks for at least 4 width^2 points, which is 16 for a width of 2.
    static constexpr int minimumPoints = 16;

    static Vec load (const double* p) { return _mm256_loadu_pd (p); }
    static void store (double* p, Vec v) { _mm256_storeu_pd (p, v); }
    static Vec add (Vec a, Vec b) { return _mm256_add_pd (a, b); }
    static Vec sub (Vec a, Vec b) { return _mm256_sub_pd (a, b); }
    static Vec mul (Vec a, Vec b) { return _mm256_mul_pd (a, b); }
    static Vec broadcast (double x) { return _mm256_set1_pd (x); }
    static Vec swapParts (Vec v) { return _mm256_permute_pd (v, 0b0101); }

    template <bool negateRe, bool negateIm>
    static Vec negate (Vec v)
    {
        const double re = negateRe ? -0.0 : 0.0, im = negateIm ? -0.0 : 0.0;
        return _mm256_xor_pd (v, _mm256_set_pd (im, re, im, re));
    }

    // addsub subtracts in the even (real) slots and adds in the odd ones, which is the subAdd rule
    // with no extra negation.
    static Vec subAdd (Vec a, Vec b) { return _mm256_addsub_pd (a, b); }
    // No sign change is needed here, because twiddleProduct's addsub already subtracts zi wi in
    // the real slot: (zr wr - zi wi, zi wr + zr wi).
    static Vec twiddleImag (Vec wi) { return wi; }
    static Vec twiddleProduct (Vec zTimesReal, Vec swappedTimesImag)
    {
        return subAdd (zTimesReal, swappedTimesImag);
    }
    static Vec realOfFirstImagOfSecond (Vec a, Vec b) { return _mm256_blend_pd (a, b, 0b1010); }
    static Vec reverse (Vec v) { return _mm256_permute2f128_pd (v, v, 1); }
    static Vec firstOfFirst (Vec a, Vec b) { return _mm256_blend_pd (b, a, 0b0011); }

    static Vec spread (const double* p)
    {
        // The broadcast gives (p0, p1, p0, p1); imm 0b1100 takes element 0 twice from the low half
        // and element 1 twice from the high half, giving (p0, p0, p1, p1).
        return _mm256_permute_pd (_mm256_broadcast_pd ((const __m128d*) p), 0b1100);
    }

    static Vec spreadReversed (const double* p)
    {
        // imm 0b0011 instead picks (p1, p1, p0, p0), so complex i holds p[1 - i].
        return _mm256_permute_pd (_mm256_broadcast_pd ((const __m128d*) p), 0b0011);
    }

    static void loadTwiddles (const double* table, int e, int step, Vec& cosine, Vec& sine)
    {
        // Entries e and e + step, one pair in each half; permute then repeats the cosine or the
        // sine across its half.
        const Vec pairs = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (table + 2 * e)),
                                                _mm_loadu_pd (table + 2 * (e + step)), 1);
        cosine = _mm256_permute_pd (pairs, 0b0000);
        sine = _mm256_permute_pd (pairs, 0b1111);
    }

    static Vec loadSamples (const float* x, int points)
    {
        // Complex 1 is the next first-pass group, n/8 complexes on, which is points/4 floats.
        return _mm256_cvtps_pd (_mm_loadh_pi (Sse2Lanes::loadTwoFloats (x), (const __m64*) (x + points / 4)));
    }

    static Vec loadSplit (const float* re, const float* im)
    {
        return _mm256_cvtps_pd (
            _mm_unpacklo_ps (Sse2Lanes::loadTwoFloats (re), Sse2Lanes::loadTwoFloats (im)));
    }

    static void storeSplit (float* re, float* im, Vec v)
    {
        const __m128 narrowed = _mm256_cvtpd_ps (v);
        // (r0, i0, r1, i1) becomes (r0, r1, i0, i1), so the low pair goes to re and the high pair
        // to im.
        const __m128 split = _mm_shuffle_ps (narrowed, narrowed, _MM_SHUFFLE (3, 1, 2, 0));
        _mm_storel_pi ((__m64*) re, split);
        _mm_storeh_pi ((__m64*) im, split);
    }

    static void storeSamples (float* out, Vec v) { _mm_storeu_ps (out, _mm256_cvtpd_ps (v)); }

    static void storeEach (double* work, const int* positions, Vec v)
    {
        _mm_storeu_pd (work + 2 * positions[0], _mm256_castpd256_pd128 (v));
        _mm_storeu_pd (work + 2 * positions[1], _mm256_extractf128_pd (v, 1));
    }

    static void loadGroups (const double* p, Vec z[4])
    {
        // Loads of the halves that the inverse separation has just stored one by one.
        for (int t = 0; t < 4; ++t)
            z[t] = _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (p + 2 * t)),
                                         _mm_loadu_pd (p + 8 + 2 * t), 1);
    }

    template <typename Sink>
    static void storeGroups (double* p, const Vec z[4], const Sink& sink)
    {
        // Imm 0x20 joins the low halves and 0x31 the high halves, so group 0 gets complex 0 of
        // each register and group 1 gets complex 1.
        sink (p, _mm256_permute2f128_pd (z[0], z[1], 0x20));
        sink (p + 4, _mm256_permute2f128_pd (z[2], z[3], 0x20));
        sink (p + 8, _mm256_permute2f128_pd (z[0], z[1], 0x31));
        sink (p + 12, _mm256_permute2f128_pd (z[2], z[3], 0x31));
    }
};
} // namespace
} // namespace TessaroDSP
