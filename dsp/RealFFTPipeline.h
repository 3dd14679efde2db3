#pragma once

// The real FFT's steps, written once over a "lanes" type that holds `width` complex doubles per
// register: Sse2Lanes here (one), AvxLanes in RealFFTAvxLanes.h (two), Avx512Lanes in
// RealFFTAvx512.cpp (four). Every output value goes through the same multiplies and adds in the
// same order whatever the width, so every width gives the same bits. Included only by the kernel
// sources; everything here has internal linkage, so that the copies that a kernel compiled for AVX
// makes never stand in for those of the SSE2 kernel.
//
// The split real FFT (Cooley-Tukey): the N real samples x are the n = N/2 complex samples
// z[m] = x[2m] + i x[2m+1], transformed by a radix-4 decimation-in-time FFT (a last radix-2 pass when
// log2 n is odd) on the bit-reversed sequence. With Z their complex DFT, the real spectrum is
// X[k] = E[k] + W^k O[k], where E and O are the spectra of the even and odd samples,
// E[k] = (Z[k] + conj Z[n-k]) / 2, O[k] = (Z[k] - conj Z[n-k]) / 2i and W = exp (-2 pi i / N).
// The forward transform widens and reverses the samples inside its first pass and separates the
// spectrum straight into the float bins; the inverse does the inverse separation from the float bins
// straight into bit-reversed order and scales and narrows the samples in its last pass.

#include "dsp/RealFFTKernel.h"

#include <emmintrin.h>

namespace TessaroDSP
{
namespace
{
/** One complex double (re, im) per SSE2 register. */
struct Sse2Lanes
{
    using Vec = __m128d;
    static constexpr int width = 1;

    /** The fewest complex points that these lanes transform (smaller ones go to the narrower lanes):
        at least 4 width^2, so that the first pass's nested reversal loops step by whole registers,
        and 4 for the first pass itself. */
    static constexpr int minimumPoints = 4;

    static Vec load (const double* p) { return _mm_loadu_pd (p); }
    static void store (double* p, Vec v) { _mm_storeu_pd (p, v); }
    static Vec add (Vec a, Vec b) { return _mm_add_pd (a, b); }
    static Vec sub (Vec a, Vec b) { return _mm_sub_pd (a, b); }
    static Vec mul (Vec a, Vec b) { return _mm_mul_pd (a, b); }
    static Vec broadcast (double x) { return _mm_set1_pd (x); }

    /** (im, re) of each complex. */
    static Vec swapParts (Vec v) { return _mm_shuffle_pd (v, v, 1); }

    /** Flips the signs of the real and/or the imaginary parts. */
    template <bool negateRe, bool negateIm>
    static Vec negate (Vec v)
    {
        return _mm_xor_pd (v, _mm_set_pd (negateIm ? -0.0 : 0.0, negateRe ? -0.0 : 0.0));
    }

    /** (a.re - b.re, a.im + b.im) of each complex. */
    static Vec subAdd (Vec a, Vec b) { return add (a, negate<true, false> (b)); }

    /** A twiddle's imaginary part (wi, wi) prepared for twiddleProduct: (-wi, wi). */
    static Vec twiddleImag (Vec wi) { return negate<true, false> (wi); }

    /** z w from (zr wr, zi wr) and (zi wi, zr wi) times twiddleImag's signs: their sum. */
    static Vec twiddleProduct (Vec zTimesReal, Vec swappedTimesImag)
    {
        return add (zTimesReal, swappedTimesImag);
    }

    /** (a.re, b.im) of each complex. */
    static Vec realOfFirstImagOfSecond (Vec a, Vec b) { return _mm_shuffle_pd (a, b, 2); }

    /** The complexes in reverse order. */
    static Vec reverse (Vec v) { return v; }

    /** The first complex of a, the others of b. */
    static Vec firstOfFirst (Vec a, Vec) { return a; }

    /** p[i] in both parts of complex i. */
    static Vec spread (const double* p) { return _mm_set1_pd (p[0]); }

