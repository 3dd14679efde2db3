// Section "Processor": the whole plug-in processor, stereo at 48 kHz in blocks of 256, at its
// default settings and with the longest Freeze; the share of each stage and the cost of the input
// guard; its cost on silence after loud input with full feedback; and the Freeze impulse rebuild on
// the message thread.

#include "LoadMeter.h"
#include "Sections.h"

#include "processor/QuillmoteAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/mman.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double audioSecondsPerRun = 4.0;
constexpr double loudSeconds = 1.0;
constexpr double silentSeconds = 30.0;
constexpr double noiseSeconds = 30.0;

/** The processor with its rebuild tick timed: the tick that begins a rebuild is timed whole. */
class TimedProcessor : public QuillmoteAudioProcessor
{
public:
    void timerCallback() override
    {
        const auto rebuildsBefore = getImpulseRebuildCount();
        const auto wallStart = std::chrono::steady_clock::now();
        const LoadMeter meter;

        QuillmoteAudioProcessor::timerCallback();

        if (getImpulseRebuildCount() != rebuildsBefore)
        {
            lastRebuildCpuMs = 1000.0 * meter.threadSeconds();
            lastRebuildWallMs =
                std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - wallStart)
                    .count();
            ++rebuilds;
        }
    }

    /** Runs the message loop until the next rebuild has ended. */
    void waitForRebuild()
    {
        const int before = rebuilds;

        while (rebuilds == before)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    /** Sets a parameter as the host does and waits for the rebuild it schedules. */
    void setFreezeParameterAndRebuild (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.setValue (value);
        waitForRebuild();
    }

    int rebuilds = 0;
    double lastRebuildCpuMs = 0.0;
    double lastRebuildWallMs = 0.0;
};

/** A prepared processor with its first impulse response built at the given rate. */
std::unique_ptr<TimedProcessor> makeProcessor (double rate)
{
    auto processor = std::make_unique<TimedProcessor>();
    processor->setRateAndBufferSizeDetails (rate, blockSize);
    processor->prepareToPlay (rate, blockSize); // builds the response asked for by construction
    return processor;
}

/** Fills every channel of the block with noise of the given peak (0 gives silence). */
void fillWithNoise (juce::AudioBuffer<float>& block, juce::Random& random, float peak)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (channel, i, peak * (2.0f * random.nextFloat() - 1.0f));
}

/** Feeds `seconds` of audio through the processor in stereo blocks: noise of the given peak, or
    silence at 0; returns the load of that stretch. */
Load processAudio (QuillmoteAudioProcessor& processor, double seconds, float peak)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (5);
    const int blocks = (int) (seconds * sampleRate) / blockSize;
    const LoadMeter meter;

    for (int b = 0; b < blocks; ++b)
    {
        fillWithNoise (block, random, peak);

        processor.processBlock (block, midi);
    }

    return meter.perAudioSecond (blocks * blockSize / sampleRate);
}

/** Runs the processor's input guard over both channels of `seconds` of audio, block by block, on
    noise at half scale (the guard's work does not depend on the samples); returns its load. */
Load guardInput (double seconds)
{
    juce::AudioBuffer<float> block (2, blockSize);
    juce::Random random (5);

    fillWithNoise (block, random, 0.5f);

    const int blocks = (int) (seconds * sampleRate) / blockSize;
    const LoadMeter meter;

    for (int b = 0; b < blocks; ++b)
        for (int channel = 0; channel < 2; ++channel)
            QuillmoteAudioProcessor::guardInput (block.getWritePointer (channel), blockSize);

    return meter.perAudioSecond (blocks * blockSize / sampleRate);
}

void setBypasses (QuillmoteAudioProcessor& processor, bool ringMod, bool feedback, bool freeze)
{
    processor.ringModBypassParam->setValue (ringMod ? 1.0f : 0.0f);
    processor.feedbackBypassParam->setValue (feedback ? 1.0f : 0.0f);
    processor.freezeBypassParam->setValue (freeze ? 1.0f : 0.0f);
}

double ms (double cpuSecondsPerAudioSecond)
{
    return 1000.0 * cpuSecondsPerAudioSecond;
}

/** Prints the whole processor's load and each stage's share, measured stage by stage with the
    other two stages bypassed: a stage's cost is its run minus the run with every stage bypassed,
    which is the mix's (and the host-facing copies') cost. Returns the whole processor's load. */
Load printWholeProcessor (TimedProcessor& processor, const char* settings)
{
    // Stage runs (ring mod, comb, Freeze bypassed or not), measured in turn.
    const bool runs[][3] = {
        { false, false, false }, { true, true, true },  { false, true, true },
        { true, false, true },   { true, true, false },
    };
    std::vector<std::function<Load()>> measures;

    for (const auto& bypass : runs)
        measures.push_back (
            [&processor, &bypass]
            {
                setBypasses (processor, bypass[0], bypass[1], bypass[2]);
                return processAudio (processor, audioSecondsPerRun, 0.5f);
            });

    const auto loads = interleavedMedianLoads (measures);
    setBypasses (processor, false, false, false);

    const Load& whole = loads[0];
    const Load& mix = loads[1];
    const auto share = [&] (const Load& stage, const Load& base)
    { return 100.0 * (stage.allThreads - base.allThreads) / whole.allThreads; };

    std::printf ("%-28s %9.2f %9.2f | ring mod %5.1f%%  comb %5.1f%%  Freeze %5.1f%%  mix %5.1f%%\n",
                 settings, ms (whole.allThreads), ms (whole.callingThread), share (loads[2], mix),
                 share (loads[3], mix), share (loads[4], mix), share (mix, Load{}));
    return whole;
}

