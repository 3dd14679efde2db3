#pragma once

#include <cmath>
#include <limits>

/** One second-order all-pass section, (a + z^-2) / (1 + a z^-2), in double precision: the building
    block of the polyphase half-band filter. */
class AllPassFilter
{
public:
    /** Builds a section with coefficient a and zero state. */
    explicit AllPassFilter (double a);

    /** Filters one sample: y[n] = x[n-2] + a (x[n] - y[n-2]). */
    double process (double x) noexcept
    {
        x2 = x1;
        x1 = x0;
        x0 = x;
        y2 = y1;
        y1 = y0;
        y0 = flushSubnormal (x2 + a * (x - y2));
        return y0;
    }

private:
    /** Without input the output decays towards zero, and in subnormal numbers it would stay stuck
        at the smallest ones (slow to compute with, and never silent); those are flushed to 0. */
    static double flushSubnormal (double v) noexcept
    {
        return std::abs (v) < std::numeric_limits<double>::min() ? 0.0 : v;
    }

    double a;
    double x0 = 0.0, x1 = 0.0, x2 = 0.0;
    double y0 = 0.0, y1 = 0.0, y2 = 0.0;
};
