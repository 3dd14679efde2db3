#pragma once

#include "dsp/AllPassFilter.h"

#include <vector>

/** A chain of second-order all-pass sections, each feeding the next: one branch of HalfBandFilter. */
class AllPassFilterCascade
{
public:
    /** Builds count sections (count >= 1), section i with coefficient coefficients[i]. */
    AllPassFilterCascade (const double* coefficients, int count);

    /** Passes one sample through every section in order and returns the last one's output. */
    double process (double x) noexcept;

private:
    std::vector<AllPassFilter> stages;
};
