#include "dsp/RealFFT.h"

#include <cmath>
#include <emmintrin.h>

namespace TessaroDSP
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;

int log2OfPowerOfTwo (int n)
{
    int bits = 0;

    while ((1 << bits) < n)
        ++bits;

    return bits;
}

int reverseBits (int value, int numBits)
{
    int reversed = 0;

    for (int bit = 0; bit < numBits; ++bit)
        reversed |= ((value >> bit) & 1) << (numBits - 1 - bit);

    return reversed;
}
} // namespace

void RealFFT::init (std::size_t n)
{
    if (n == size)
        return;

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
        const int complexBits = log2OfPowerOfTwo ((int) n / 2);
        const int highBits = (complexBits + 1) / 2;

        for (int i = 0; i < (1 << highBits); ++i)
            ip[(std::size_t) (2 + i)] = reverseBits (i, highBits);
    }
}

void RealFFT::makeTwiddleTable (int numEntries)
{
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
    double* halfCosine = w.data() + size / 4;
    ip[1] = numEntries;

    for (int j = 0; j < numEntries; ++j)
        halfCosine[j] = 0.5 * std::cos (twoPi * j / (double) size);
}

void RealFFT::fft (const float* input, float* re, float* im)
{
    const int n = (int) size;

    for (int j = 0; j < n; ++j)
        work[(std::size_t) j] = (double) input[j];

    forwardRealTransform();

    for (int k = 0; k < n / 2; ++k)
    {
        re[k] = (float) work[(std::size_t) (2 * k)];
        im[k] = -(float) work[(std::size_t) (2 * k + 1)];
    }

    re[n / 2] = (float) work[1];
    im[0] = 0.0f;
    im[n / 2] = 0.0f;
}

void RealFFT::ifft (float* output, const float* re, const float* im)
{
    const int n = (int) size;

    for (int k = 0; k < n / 2; ++k)
    {
        work[(std::size_t) (2 * k)] = (double) re[k];
        work[(std::size_t) (2 * k + 1)] = -(double) im[k];
    }

    work[1] = (double) re[n / 2];

    inverseRealTransform();

    const double scale = 2.0 / (double) n;

    for (int j = 0; j < n; ++j)
        output[j] = (float) (work[(std::size_t) j] * scale);
}

//==============================================================================
// The real transform: the N real samples x are the N/2 complex samples z[m] = x[2m] + i x[2m+1].
// With Z their complex DFT, the real spectrum is X[k] = E[k] + W^k O[k], where E and O are the
// spectra of the even and odd samples, E[k] = (Z[k] + conj Z[n-k]) / 2,
// O[k] = (Z[k] - conj Z[n-k]) / 2i and W = exp (-2 pi i / N). Bins k and n - k are formed together.

void RealFFT::forwardRealTransform()
{
    complexTransform<false>();

    double* a = work.data();
    const int n = (int) size / 2;
    const double* halfCosine = w.data() + size / 4;

    for (int k = 1; k < n - k; ++k)
    {
        double* zk = a + 2 * k;
        double* zmirror = a + 2 * (n - k);
        const double halfSumRe = 0.5 * (zk[0] + zmirror[0]);
        const double halfSumIm = 0.5 * (zk[1] - zmirror[1]);
        const double diffRe = zk[0] - zmirror[0];
        const double diffIm = zk[1] + zmirror[1];
        const double halfCos = halfCosine[k];
        const double halfSin = halfCosine[n / 2 - k];
        const double p = halfSin * diffRe - halfCos * diffIm;
        const double q = halfSin * diffIm + halfCos * diffRe;

        zk[0] = halfSumRe - p;
        zk[1] = q - halfSumIm;
        zmirror[0] = halfSumRe + p;
        zmirror[1] = halfSumIm + q;
    }

    // Bin n/2 of the complex result already holds the cosine and sine sums of bin N/4.
    const double z0 = a[0];
    a[0] = z0 + a[1];
    a[1] = z0 - a[1];
}