    /** p[width - 1 - i] in both parts of complex i. */
    static Vec spreadReversed (const double* p) { return _mm_set1_pd (p[0]); }

    /** The cosines and sines of twiddle-table entries e + i * step, spread over complex i. */
    static void loadTwiddles (const double* table, int e, int, Vec& cosine, Vec& sine)
    {
        cosine = _mm_set1_pd (table[2 * e]);
        sine = _mm_set1_pd (table[2 * e + 1]);
    }

    /** Complex i: the widened samples of first-pass group c + i of a transform of `points` points,
        whose group c starts at x (see firstPassFromSamples). */
    static Vec loadSamples (const float* x, int) { return _mm_cvtps_pd (loadTwoFloats (x)); }

    /** Complex i: (re[i], im[i]) widened. */
    static Vec loadSplit (const float* re, const float* im)
    {
        return _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (re), _mm_load_ss (im)));
    }

    /** re[i] and im[i]: complex i narrowed. */
    static void storeSplit (float* re, float* im, Vec v)
    {
        const __m128 narrowed = _mm_cvtpd_ps (v);
        _mm_store_ss (re, narrowed);
        _mm_store_ss (im, _mm_shuffle_ps (narrowed, narrowed, 1));
    }

    /** The 2 * width doubles of v narrowed to out; out needs no alignment. */
    static void storeSamples (float* out, Vec v) { _mm_storel_pi ((__m64*) out, _mm_cvtpd_ps (v)); }

    /** Complex i to complex position positions[i] of work. */
    static void storeEach (double* work, const int* positions, Vec v) { store (work + 2 * positions[0], v); }

    /** z[t], complex i: the complex at p + 2 (4i + t): groups of four side by side. */
    static void loadGroups (const double* p, Vec z[4])
    {
        for (int t = 0; t < 4; ++t)
            z[t] = load (p + 2 * t);
    }

    /** The inverse of loadGroups, through sink (p, z) for each register of complexes at p. */
    template <typename Sink>
    static void storeGroups (double* p, const Vec z[4], const Sink& sink)
    {
        for (int t = 0; t < 4; ++t)
            sink (p + 2 * t, z[t]);
    }

    /** (x[0], x[1], 0, 0); x needs no alignment. */
    static __m128 loadTwoFloats (const float* x) { return _mm_loadl_pi (_mm_setzero_ps(), (const __m64*) x); }
};

/** Calls visit (i, r) for i = first, first + step, ... below end, with r the reversal of i's lowest
    `bits` bits, looked up in the table of reversed numbers of tableBits >= ceil (bits / 2) bits: the
    reversed low half of i is the high half of r, so nested loops over the halves take one look-up
    for each i. step divides 2^(bits / 2), and end is a multiple of it. */
template <typename Visit>
inline void forEachReversed (const std::int32_t* table, int tableBits, int bits, int first, int end, int step,
                             Visit&& visit)
{
    const int lowBits = bits / 2, highBits = bits - lowBits;
    const int lowShift = tableBits - lowBits, highShift = tableBits - highBits;
    const int lowEnd = 1 << lowBits;

    for (int high = first >> lowBits; (high << lowBits) < end; ++high)
    {
        const int reversedHigh = table[high << highShift];
        const int firstLow = high == first >> lowBits ? first & (lowEnd - 1) : 0;

        for (int low = firstLow; low < lowEnd; low += step)
            visit ((high << lowBits) | low, (table[low << lowShift] << highBits) | reversedHigh);
    }
}

template <typename Lanes>
using Vec = typename Lanes::Vec;

/** A twiddle factor prepared for multiply: (wr, wr) and the lanes' imaginary factor in each complex. */
template <typename Lanes>
struct Twiddle
{
    Twiddle (Vec<Lanes> wr, Vec<Lanes> wi)
        : real (wr)
        , imag (Lanes::twiddleImag (wi))
    {
    }
    Vec<Lanes> real, imag;
};

