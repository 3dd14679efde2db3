#include "dsp/RealFFT.h"

#include <cmath>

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
                std::swap (a[2 * i], a[2 * j]);
                std::swap (a[2 * i + 1], a[2 * j + 1]);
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
inline void multiply (double& re, double& im, double wr, double wi)
{
    const double product = re * wr - im * wi;
    im = re * wi + im * wr;
    re = product;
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

    for (int k = 0; k < span; ++k)
    {
        // k * stride < n/4, so the first twiddle comes straight from the table; the other two are
        // its square and cube.
        double w1r = 1.0, w1i = 0.0;
        twiddle<inverse> (k * stride, w1r, w1i);
        const double w2r = w1r * w1r - w1i * w1i, w2i = 2.0 * w1r * w1i;
        const double w3r = w2r * w1r - w2i * w1i, w3i = w2r * w1i + w2i * w1r;

        for (int base = k; base < n; base += 4 * span)
        {
            // In bit-reversed order the sub-transforms of residues 0, 2, 1, 3 lie side by side.
            double* p0 = a + 2 * base;
            double* p1 = a + 2 * (base + span);
            double* p2 = a + 2 * (base + 2 * span);
            double* p3 = a + 2 * (base + 3 * span);

            double f0r = p0[0], f0i = p0[1];
            double f2r = p1[0], f2i = p1[1];
            double f1r = p2[0], f1i = p2[1];
            double f3r = p3[0], f3i = p3[1];

            if (k > 0)
            {
                multiply (f1r, f1i, w1r, w1i);
                multiply (f2r, f2i, w2r, w2i);
                multiply (f3r, f3i, w3r, w3i);
            }

            const double t0r = f0r + f2r, t0i = f0i + f2i;
            const double t1r = f0r - f2r, t1i = f0i - f2i;
            const double t2r = f1r + f3r, t2i = f1i + f3i;
            // t3 = -i (f1 - f3) forward, +i (f1 - f3) inverse.
            const double t3r = inverse ? f3i - f1i : f1i - f3i;
            const double t3i = inverse ? f1r - f3r : f3r - f1r;

            p0[0] = t0r + t2r;
            p0[1] = t0i + t2i;
            p1[0] = t1r + t3r;
            p1[1] = t1i + t3i;
            p2[0] = t0r - t2r;
            p2[1] = t0i - t2i;
            p3[0] = t1r - t3r;
            p3[1] = t1i - t3i;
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
        double f1r = p1[0], f1i = p1[1];

        if (k > 0)
        {
            double wr = 1.0, wi = 0.0;

            if (k < quarter)
                twiddle<inverse> (k, wr, wi);
            else
            {
                double qr = 1.0, qi = 0.0;
                twiddle<inverse> (k - quarter, qr, qi);
                wr = inverse ? -qi : qi;
                wi = inverse ? qr : -qr;
            }

            multiply (f1r, f1i, wr, wi);
        }

        p1[0] = p0[0] - f1r;
        p1[1] = p0[1] - f1i;
        p0[0] += f1r;
        p0[1] += f1i;
    }
}

} // namespace TessaroDSP
