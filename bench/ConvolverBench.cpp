// Section "Convolver": the two-stage convolver with the processor's 25-second impulse response at
// 48 kHz and 96 kHz, at host blocks of 64, 256 and 1024 samples (head block = host block, tail
// block 1024). Reports CPU seconds per second of audio over all threads of the process (the audio
// thread and the convolver's worker) and over the calling audio thread alone.

#include "dsp/Convolver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <map>
#include <random>
#include <vector>

namespace
{
constexpr double impulseSeconds = 25.0;
constexpr int impulseExtraSamples = 8; // 1,200,008 samples at 48 kHz, 2,400,016 at 96 kHz
constexpr int tailBlockSize = 1024;
constexpr double secondsPerIteration = 1.0;

double cpuSeconds (clockid_t clock)
{
    timespec time{};
    clock_gettime (clock, &time);
    return (double) time.tv_sec + 1e-9 * (double) time.tv_nsec;
}

std::vector<float> noise (std::size_t length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal (length);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

/** Noise decaying by 60 dB over the impulse response, built once per sample rate. */
const std::vector<float>& impulseResponse (int sampleRate)
{
    static std::map<int, std::vector<float>> cache;
    auto& ir = cache[sampleRate];

    if (ir.empty())
    {
        const auto length = (std::size_t) (impulseSeconds * sampleRate) + impulseExtraSamples;
        ir = noise (length, 1);

        for (std::size_t i = 0; i < length; ++i)
            ir[i] *= 0.1f * std::pow (10.0f, -3.0f * (float) i / (float) length);
    }

    return ir;
}

void convolverCpuLoad (benchmark::State& state)
{
    const auto sampleRate = (int) state.range (0);
    const auto blockSize = (int) state.range (1);
    const auto& ir = impulseResponse (sampleRate);
    const auto samplesPerIteration = (std::size_t) (secondsPerIteration * sampleRate);

    TessaroDSP::Convolver convolver;
    convolver.init (blockSize, tailBlockSize, ir.data(), (int) ir.size());

    const auto input = noise (samplesPerIteration, 2);
    std::vector<float> output ((std::size_t) blockSize);

    const double processStart = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = cpuSeconds (CLOCK_THREAD_CPUTIME_ID);

    for (auto _ : state)
    {
        for (std::size_t done = 0; done + (std::size_t) blockSize <= samplesPerIteration;
             done += (std::size_t) blockSize)
        {
            convolver.process (input.data() + done, output.data(), blockSize);
            benchmark::DoNotOptimize (output.data());
        }
    }

    convolver.waitForBackgroundProcessing(); // the last job belongs to the measured audio

    const double audioSeconds = (double) state.iterations() * secondsPerIteration;
    state.counters["cpu_s_per_audio_s_all_threads"] =
        (cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) / audioSeconds;
    state.counters["cpu_s_per_audio_s_audio_thread"] =
        (cpuSeconds (CLOCK_THREAD_CPUTIME_ID) - threadStart) / audioSeconds;
}
} // namespace

BENCHMARK (convolverCpuLoad)
    ->ArgNames ({ "rate", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 64, 256, 1024 } })
    ->Unit (benchmark::kMillisecond)
    ->UseRealTime();