/** z w = (zr wr - zi wi, zi wr + zr wi). */
template <typename Lanes>
inline Vec<Lanes> multiply (Vec<Lanes> z, const Twiddle<Lanes>& w)
{
    return Lanes::twiddleProduct (Lanes::mul (z, w.real), Lanes::mul (Lanes::swapParts (z), w.imag));
}

/** -i z forward, +i z inverse. */
template <typename Lanes, bool inverse>
inline Vec<Lanes> rotateQuarterTurn (Vec<Lanes> z)
{
    return Lanes::template negate<inverse, !inverse> (Lanes::swapParts (z));
}

/** exp (-2 pi i e / n) forward, its conjugate inverse, for the table entries e + i * step (< n/4). */
template <typename Lanes, bool inverse>
inline void tableTwiddle (const RealFFTLayout& layout, int e, int step, Vec<Lanes>& wr, Vec<Lanes>& wi)
{
    Vec<Lanes> sine;
    Lanes::loadTwiddles (layout.twiddles, e, step, wr, sine);
    wi = inverse ? sine : Lanes::template negate<true, true> (sine);
}

/** The radix-4 butterfly of f0 .. f3, the points a quarter of the span apart in the order 0, 2, 1, 3
    (as they lie in bit-reversed order), into out[0 .. 3]. */
template <typename Lanes, bool inverse>
inline void radix4Butterfly (Vec<Lanes> f0, Vec<Lanes> f1, Vec<Lanes> f2, Vec<Lanes> f3, Vec<Lanes> out[4])
{
    const auto t0 = Lanes::add (f0, f2);
    const auto t1 = Lanes::sub (f0, f2);
    const auto t2 = Lanes::add (f1, f3);
    const auto t3 = rotateQuarterTurn<Lanes, inverse> (Lanes::sub (f1, f3));

    out[0] = Lanes::add (t0, t2);
    out[1] = Lanes::add (t1, t3);
    out[2] = Lanes::sub (t0, t2);
    out[3] = Lanes::sub (t1, t3);
}

/** Where a pass puts its results: back into work. */
template <typename Lanes>
struct ToWork
{
    void operator() (double* p, Vec<Lanes> z) const { Lanes::store (p, z); }
};

/** Where the inverse's last pass puts its results: as samples, scaled by 2/N and narrowed, into the
    output at the same index. */
template <typename Lanes>
struct ToScaledOutput
{
    void operator() (double* p, Vec<Lanes> z) const
    {
        Lanes::storeSamples (output + (p - work), Lanes::mul (z, scale));
    }

    const double* work;
    float* output;
    Vec<Lanes> scale;
};

//==============================================================================
// The complex transform of the n points in work: radix-4 passes of spans 1, 4, 16 ... and a last
// radix-2 pass when log2 n is odd. Forward uses exp (-2 pi i jk / n), inverse its conjugate; neither
// scales.

/** The forward transform's first pass (span 1), reading the samples in bit-reversed order: group
    c (positions 4c .. 4c + 3) holds z[m], z[m + n/2], z[m + n/4], z[m + 3n/4] with m the reversal of c
    in log2 n - 2 bits; groups c + 1, c + 2, c + 3 for c a multiple of 4 start at m + n/8, m + n/16
    and m + 3n/16. */
template <typename Lanes>
void firstPassFromSamples (const RealFFTLayout& layout, const float* x)
{
    const int n = layout.points;
    double* const work = layout.work;
    const auto butterflies = [n, x, work] (int c, int reversedC)
    {
        const float* p = x + 2 * reversedC;
        Vec<Lanes> out[4];
        radix4Butterfly<Lanes, false> (Lanes::loadSamples (p, n), Lanes::loadSamples (p + n / 2, n),
                                       Lanes::loadSamples (p + n, n), Lanes::loadSamples (p + 3 * n / 2, n),
                                       out);
        Lanes::storeGroups (work + 8 * c, out, ToWork<Lanes>{});
    };

    forEachReversed (layout.reversedBits, (layout.pointBits + 1) / 2, layout.pointBits - 2, 0, n / 4,
                     Lanes::width, butterflies);
}