void RealFFT::inverseRealTransform()
{
    double* a = work.data();
    const int n = (int) size / 2;
    const double* halfCosine = w.data() + size / 4;

    const double bin0 = a[0];
    a[0] = 0.5 * (bin0 + a[1]);
    a[1] = 0.5 * (bin0 - a[1]);

    for (int k = 1; k < n - k; ++k)
    {
        double* xk = a + 2 * k;
        double* xmirror = a + 2 * (n - k);
        // On entry the imaginary slots hold sine sums, the negated imaginary parts.
        const double halfSumRe = 0.5 * (xk[0] + xmirror[0]);
        const double halfSumIm = 0.5 * (xmirror[1] - xk[1]);
        const double diffRe = xk[0] - xmirror[0];
        const double diffIm = -xk[1] - xmirror[1];
        const double halfCos = halfCosine[k];
        const double halfSin = halfCosine[n / 2 - k];
        const double p = halfSin * diffRe + halfCos * diffIm;
        const double q = halfCos * diffRe - halfSin * diffIm;

        xk[0] = halfSumRe - p;
        xk[1] = halfSumIm + q;
        xmirror[0] = halfSumRe + p;
        xmirror[1] = q - halfSumIm;
    }

    complexTransform<true>();
}

//==============================================================================
// The complex transform of n = N/2 points held interleaved in work: bit-reversal permutation,
// then radix-4 decimation-in-time passes, with a last radix-2 pass when log2 n is odd. Forward uses
// exp (-2 pi i jk / n), inverse exp (+2 pi i jk / n); neither scales.

void RealFFT::bitReversePermutation()
{
    const int n = (int) size / 2;
    const int complexBits = log2OfPowerOfTwo (n);
    const int highBits = (complexBits + 1) / 2;
    const int lowBits = complexBits / 2;
    const std::int32_t* reversed = ip.data() + 2;
    double* a = work.data();

    for (int high = 0; high < (1 << highBits); ++high)
    {
        for (int low = 0; low < (1 << lowBits); ++low)
        {
            const int i = (high << lowBits) | low;
            const int j = ((reversed[low] >> (highBits - lowBits)) << highBits) | reversed[high];

            if (i < j)
            {
                const __m128d zi = _mm_loadu_pd (a + 2 * i);
                _mm_storeu_pd (a + 2 * i, _mm_loadu_pd (a + 2 * j));
                _mm_storeu_pd (a + 2 * j, zi);
            }
        }
    }
}

template <bool inverse>
void RealFFT::twiddle (int exponent, double& wr, double& wi) const
{
    // exp (-2 pi i exponent / n) forward, its conjugate inverse, for 0 <= exponent < n/4.
    wr = w[(std::size_t) (2 * exponent)];
    wi = inverse ? w[(std::size_t) (2 * exponent + 1)] : -w[(std::size_t) (2 * exponent + 1)];
}

namespace
{
/** One complex double (re, im) in an SSE2 register. */
using Complex = __m128d;

inline Complex load (const double* p)
{
    return _mm_loadu_pd (p);
}

inline void store (double* p, Complex z)
{
    _mm_storeu_pd (p, z);
}

/** A twiddle factor prepared for multiply: (wr, wr) and (-wi, wi). */
struct Twiddle
{
    Twiddle (double wr, double wi)
        : real (_mm_set1_pd (wr))
        , imag (_mm_set_pd (wi, -wi))
    {
    }
    Complex real, imag;
};

inline Complex multiply (Complex z, const Twiddle& w)
{
    const Complex swapped = _mm_shuffle_pd (z, z, 1);
    return _mm_add_pd (_mm_mul_pd (z, w.real), _mm_mul_pd (swapped, w.imag));
}

/** -i z forward, +i z inverse. */
template <bool inverse>
inline Complex rotateQuarterTurn (Complex z)
{
    const Complex swapped = _mm_shuffle_pd (z, z, 1);
    const Complex negateRe = _mm_set_pd (0.0, -0.0);
    const Complex negateIm = _mm_set_pd (-0.0, 0.0);
    return _mm_xor_pd (swapped, inverse ? negateRe : negateIm);
}

template <bool inverse>
inline void radix4Butterfly (double* p0, double* p1, double* p2, double* p3, Complex f0, Complex f1,
                             Complex f2, Complex f3)
{
    const Complex t0 = _mm_add_pd (f0, f2);
    const Complex t1 = _mm_sub_pd (f0, f2);
    const Complex t2 = _mm_add_pd (f1, f3);
    const Complex t3 = rotateQuarterTurn<inverse> (_mm_sub_pd (f1, f3));

    store (p0, _mm_add_pd (t0, t2));
    store (p1, _mm_add_pd (t1, t3));
    store (p2, _mm_sub_pd (t0, t2));
    store (p3, _mm_sub_pd (t1, t3));
}
} // namespace