/** Prints the input guard's load beside the whole processor's at defaults. The guard runs on every
    block the engine processes, whatever the settings. */
void printInputGuard (const Load& wholeAtDefaults)
{
    // Much more audio than a processor run: the guard alone takes a few microseconds per second.
    constexpr double guardedSeconds = 600.0;
    const auto guard = interleavedMedianLoads ({ [] { return guardInput (guardedSeconds); } })[0];

    std::printf ("%-28s %9.4f %9.4f | %.2f%% of the audio thread's load at defaults\n",
                 "input guard, both channels", ms (guard.allThreads), ms (guard.callingThread),
                 100.0 * guard.callingThread / wholeAtDefaults.callingThread);
}

void printSilenceAfterLoudInput (Targets& targets)
{
    auto processor = makeProcessor (sampleRate);
    processor->feedbackAmountParam->setValue (1.0f);

    const auto loads = interleavedMedianLoads ({
        [&] { return processAudio (*processor, noiseSeconds, 1.0f); },
        [&]
        {
            processAudio (*processor, loudSeconds, 1.0f);
            return processAudio (*processor, silentSeconds, 0.0f);
        },
    });
    const Load& noise = loads[0];
    const Load& silence = loads[1];

    std::printf (
        "\n5. Silence after loud input (\"Feedback Amount\" 1, defaults otherwise), CPU ms per second "
        "of audio\n");
    std::printf ("   full-scale noise, %.0f s: %.2f all threads, %.2f audio thread\n", noiseSeconds,
                 ms (noise.allThreads), ms (noise.callingThread));
    std::printf (
        "   %.0f s of silence after %.0f s of full-scale noise: %.2f all threads, %.2f audio thread\n",
        silentSeconds, loudSeconds, ms (silence.allThreads), ms (silence.callingThread));
    targets.add ("Silence after loud input / noise, all threads", silence.allThreads / noise.allThreads, 1.2);
}

/** Milliseconds to map and first touch `bytes` of fresh memory: the page faults that a rebuild
    pays when the allocator has to take the spectra's memory from the system again. */
double freshMemoryMs (std::size_t bytes)
{
    const auto start = std::chrono::steady_clock::now();
    void* memory = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (memory == MAP_FAILED)
        return 0.0;

    std::memset (memory, 0, bytes);
    munmap (memory, bytes);
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

/** Bytes of spectra that both channels' convolvers hold for a response of `frames` frames: input
    and impulse spectra of (frames / 1024) partitions of 1025 complex bins. */
std::size_t spectraBytes (double frames)
{
    return (std::size_t) (2.0 * 2.0 * std::ceil (frames / 1024.0) * 1025.0 * 2.0 * sizeof (float));
}

void printRebuilds (Targets& targets)
{
    std::printf ("\n6. Freeze impulse rebuild on the message thread (median of %d), ms\n", repeats);
    std::printf ("%-24s %10s %10s\n", "", "wall", "CPU");

    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto processor = makeProcessor (rate);
        auto& size = *processor->freezeSizeParam;

        for (const bool whole : { true, false })
        {
            std::vector<double> wall, cpu;

            for (int i = 0; i < repeats; ++i)
            {
                processor->setFreezeParameterAndRebuild (size, whole ? 1.0f : size.getDefaultValue());
                wall.push_back (processor->lastRebuildWallMs);
                cpu.push_back (processor->lastRebuildCpuMs);
            }

            std::printf ("%-14s at %4.1f kHz %10.2f %10.2f\n", whole ? "Size 1 (25 s)" : "default size",
                         rate / 1000.0, median (wall), median (cpu));

            if (whole && rate == 96000.0)
                targets.add ("Rebuild of the whole 25 s response at 96 kHz, wall time", median (wall), 100.0,
                             "ms");
        }
    }

    const auto bytes = spectraBytes (25.0 * 96000.0);
    std::vector<double> touch;

    for (int i = 0; i < repeats; ++i)
        touch.push_back (freshMemoryMs (bytes));

    std::printf (
        "   machine: mapping and first touch of %.0f MB of fresh memory (the spectra of both channels "
        "for 25 s at 96 kHz): %.2f ms\n",
        (double) bytes / 1.0e6, median (touch));
}
} // namespace

void runProcessorSection (Targets& targets)
{
    std::printf (
        "\n4. Whole processor, stereo, %.0f kHz, block %d, noise at half scale; CPU ms per second of "
        "audio (median of %d runs of %.0f s)\n",
        sampleRate / 1000.0, blockSize, repeats, audioSecondsPerRun);
    std::printf (
        "   stage shares: each stage alone (others bypassed) minus all bypassed; mix = all bypassed\n");
    std::printf ("%-28s %9s %9s |\n", "settings", "all", "audio");

    auto processor = makeProcessor (sampleRate);
    const auto atDefaults = printWholeProcessor (*processor, "defaults (Freeze 1.62 s)");
    processor->setFreezeParameterAndRebuild (*processor->freezeSizeParam, 1.0f);
    printWholeProcessor (*processor, "Freeze Size 1 (25 s)");
    processor.reset();
    printInputGuard (atDefaults);

    printSilenceAfterLoudInput (targets);
    printRebuilds (targets);
}