/** The first pass (span 1) on points already in bit-reversed order. */
template <typename Lanes, bool inverse, typename Sink>
void firstPassInPlace (const RealFFTLayout& layout, const Sink& sink)
{
    for (int c = 0; c < layout.points / 4; c += Lanes::width)
    {
        double* p = layout.work + 8 * c;
        Vec<Lanes> z[4], out[4];
        Lanes::loadGroups (p, z);
        radix4Butterfly<Lanes, inverse> (z[0], z[2], z[1], z[3], out);
        Lanes::storeGroups (p, out, sink);
    }
}

/** The butterflies of twiddle index k (to k + width - 1) of the radix-4 pass of the given span. At
    k = 0 the twiddles are 1: the first group leaves its first complex unmultiplied. */
template <typename Lanes, bool inverse, bool firstGroup, bool lastPass, typename Sink>
inline void radix4Butterflies (const RealFFTLayout& layout, int span, int stride, int k, const Sink& sink)
{
    const int end = lastPass ? k + 1 : layout.points; // the last pass has one butterfly per k
    double* const work = layout.work;
    Vec<Lanes> w1r, w1i;
    tableTwiddle<Lanes, inverse> (layout, k * stride, stride, w1r, w1i);

    // The first twiddle comes straight from the table; the other two are its square and cube.
    const auto w2r = Lanes::sub (Lanes::mul (w1r, w1r), Lanes::mul (w1i, w1i));
    const auto w2i = Lanes::mul (Lanes::mul (Lanes::broadcast (2.0), w1r), w1i);
    const auto w3r = Lanes::sub (Lanes::mul (w2r, w1r), Lanes::mul (w2i, w1i));
    const auto w3i = Lanes::add (Lanes::mul (w2r, w1i), Lanes::mul (w2i, w1r));
    const Twiddle<Lanes> w1 (w1r, w1i), w2 (w2r, w2i), w3 (w3r, w3i);

    for (int base = k; base < end; base += 4 * span)
    {
        double* p = work + 2 * base;
        auto f1 = Lanes::load (p + 4 * span);
        auto f2 = Lanes::load (p + 2 * span);
        auto f3 = Lanes::load (p + 6 * span);

        if constexpr (!firstGroup || Lanes::width > 1)
        {
            const auto g1 = multiply (f1, w1), g2 = multiply (f2, w2), g3 = multiply (f3, w3);
            f1 = firstGroup ? Lanes::firstOfFirst (f1, g1) : g1;
            f2 = firstGroup ? Lanes::firstOfFirst (f2, g2) : g2;
            f3 = firstGroup ? Lanes::firstOfFirst (f3, g3) : g3;
        }

        Vec<Lanes> out[4];
        radix4Butterfly<Lanes, inverse> (Lanes::load (p), f1, f2, f3, out);

        for (int t = 0; t < 4; ++t)
            sink (p + 2 * t * span, out[t]);
    }
}

/** A radix-4 pass of span >= 4 combining sub-transforms of that length; the last pass (span n/4)
    has one butterfly per twiddle index. In bit-reversed order the sub-transforms of residues 0, 2,
    1, 3 lie side by side. */
template <typename Lanes, bool inverse, bool lastPass, typename Sink>
void radix4Pass (const RealFFTLayout& layout, int span, const Sink& sink)
{
    const int stride = layout.points / (4 * span); // exponent step of the twiddles, in units of 1/n turn
    radix4Butterflies<Lanes, inverse, true, lastPass> (layout, span, stride, 0, sink);

    for (int k = Lanes::width; k < span; k += Lanes::width)
        radix4Butterflies<Lanes, inverse, false, lastPass> (layout, span, stride, k, sink);
}

/** The butterflies of k to k + width - 1 of the radix-2 pass. Twiddles past a quarter turn are -i
    (+i inverse) times those of the first quarter; at k = 0 the twiddle is 1. */
