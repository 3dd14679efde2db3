/*
 * Builds one all-pass section whose state starts at zero.
 */
#include "dsp/AllPassFilter.h"

AllPassFilter::AllPassFilter (double coefficient)
    : a (coefficient)
{
}
