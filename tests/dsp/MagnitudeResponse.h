#pragma once

#include <cmath>
#include <complex>
#include <vector>

/** Measures filters the way a bench instrument would: the impulse response is recorded by
    processing, and its discrete-time Fourier transform evaluated at single frequencies. */
namespace MagnitudeResponse
{
/** The first length outputs of a filter fed a unit impulse. */
template <typename Filter>
std::vector<double> impulseResponse (Filter& filter, int length)
{
    std::vector<double> h;
    h.reserve ((size_t) length);

    for (int n = 0; n < length; ++n)
        h.push_back (static_cast<double> (filter.process (n == 0 ? 1.0f : 0.0f)));

    return h;
}

/** The magnitude in dB of the response h at f, a fraction of the sample rate (Horner's scheme on
    the unit circle, which keeps the rounding error near n * epsilon). */
inline double magnitudeDb (const std::vector<double>& h, double f)
{
    const auto w = std::polar (1.0, -2.0 * M_PI * f);
    std::complex<double> sum = 0.0;

    for (auto it = h.rbegin(); it != h.rend(); ++it)
        sum = sum * w + *it;

    return 20.0 * std::log10 (std::abs (sum));
}
} // namespace MagnitudeResponse