template <typename Lanes, bool inverse, bool firstGroup, bool pastQuarter, typename Sink>
inline void radix2Butterflies (const RealFFTLayout& layout, int k, const Sink& sink)
{
    const int half = layout.points / 2;
    double* p0 = layout.work + 2 * k;
    double* p1 = p0 + 2 * half;
    auto f1 = Lanes::load (p1);

    if constexpr (!firstGroup || Lanes::width > 1)
    {
        Vec<Lanes> wr, wi;
        tableTwiddle<Lanes, inverse> (layout, pastQuarter ? k - half / 2 : k, 1, wr, wi);
        auto g1 = multiply (f1, Twiddle<Lanes> (wr, wi));

        if (pastQuarter)
            g1 = rotateQuarterTurn<Lanes, inverse> (g1);

        f1 = firstGroup ? Lanes::firstOfFirst (f1, g1) : g1;
    }

    const auto f0 = Lanes::load (p0);
    sink (p0, Lanes::add (f0, f1));
    sink (p1, Lanes::sub (f0, f1));
}

/** The radix-2 pass that joins the two halves (span n/2). */
template <typename Lanes, bool inverse, typename Sink>
void radix2Pass (const RealFFTLayout& layout, const Sink& sink)
{
    const int half = layout.points / 2;
    radix2Butterflies<Lanes, inverse, true, false> (layout, 0, sink);

    for (int k = Lanes::width; k < half / 2; k += Lanes::width)
        radix2Butterflies<Lanes, inverse, false, false> (layout, k, sink);

    for (int k = half / 2; k < half; k += Lanes::width)
        radix2Butterflies<Lanes, inverse, false, true> (layout, k, sink);
}

/** The passes after the first, for n >= 8; the last one puts its results into lastSink. */
template <typename Lanes, bool inverse, typename Sink>
void laterPasses (const RealFFTLayout& layout, const Sink& lastSink)
{
    const int n = layout.points;
    int span = 4; // length of the sub-transforms that a pass combines

    for (; 4 * span < n; span *= 4)
        radix4Pass<Lanes, inverse, false> (layout, span, ToWork<Lanes>{});

    if (4 * span == n)
        radix4Pass<Lanes, inverse, true> (layout, span, lastSink);
    else
        radix2Pass<Lanes, inverse> (layout, lastSink);
}

//==============================================================================
// The separation of the real spectrum; bins k and n - k are formed together, from k to
// k + width - 1 and from n - k down to n - k - width + 1.

/** The forward separation of the complex result in work into the float bins. */
template <typename Lanes>
inline void separateForward (const RealFFTLayout& layout, int k, float* re, float* im)
{
    const int n = layout.points;
    const int mirror = n - k - (Lanes::width - 1); // the lowest index of the mirrored bins
    const auto z = Lanes::load (layout.work + 2 * k);
    const auto zMirror = Lanes::reverse (Lanes::load (layout.work + 2 * mirror));
    const auto halfCos = Lanes::spread (layout.halfCosine + k);
    const auto halfSin = Lanes::spreadReversed (layout.halfCosine + n / 2 - k - (Lanes::width - 1));

    // halfSum = ((zr + mr) / 2, (zi - mi) / 2), diff = (zr - mr, zi + mi),
    // (p, q) = (halfSin diffRe - halfCos diffIm, halfSin diffIm + halfCos diffRe).
    const auto halfSum =
        Lanes::mul (Lanes::broadcast (0.5), Lanes::add (z, Lanes::template negate<false, true> (zMirror)));
    const auto diff = Lanes::subAdd (z, zMirror);
    const auto pq = Lanes::subAdd (Lanes::mul (halfSin, diff), Lanes::mul (halfCos, Lanes::swapParts (diff)));

    // Bin k = (halfSumRe - p, q - halfSumIm), bin n - k = (halfSumRe + p, halfSumIm + q); the
    // imaginary slots hold sine sums, the negated imaginary parts.
    const auto binK = Lanes::sub (Lanes::realOfFirstImagOfSecond (halfSum, pq),
                                  Lanes::realOfFirstImagOfSecond (pq, halfSum));
    const auto binMirror = Lanes::add (halfSum, pq);
    Lanes::storeSplit (re + k, im + k, Lanes::template negate<false, true> (binK));
    Lanes::storeSplit (re + mirror, im + mirror,
                       Lanes::reverse (Lanes::template negate<false, true> (binMirror)));
}

