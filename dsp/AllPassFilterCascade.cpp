/*
 * Chains all-pass sections in coefficient order, each taking the previous section's output sample.
 */
#include "dsp/AllPassFilterCascade.h"

AllPassFilterCascade::AllPassFilterCascade (const double* coefficients, int count)
    : stages (coefficients, coefficients + count)
{
}

double AllPassFilterCascade::process (double x) noexcept
{
    for (auto& stage : stages)
        x = stage.process (x);

    return x;
}
