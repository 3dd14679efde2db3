#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

/** Signals, call patterns and the reference convolution shared by the convolver tests. */
namespace ConvolutionTestSignals
{
/** Uniform noise in [-1, 1). */
inline std::vector<float> noise (int length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal ((std::size_t) length);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

/** Noise under an exponential decay, as an impulse response; its last sample is well above silence. */
inline std::vector<float> decayingNoise (int length, unsigned seed)
{
    auto ir = noise (length, seed);

    for (int i = 0; i < length; ++i)
        ir[(std::size_t) i] *= 0.5f * std::exp (-2.0f * (float) i / (float) length);

    if (length > 0)
        ir.back() = 0.01f;

    return ir;
}

/** y[t] = sum h[k] x[t - k], in double precision. */
inline std::vector<double> directConvolution (const std::vector<float>& x, const std::vector<float>& h)
{
    std::vector<double> y (x.size());

    for (std::size_t t = 0; t < x.size(); ++t)
    {
        const std::size_t taps = std::min (h.size(), t + 1);
        double acc = 0.0;

        for (std::size_t k = 0; k < taps; ++k)
            acc += (double) h[k] * (double) x[t - k];

        y[t] = acc;
    }

    return y;
}

/** Call lengths that add up to total: all equal to length, or random in [1, maxRandom] when length is 0. */
inline std::vector<int> callLengths (int total, int length, int maxRandom = 700, unsigned seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_int_distribution<int> distribution (1, maxRandom);
    std::vector<int> lengths;

    for (int done = 0; done < total;)
    {
        const int n = std::min (total - done, length > 0 ? length : distribution (generator));
        lengths.push_back (n);
        done += n;
    }

    return lengths;
}

/** Runs input through convolver.process in calls of the given lengths; output may be input. Allocates
    nothing, so it may run inside an allocation count. */
template <typename ConvolverType>
void processInCalls (ConvolverType& convolver, const float* input, float* output,
                     const std::vector<int>& lengths)
{
    int done = 0;

    for (int n : lengths)
    {
        convolver.process (input + done, output + done, n);
        done += n;
    }
}

/** Runs input through convolver.process in calls of the given lengths, into a separate output. */
template <typename ConvolverType>
std::vector<float> processInCalls (ConvolverType& convolver, const std::vector<float>& input,
                                   const std::vector<int>& lengths)
{
    std::vector<float> output (input.size());
    processInCalls (convolver, input.data(), output.data(), lengths);
    return output;
}

/** The largest absolute difference between actual and expected. */
template <typename Actual, typename Expected>
double maxError (const Actual& actual, const Expected& expected)
{
    double error = 0.0;

    for (std::size_t i = 0; i < expected.size(); ++i)
        error = std::max (error, std::abs ((double) actual[i] - (double) expected[i]));

    return error;
}

/** Float rounding allowed for a convolution output of these signals. */
constexpr double tolerance = 1e-4;
} // namespace ConvolutionTestSignals