/** The first bin of the separation that a whole register of the lanes forms: bins 1 to 3 are
    formed by narrower lanes. */
template <typename Lanes>
constexpr int firstWholeGroup()
{
    return Lanes::width > 1 ? Lanes::width : 2;
}

/** The inverse separation of the float bins into work, each bin to its bit-reversed position; for
    bins k (a multiple of the width where width > 1) whose reversal is reversedK. */
template <typename Lanes>
inline void separateInverse (const RealFFTLayout& layout, int k, int reversedK, const float* re,
                             const float* im)
{
    const int n = layout.points;
    const int mirror = n - k - (Lanes::width - 1);

    // The bins hold conj X[k] = (cosine sum, sine sum) and X[n - k].
    const auto conjK = Lanes::loadSplit (re + k, im + k);
    const auto binMirror =
        Lanes::template negate<false, true> (Lanes::reverse (Lanes::loadSplit (re + mirror, im + mirror)));
    const auto halfCos = Lanes::spread (layout.halfCosine + k);
    const auto halfSin = Lanes::spreadReversed (layout.halfCosine + n / 2 - k - (Lanes::width - 1));

    // halfSum = ((Re X[k] + Re X[n-k]) / 2, (Im X[n-k] + sin sum k) / 2), diff = conj X[k] - X[n-k],
    // (p, q) = (halfSin diffRe + halfCos diffIm, halfCos diffRe - halfSin diffIm).
    const auto halfSum = Lanes::mul (Lanes::broadcast (0.5), Lanes::add (binMirror, conjK));
    const auto diff = Lanes::sub (conjK, binMirror);
    const auto pq = Lanes::add (Lanes::mul (halfCos, Lanes::swapParts (diff)),
                                Lanes::template negate<false, true> (Lanes::mul (halfSin, diff)));

    // z[k] = (halfSumRe - p, halfSumIm + q), z[n - k] = (halfSumRe + p, q - halfSumIm).
    const auto zK = Lanes::add (halfSum, Lanes::template negate<true, false> (pq));
    const auto zMirror = Lanes::add (pq, Lanes::template negate<false, true> (halfSum));

    // The reversal of k + i (i < width, k a multiple of width) is reversedK with the reversal of i;
    // n - k is k with the bits above its lowest set bit flipped, so its reversal is k's with the bits
    // below that bit's image flipped.
    int positions[Lanes::width], mirrorPositions[Lanes::width];

    for (int i = 0; i < Lanes::width; ++i)
    {
        positions[i] = reversedK | ((i & 1) != 0 ? n / 2 : 0) | ((i & 2) != 0 ? n / 4 : 0);
        mirrorPositions[i] = positions[i] ^ ((n >> (1 + __builtin_ctz ((unsigned) (i == 0 ? k : i)))) - 1);
    }

    Lanes::storeEach (layout.work, positions, zK);
    Lanes::storeEach (layout.work, mirrorPositions, zMirror);
}

//==============================================================================
// The transforms.

/** N = 2 and N = 4, where the complex transform has at most one radix-2 butterfly. */
void forwardSmall (const RealFFTLayout& layout, const float* x, float* re, float* im)
{
    const int n = layout.points;
    double z0Re = x[0], z0Im = x[1];

    if (n == 2)
    {
        const double z1Re = x[2], z1Im = x[3];
        re[1] = (float) (z0Re - z1Re);
        im[1] = -(float) (z0Im - z1Im);
        z0Re = z0Re + z1Re;
        z0Im = z0Im + z1Im;
    }

    re[0] = (float) (z0Re + z0Im);
    re[n] = (float) (z0Re - z0Im);
    im[0] = 0.0f;
    im[n] = 0.0f;
}

