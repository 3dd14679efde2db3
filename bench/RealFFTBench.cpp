// Section "RealFFT": one forward plus one inverse transform for N = 128 ... 4096.

#include "dsp/RealFFT.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
void realFftForwardInverse (benchmark::State& state)
{
    const auto n = (std::size_t) state.range (0);
    TessaroDSP::RealFFT fft;
    fft.init (n);

    std::vector<float> signal (n), re (n / 2 + 1), im (n / 2 + 1);
    std::mt19937 generator (3);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);

    for (auto& x : signal)
        x = distribution (generator);

    for (auto _ : state)
    {
        fft.fft (signal.data(), re.data(), im.data());
        fft.ifft (signal.data(), re.data(), im.data());
        benchmark::DoNotOptimize (signal.data());
    }
}
} // namespace

BENCHMARK (realFftForwardInverse)->ArgName ("N")->RangeMultiplier (2)->Range (128, 4096);