template <bool inverse>
void RealFFT::complexTransform()
{
    const int n = (int) size / 2;

    if (n < 2)
        return;

    bitReversePermutation();

    int span = 1; // length of the sub-transforms that a pass combines

    for (; 4 * span <= n; span *= 4)
        radix4Pass<inverse> (span);

    if (span < n)
        radix2Pass<inverse>();
}

template <bool inverse>
void RealFFT::radix4Pass (int span)
{
    const int n = (int) size / 2;
    const int stride = n / (4 * span); // exponent step of the twiddles, in units of 1/n turn
    double* a = work.data();

    // In bit-reversed order the sub-transforms of residues 0, 2, 1, 3 lie side by side.
    for (int base = 0; base < n; base += 4 * span)
    {
        double* p = a + 2 * base;
        radix4Butterfly<inverse> (p, p + 2 * span, p + 4 * span, p + 6 * span, load (p), load (p + 4 * span),
                                  load (p + 2 * span), load (p + 6 * span));
    }

    for (int k = 1; k < span; ++k)
    {
        // k * stride < n/4, so the first twiddle comes straight from the table; the other two are
        // its square and cube.
        double w1r, w1i;
        twiddle<inverse> (k * stride, w1r, w1i);
        const double w2r = w1r * w1r - w1i * w1i, w2i = 2.0 * w1r * w1i;
        const double w3r = w2r * w1r - w2i * w1i, w3i = w2r * w1i + w2i * w1r;
        const Twiddle w1 (w1r, w1i), w2 (w2r, w2i), w3 (w3r, w3i);

        for (int base = k; base < n; base += 4 * span)
        {
            double* p = a + 2 * base;
            radix4Butterfly<inverse> (p, p + 2 * span, p + 4 * span, p + 6 * span, load (p),
                                      multiply (load (p + 4 * span), w1), multiply (load (p + 2 * span), w2),
                                      multiply (load (p + 6 * span), w3));
        }
    }
}

template <bool inverse>
void RealFFT::radix2Pass()
{
    // Joins the two halves: span = n/2. Twiddles past a quarter turn are -i (+i inverse) times
    // those of the first quarter.
    const int n = (int) size / 2;
    const int half = n / 2;
    const int quarter = n / 4;
    double* a = work.data();

    for (int k = 0; k < half; ++k)
    {
        double* p0 = a + 2 * k;
        double* p1 = a + 2 * (k + half);
        Complex f1 = load (p1);

        if (k > 0)
        {
            double wr, wi;
            twiddle<inverse> (k < quarter ? k : k - quarter, wr, wi);
            f1 = multiply (f1, Twiddle (wr, wi));

            if (k >= quarter)
                f1 = rotateQuarterTurn<inverse> (f1);
        }

        const Complex f0 = load (p0);
        store (p0, _mm_add_pd (f0, f1));
        store (p1, _mm_sub_pd (f0, f1));
    }
}

} // namespace TessaroDSP