void inverseSmall (const RealFFTLayout& layout, float* output, const float* re, const float* im)
{
    const int n = layout.points;
    const double scale = 2.0 / (double) (2 * n);
    const double z0Re = 0.5 * ((double) re[0] + (double) re[n]);
    const double z0Im = 0.5 * ((double) re[0] - (double) re[n]);

    if (n == 1)
    {
        output[0] = (float) (z0Re * scale);
        output[1] = (float) (z0Im * scale);
        return;
    }

    const double z1Re = re[1], z1Im = -(double) im[1];
    output[0] = (float) ((z0Re + z1Re) * scale);
    output[1] = (float) ((z0Im + z1Im) * scale);
    output[2] = (float) ((z0Re - z1Re) * scale);
    output[3] = (float) ((z0Im - z1Im) * scale);
}

template <typename Lanes>
void forwardTransform (const RealFFTLayout& layout, const float* input, float* re, float* im)
{
    const int n = layout.points;

    if (n < 4)
        return forwardSmall (layout, input, re, im);

    if constexpr (Lanes::width > 1)
        if (n < Lanes::minimumPoints)
            return forwardTransform<typename Lanes::Narrower> (layout, input, re, im);

    firstPassFromSamples<Lanes> (layout, input);

    if (n > 4)
        laterPasses<Lanes, false> (layout, ToWork<Lanes>{});

    const double* a = layout.work;
    separateForward<Sse2Lanes> (layout, 1, re, im);

    if constexpr (Lanes::width > 2)
        separateForward<typename Lanes::Narrower> (layout, 2, re, im);

    for (int k = firstWholeGroup<Lanes>(); k < n / 2; k += Lanes::width)
        separateForward<Lanes> (layout, k, re, im);

    // Bin n/2 of the complex result already holds the cosine and sine sums of bin N/4; bin 0
    // holds those of bins 0 and N/2 together.
    re[n / 2] = (float) a[n];
    im[n / 2] = -(float) a[n + 1];
    re[0] = (float) (a[0] + a[1]);
    re[n] = (float) (a[0] - a[1]);
    im[0] = 0.0f;
    im[n] = 0.0f;
}

template <typename Lanes>
void inverseTransform (const RealFFTLayout& layout, float* output, const float* re, const float* im)
{
    const int n = layout.points;

    if (n < 4)
        return inverseSmall (layout, output, re, im);

    if constexpr (Lanes::width > 1)
        if (n < Lanes::minimumPoints)
            return inverseTransform<typename Lanes::Narrower> (layout, output, re, im);

    // Bins 0 and N/2 stay at position 0, bin N/4 goes to position 1, the reversal of n/2.
    double* a = layout.work;
    a[0] = 0.5 * ((double) re[0] + (double) re[n]);
    a[1] = 0.5 * ((double) re[0] - (double) re[n]);
    a[2] = (double) re[n / 2];
    a[3] = -(double) im[n / 2];

    separateInverse<Sse2Lanes> (layout, 1, n / 2, re, im);

    if constexpr (Lanes::width > 2)
        separateInverse<typename Lanes::Narrower> (layout, 2, n / 4, re, im);

    forEachReversed (layout.reversedBits, (layout.pointBits + 1) / 2, layout.pointBits,
                     firstWholeGroup<Lanes>(), n / 2, Lanes::width,
                     [&] (int k, int reversedK) { separateInverse<Lanes> (layout, k, reversedK, re, im); });

    const ToScaledOutput<Lanes> scaledOutput{ a, output, Lanes::broadcast (2.0 / (double) (2 * n)) };

    if (n == 4)
        return firstPassInPlace<Lanes, true> (layout, scaledOutput);

    firstPassInPlace<Lanes, true> (layout, ToWork<Lanes>{});
    laterPasses<Lanes, true> (layout, scaledOutput);
}

} // namespace
} // namespace TessaroDSP
