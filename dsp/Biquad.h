#pragma once

#include <cmath>
#include <limits>

/** The response types of Biquad, by number. */
enum BiquadType
{
    lowpass = 0,
    highpass,
    bandpass,
    notch,
    peak,
    lowshelf,
    highshelf
};

/** One second-order IIR section in transposed direct form II.

    Its coefficients come from the bilinear transform of the classic analog second-order prototypes,
    prewarped with K = tan (pi * Fc) where Fc is a fraction of the sample rate. Coefficients and state are
   double precision; samples go in and out as float.
*/
class Biquad
{
public:
    /** Builds a filter that passes its input unchanged until it is first configured. */
    Biquad() = default;

    /** Sets the response type (a BiquadType), frequency (0 < Fc < 0.5, not clamped), Q and the
        gain in dB of the peak and shelf types, and recomputes the coefficients. */
    void setBiquad (int type, double Fc, double Q, double peakGainDB);

    /** Moves the frequency, clamped into [0.0004, 0.499], and recomputes; returns at once while Fc
        equals the last clamped value this function stored. */
    void setFc (double Fc);

    /** Clears the filter state and recomputes the coefficients from the stored settings. */
    void reset();

    /** Recomputes the coefficients from type, Fc, Q and peak gain; an unknown type keeps them. */
    void calcBiquad();

    /** Filters one sample. */
    float process (float in) noexcept
    {
        const auto x = static_cast<double> (in);
        const auto out = x * a0 + z1;
        z1 = flushSubnormal ((x * a1 + z2) - b1 * out);
        z2 = flushSubnormal (x * a2 - b2 * out);
        return static_cast<float> (out);
    }

private:
    /** A decaying state would otherwise end in subnormal numbers, which are slow to compute with;
        values that small lie far below anything a float sample can carry. */
    static double flushSubnormal (double v) noexcept
    {
        return std::abs (v) < std::numeric_limits<double>::min() ? 0.0 : v;
    }

    int type = lowpass;
    double a0 = 1.0, a1 = 0.0, a2 = 0.0;
    double b1 = 0.0, b2 = 0.0;
    double Fc = 0.5;
    double Q = 0.707;
    double peakGain = 0.0;
    double z1 = 0.0, z2 = 0.0;
    double cachedFc = 0.42;
};
