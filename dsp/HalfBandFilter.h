#pragma once

#include "dsp/AllPassFilterCascade.h"

/** A polyphase IIR half-band low-pass: two branches of all-pass sections whose outputs, one of them
    delayed by a sample, are averaged, giving the half-power point at a quarter of the sample rate.

    This is the polyphase all-pass structure of Valenzuela and Constantinides. Order 12 steep is flat
    to 0.245 of the sample rate and at least 103.9 dB down from 0.255. Orders 12, 10, 8, 6 and 4
    have a steep and a normal set of coefficients; any other order takes the order-2 set.
*/
class HalfBandFilter
{
public:
    /** Builds the filter of the given order and steepness with zero state. */
    HalfBandFilter (int order, bool steep);

    /** Filters one sample. */
    double process (double in) noexcept;

private:
    struct CoefficientSet
    {
        const double* a;
        const double* b;
        int count;
    };

    explicit HalfBandFilter (CoefficientSet set);

    static CoefficientSet coefficientsFor (int order, bool steep);

    AllPassFilterCascade filterA;
    AllPassFilterCascade filterB;
    double previousB = 0.0;
};
