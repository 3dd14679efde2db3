// Section "RealFFT": one forward plus one inverse transform for N = 128 ... 4096, through the kernel
// that RealFFT chooses and through each kernel that the processor runs.

#include "dsp/RealFFT.h"
#include "dsp/RealFFTKernel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Times one forward plus one inverse real transform per iteration, first through RealFFT's own
// choice of kernel and then through each named kernel. Each benchmark builds the RealFFT, a fixed
// noise signal and the bins before the timed loop, so setup stays out of the figures. The inverse
// writes back into the signal, so each iteration transforms what the one before it wrote. Kernels
// whose instruction set the processor lacks are reported as skipped.
std::vector<float> noise (std::size_t n)
{
    std::vector<float> signal (n);
    // The fixed seed gives every run the same signal for a given length.
    std::mt19937 generator (3);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

void realFftForwardInverse (benchmark::State& state)
{
    const auto n = (std::size_t) state.range (0);
    TessaroDSP::RealFFT fft;
    fft.init (n);
    auto signal = noise (n);
    // A real transform of n samples has n / 2 + 1 bins; for example, n = 128 gives 65.
    std::vector<float> re (n / 2 + 1), im (n / 2 + 1);

    for (auto _ : state)
    {
        fft.fft (signal.data(), re.data(), im.data());
        fft.ifft (signal.data(), re.data(), im.data());
        // Keeps the compiler from dropping transforms whose output is never otherwise read.
        benchmark::DoNotOptimize (signal.data());
    }
}

/** The same through one kernel; skipped where the processor lacks its instruction set. */
void kernelForwardInverse (benchmark::State& state, const TessaroDSP::RealFFTKernel* kernel, bool runsHere)
{
    if (!runsHere)
    {
        state.SkipWithError ("instruction set not available");
        return;
    }

    const auto n = (std::size_t) state.range (0);
    TessaroDSP::RealFFT fft;
    fft.init (n);
    // The kernel is given the layout of a RealFFT initialised for this n.
    const auto layout = TessaroDSP::layoutOf (fft);
    auto signal = noise (n);
    std::vector<float> re (n / 2 + 1), im (n / 2 + 1);

    for (auto _ : state)
    {
        kernel->forward (layout, signal.data(), re.data(), im.data());
        kernel->inverse (layout, signal.data(), re.data(), im.data());
        benchmark::DoNotOptimize (signal.data());
    }
}
} // namespace

// A multiplier of 2 over 128 to 4096 gives six sizes: 128, 256, 512, 1024, 2048 and 4096.
BENCHMARK (realFftForwardInverse)->ArgName ("N")->RangeMultiplier (2)->Range (128, 4096);
// The sse2 kernel runs with no processor check.
BENCHMARK_CAPTURE (kernelForwardInverse, sse2, &TessaroDSP::sse2RealFFTKernel, true)
    ->ArgName ("N")
    ->RangeMultiplier (2)
    ->Range (128, 4096);
BENCHMARK_CAPTURE (kernelForwardInverse, avx, &TessaroDSP::avxRealFFTKernel,
                   __builtin_cpu_supports ("avx") != 0)
    ->ArgName ("N")
    ->RangeMultiplier (2)
    ->Range (128, 4096);
// Both avx512f and avx512dq must be present.
BENCHMARK_CAPTURE (kernelForwardInverse, avx512, &TessaroDSP::avx512RealFFTKernel,
                   __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512dq") != 0)
    ->ArgName ("N")
    ->RangeMultiplier (2)
    ->Range (128, 4096);
