#include "processor/ParameterRamp.h"

#include <algorithm>
#include <cmath>

void ParameterRamp::setTarget (double value) noexcept
{
    // The request is a single value handed over whole; nothing else is published with it.
    requestedTarget.store (value, std::memory_order_relaxed);
}

void ParameterRamp::takeOverRequest() noexcept
{
    const auto requested = requestedTarget.load (std::memory_order_relaxed);

    if (requested == target) // false when either side is a NaN: that counts as a change
        return;

    target = requested;
    countdown = stepsToTarget;

    if (countdown >= 1)
        step = (target - current) / countdown;
    else
        current = target;
}

double ParameterRamp::next() noexcept
{
    takeOverRequest();

    if (countdown > 0)
    {
        --countdown;
        current = std::max (0.0, current + step);
    }
    else
    {
        current = target;
    }

    return current;
}

void ParameterRamp::reset (double sampleRate) noexcept
{
    target = requestedTarget.load (std::memory_order_relaxed);
    stepsToTarget = (int) std::floor (rampSeconds * sampleRate);
    current = target;
    countdown = 0;
}
