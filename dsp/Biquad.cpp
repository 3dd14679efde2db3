/*
 * Sets and recomputes the coefficients of one biquad section. The setters store type, Fc, Q and
 * gain, then call calcBiquad. calcBiquad turns them into the numerator a0, a1, a2 and denominator
 * b1, b2 (a0 of the denominator being 1) that process() uses.
 */
#include "dsp/Biquad.h"

#include <algorithm>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double sqrt2 = 1.4142135623730951;
// The bounds that setFc clamps a moved frequency to, as fractions of the sample rate.
constexpr double lowestFc = 0.0004;
constexpr double highestFc = 0.499;
} // namespace

void Biquad::setBiquad (int newType, double newFc, double newQ, double peakGainDB)
{
    type = newType;
    Q = newQ;
    Fc = newFc;
    peakGain = peakGainDB;
    calcBiquad();
}

void Biquad::setFc (double newFc)
{
    // cachedFc holds the clamped value, so a request outside the range recomputes every time: 0.6
    // is stored as 0.499, and 0.6 again does not match it.
    if (newFc == cachedFc)
        return;

    auto v = std::max (lowestFc, newFc);

    // Only 0.5 and above are pulled down; a value such as 0.4995 passes unchanged.
    if (v >= 0.5)
        v = highestFc;

    cachedFc = v;
    Fc = v;
    calcBiquad();
}

void Biquad::reset()
{
    // These pass-through coefficients are overwritten at once by calcBiquad and stay only for an
    // unknown type; clearing cachedFc makes a following setFc with any positive frequency
    // recompute.
    a0 = 1.0;
    a1 = a2 = b1 = b2 = 0.0;
    z1 = z2 = 0.0;
    cachedFc = 0.0;
    calcBiquad();
}

void Biquad::calcBiquad()
{
    // V is the linear amplitude of the gain's size, about 1.995 for 6 dB or -6 dB. Its sign only
    // picks the boost or cut branch.
    const auto V = std::pow (10.0, std::fabs (peakGain) / 20.0);
    const auto K = std::tan (Fc * pi);
    const auto KK = K * K;
    const auto boost = peakGain >= 0.0;
    double norm = 0.0;

    switch (type)
    {
        case lowpass:
            // Worked case Fc = 0.25, Q = 0.707: K = 1, norm = 1 / 3.414 = 0.2929, a0 = a2 =
            // 0.2929, a1 = 0.5858, b1 = 0, b2 = 0.1716. The gain at DC is 1.1716 / 1.1716 = 1.
            norm = 1.0 / (1.0 + K / Q + KK);
            a0 = KK * norm;
            a1 = 2.0 * a0;
            a2 = a0;
            b1 = 2.0 * (KK - 1.0) * norm;
            b2 = (1.0 - K / Q + KK) * norm;
            break;

        case highpass:
            norm = 1.0 / (1.0 + K / Q + KK);
            a0 = norm;
            a1 = -2.0 * a0;
            a2 = a0;
            b1 = 2.0 * (KK - 1.0) * norm;
            b2 = (1.0 - K / Q + KK) * norm;
            break;

        case bandpass:
            norm = 1.0 / (1.0 + K / Q + KK);
            a0 = K / Q * norm;
            a1 = 0.0;
            // The numerator a0 (1 - z^-2) is zero at DC and at half the sample rate.
            a2 = -a0;
            b1 = 2.0 * (KK - 1.0) * norm;
            b2 = (1.0 - K / Q + KK) * norm;
            break;

        case notch:
            norm = 1.0 / (1.0 + K / Q + KK);
            a0 = (1.0 + KK) * norm;
            a1 = 2.0 * (KK - 1.0) * norm;
            a2 = a0;
            // Notch and peak share one set of z^-1 terms; only the z^0 and z^-2 terms differ.
            b1 = a1;
            b2 = (1.0 - K / Q + KK) * norm;
            break;

        case peak:
            if (boost)
            {
                norm = 1.0 / (1.0 + K / Q + KK);
                a0 = (1.0 + V * K / Q + KK) * norm;
                a1 = 2.0 * (KK - 1.0) * norm;
                a2 = (1.0 - V * K / Q + KK) * norm;
                b1 = a1;
                b2 = (1.0 - K / Q + KK) * norm;
            }
            else
            {
                // The cut form swaps the boost form's numerator and denominator, so a cut of g dB
                // undoes a boost of g dB.
                norm = 1.0 / (1.0 + V * K / Q + KK);
                a0 = (1.0 + K / Q + KK) * norm;
                a1 = 2.0 * (KK - 1.0) * norm;
                a2 = (1.0 - K / Q + KK) * norm;
                b1 = a1;
                b2 = (1.0 - V * K / Q + KK) * norm;
            }
            break;

        case lowshelf:
            if (boost)
            {
                // The shelves use the fixed sqrt2 in place of 1 / Q, so the stored Q has no effect
                // on them.
                norm = 1.0 / (1.0 + sqrt2 * K + KK);
                a0 = (1.0 + std::sqrt (2.0 * V) * K + V * KK) * norm;
                a1 = 2.0 * (V * KK - 1.0) * norm;
                a2 = (1.0 - std::sqrt (2.0 * V) * K + V * KK) * norm;
                b1 = 2.0 * (KK - 1.0) * norm;
                b2 = (1.0 - sqrt2 * K + KK) * norm;
            }
            else
            {
                norm = 1.0 / (1.0 + std::sqrt (2.0 * V) * K + V * KK);
                a0 = (1.0 + sqrt2 * K + KK) * norm;
                a1 = 2.0 * (KK - 1.0) * norm;
                a2 = (1.0 - sqrt2 * K + KK) * norm;
                b1 = 2.0 * (V * KK - 1.0) * norm;
                b2 = (1.0 - std::sqrt (2.0 * V) * K + V * KK) * norm;
            }
            break;

        case highshelf:
            if (boost)
            {
                norm = 1.0 / (1.0 + sqrt2 * K + KK);
                a0 = (V + std::sqrt (2.0 * V) * K + KK) * norm;
                a1 = 2.0 * (KK - V) * norm;
                a2 = (V - std::sqrt (2.0 * V) * K + KK) * norm;
                b1 = 2.0 * (KK - 1.0) * norm;
                b2 = (1.0 - sqrt2 * K + KK) * norm;
            }
            else
            {
                norm = 1.0 / (V + std::sqrt (2.0 * V) * K + KK);
                a0 = (1.0 + sqrt2 * K + KK) * norm;
                a1 = 2.0 * (KK - 1.0) * norm;
                a2 = (1.0 - sqrt2 * K + KK) * norm;
                b1 = 2.0 * (KK - V) * norm;
                b2 = (V - std::sqrt (2.0 * V) * K + KK) * norm;
            }
            break;

        // Any other type leaves the coefficients as they were.
        default:
            break;
    }
}
