// Sections "Prepared block sizes" and "Real-time run". The first measures the whole processor at its
// defaults, 48 kHz, prepared for and called with small blocks: the cost of the Freeze head partition
// that follows the prepared size. The second paces blocks in real time on an audio thread (at
// SCHED_FIFO where permitted) while busy loops at normal priority hold every core, and reports each
// block's processing time beside the period, with and without "Freeze Size" automation from the
// audio thread; the main thread runs the message loop meanwhile, as a host's message thread does.

#include "LoadMeter.h"
#include "Sections.h"

#include "processor/QuillmoteAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;

/** How long the message loop may take to finish a pending Freeze rebuild before a run starts. */
constexpr int settleLimitMs = 5000;

constexpr int preparedBlockSizes[] = { 1, 2, 16, 64 };
constexpr int smallBlockRuns = 3;
constexpr double smallBlockSeconds = 1.0;

constexpr int pacedBlockSizes[] = { 64, 256 };
constexpr double pacedSeconds = 3.0;
constexpr double warmUpSeconds = 0.5;
constexpr int audioThreadPriority = 70;
constexpr unsigned busyLoopsPerProcessor = 2;
constexpr int blocksPerAutomationStep = 4;
constexpr float automationStep = 0.02f;

/** Runs the message loop until the processor has built the Freeze response it was asked for;
    gives up after settleLimitMs. */
void settle (QuillmoteAudioProcessor& processor)
{
    const auto giveUp = juce::Time::getMillisecondCounter() + settleLimitMs;

    while (processor.isImpulseRebuildPending() && juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}

/** A processor prepared as a host prepares it, at its defaults or with "Freeze Size" 1, its
    response built. */
std::unique_ptr<QuillmoteAudioProcessor> makeProcessor (int blockSize, bool freezeSizeOne)
{
    auto processor = std::make_unique<QuillmoteAudioProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    if (freezeSizeOne)
        processor->freezeSizeParam->setValue (1.0f);

    settle (*processor);
    return processor;
}

/** Half-scale noise, made before a run so that its cost stays out of the figures. */
juce::AudioBuffer<float> makeNoise (int numSamples)
{
    juce::AudioBuffer<float> noise (numChannels, numSamples);
    juce::Random random (7);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            noise.setSample (channel, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));

    return noise;
}

/** Copies block `index` of the noise (wrapping round) into the block. */
void copyNoiseBlock (const juce::AudioBuffer<float>& noise, juce::AudioBuffer<float>& block, int index)
{
    const int blockSize = block.getNumSamples();
    const int start = (index * blockSize) % (noise.getNumSamples() - blockSize + 1);

    for (int channel = 0; channel < numChannels; ++channel)
        block.copyFrom (channel, 0, noise, channel, start, blockSize);
}

//==============================================================================
// Prepared block sizes

/** Processes smallBlockSeconds of noise in calls of blockSize; returns the load. */
Load processSmallBlocks (QuillmoteAudioProcessor& processor, const juce::AudioBuffer<float>& noise,
                         int blockSize)
{
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;
    const int blocks = (int) (smallBlockSeconds * sampleRate) / blockSize;
    const LoadMeter meter;

    for (int b = 0; b < blocks; ++b)
    {
        copyNoiseBlock (noise, block, b);
        processor.processBlock (block, midi);
    }

    return meter.perAudioSecond (blocks * blockSize / sampleRate);
}

//==============================================================================
// Real-time run

/** Busy loops at normal priority, busyLoopsPerProcessor on every processor, for as long as the
    object lives: a load like that of a busy workstation (load average about twice the cores). */
class BusyLoad
{
public:
    BusyLoad()
    {
        const auto count = busyLoopsPerProcessor * std::max (1u, std::thread::hardware_concurrency());

        for (unsigned i = 0; i < count; ++i)
            threads.emplace_back (
                [this]
                {
                    volatile double x = 1.0;

                    while (!stop.load (std::memory_order_relaxed))
                        x = x * 1.0000001 + 1e-9;
                });
    }

    ~BusyLoad()
    {
        stop = true;

        for (auto& thread : threads)
            thread.join();
    }

    /** The number of busy threads. */
    int size() const { return (int) threads.size(); }

private:
    std::atomic<bool> stop{ false };
    std::vector<std::thread> threads;
};

/** One block of a paced run: its wall and on-CPU time in ms, and how often the audio thread
    blocked in it (its voluntary context switches: waits for a lock, an event or the worker). */
struct BlockTime
{
    double wallMs = 0.0;
    double cpuMs = 0.0;
    long waits = 0;
    double lateMs = 0.0; // how late the audio thread woke for the block: the machine's own latency
};

/** A run's figures: the mean, p99, p99.9 and worst wall time, the blocks longer than the period,
    and the worst block itself. */
struct RunFigures
{
    double meanMs = 0.0, p99Ms = 0.0, p999Ms = 0.0;
    int overPeriod = 0;
    BlockTime worst;
    double worstLateMs = 0.0;
};

RunFigures summarise (const std::vector<BlockTime>& blocks, double periodMs)
{
    RunFigures figures;
    std::vector<double> wall;

    for (const auto& block : blocks)
    {
        wall.push_back (block.wallMs);
        figures.meanMs += block.wallMs / (double) blocks.size();
        figures.overPeriod += block.wallMs > periodMs ? 1 : 0;

        if (block.wallMs > figures.worst.wallMs)
            figures.worst = block;

        figures.worstLateMs = std::max (figures.worstLateMs, block.lateMs);
    }

    std::sort (wall.begin(), wall.end());
    const auto at = [&wall] (double share)
    { return wall[std::min (wall.size() - 1, (std::size_t) std::ceil (share * (double) wall.size()) - 1)]; };
    figures.p99Ms = at (0.99);
    figures.p999Ms = at (0.999);
    return figures;
}

/** The calling thread's voluntary context switches so far. */
long voluntarySwitches()
{
    rusage usage{};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

/** What the audio thread of one paced run does: process block after block at the pace of the
    period, timing each; with automation, every few blocks it sets "Freeze Size" first, as a VST3 or
    LV2 host applies automation inside its process call. */
class PacedRun
{
public:
    PacedRun (QuillmoteAudioProcessor& processorToUse, int blockSizeToUse, bool automateToUse)
        : processor (processorToUse)
        , blockSize (blockSizeToUse)
        , automate (automateToUse)
        , noise (makeNoise ((int) sampleRate))
        , block (numChannels, blockSize)
    {
        const auto blocks = (std::size_t) (pacedSeconds * sampleRate / blockSize);
        blockTimes.resize (blocks);
    }

    /** Runs on its own thread while the calling thread runs the message loop; returns the times of
        the blocks after the warm-up, in ms. */
    std::vector<BlockTime> run (bool& realTime)
    {
        std::atomic<bool> finished{ false };
        std::thread audio (
            [&]
            {
                const sched_param param{ audioThreadPriority };
                realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
                processBlocks();
                finished = true;
            });

        while (!finished.load())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

        audio.join();
        const auto warmUp = (std::ptrdiff_t) (warmUpSeconds * sampleRate / blockSize);
        return { blockTimes.begin() + warmUp, blockTimes.end() };
    }

private:
    void processBlocks()
    {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::nanoseconds ((long long) (1.0e9 * blockSize / sampleRate));
        auto& size = *processor.freezeSizeParam;
        const float base = size.getValue();
        const float other = base > 0.5f ? base - automationStep : base + automationStep;
        juce::MidiBuffer midi;
        auto deadline = Clock::now();

        for (std::size_t b = 0; b < blockTimes.size(); ++b)
        {
            const auto late = std::chrono::duration<double, std::milli> (Clock::now() - deadline).count();
            copyNoiseBlock (noise, block, (int) b);
            const auto waits = voluntarySwitches();
            const auto cpu = LoadMeter::seconds (CLOCK_THREAD_CPUTIME_ID);
            const auto start = Clock::now();

            if (automate && b % blocksPerAutomationStep == 0)
            {
                const float value = (b / blocksPerAutomationStep) % 2 == 0 ? other : base;
                size.setValue (value);
                size.sendValueChangedMessageToListeners (value);
            }

            processor.processBlock (block, midi);
            const auto end = Clock::now();
            blockTimes[b] = { std::chrono::duration<double, std::milli> (end - start).count(),
                              1000.0 * (LoadMeter::seconds (CLOCK_THREAD_CPUTIME_ID) - cpu),
                              voluntarySwitches() - waits, late };

            // A late block starts the next period at once; a host's next cycle comes no sooner.
            deadline = std::max (deadline + period, end);
            sleepUntil (deadline);
        }
    }

    static void sleepUntil (std::chrono::steady_clock::time_point when)
    {
        const auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds> (when.time_since_epoch()).count();
        const timespec time{ (time_t) (ns / 1000000000), (long) (ns % 1000000000) };
        while (clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &time, nullptr) == EINTR)
        {
        }
    }

    QuillmoteAudioProcessor& processor;
    const int blockSize;
    const bool automate;
    const juce::AudioBuffer<float> noise;
    juce::AudioBuffer<float> block;
    std::vector<BlockTime> blockTimes;
};
} // namespace

void runPreparedBlocksSection (Targets& targets)
{
    std::printf ("\n8. Prepared block sizes: whole processor at defaults, stereo, %.0f kHz, prepared for and "
                 "called with the block; median of %d runs of %.0f s\n",
                 sampleRate / 1000.0, smallBlockRuns, smallBlockSeconds);
    std::printf ("%-10s %14s %14s %16s\n", "block", "CPU ms/s all", "audio thread", "x real time (all)");

    const auto noise = makeNoise ((int) sampleRate);

    for (const int blockSize : preparedBlockSizes)
    {
        auto processor = makeProcessor (blockSize, false);

        std::vector<double> all, audio;

        for (int run = 0; run < smallBlockRuns; ++run)
        {
            const auto load = processSmallBlocks (*processor, noise, blockSize);
            all.push_back (load.allThreads);
            audio.push_back (load.callingThread);
        }

        const auto load = median (all);
        std::printf ("%-10d %14.1f %14.1f %16.1f\n", blockSize, 1000.0 * load, 1000.0 * median (audio),
                     1.0 / load);

        if (blockSize <= 2)
            targets.add ("Whole processor at defaults, prepared block " + std::to_string (blockSize) +
                             ", CPU s per audio s, all threads",
                         load, 0.5, "s/s");
    }
}

void runRealTimeSection()
{
    const BusyLoad load;
    std::printf (
        "\n9. Real-time run: stereo, %.0f kHz, blocks paced in real time for %.0f s (the first %.1f s "
        "not counted), %d busy loops at normal priority; block times in ms\n",
        sampleRate / 1000.0, pacedSeconds, warmUpSeconds, load.size());
    std::printf (
        "   automation: \"Freeze Size\" set from the audio thread every %d blocks; for the worst block, its\n"
        "   time on the CPU and the times the audio thread blocked in it (waiting for a lock, an event\n"
        "   or the worker); a worst block neither on the CPU nor blocked was held from the CPU. \"late\":\n"
        "   the audio thread's worst wake-up lateness, the machine's own real-time latency\n",
        blocksPerAutomationStep);

    struct Setting
    {
        const char* name;
        bool sizeOne;
        bool automate;
    };

    const Setting settings[] = { { "defaults", false, false },
                                 { "defaults, automated", false, true },
                                 { "Freeze Size 1", true, false },
                                 { "Freeze Size 1, automated", true, true } };

    for (const int blockSize : pacedBlockSizes)
    {
        const double periodMs = 1000.0 * blockSize / sampleRate;
        std::printf ("%-26s %7s %7s %7s %8s %6s %10s %7s %7s  block %d, period %.2f ms\n", "settings", "mean",
                     "p99", "p99.9", "worst", ">per.", "worst CPU", "blocked", "late", blockSize, periodMs);

        for (const auto& setting : settings)
        {
            auto processor = makeProcessor (blockSize, setting.sizeOne);

            PacedRun run (*processor, blockSize, setting.automate);
            bool realTime = false;
            const auto figures = summarise (run.run (realTime), periodMs);
            std::printf ("%-26s %7.3f %7.3f %7.3f %8.3f %6d %10.3f %7ld %7.3f  audio thread %s\n",
                         setting.name, figures.meanMs, figures.p99Ms, figures.p999Ms, figures.worst.wallMs,
                         figures.overPeriod, figures.worst.cpuMs, figures.worst.waits, figures.worstLateMs,
                         realTime ? ("SCHED_FIFO " + std::to_string (audioThreadPriority)).c_str()
                                  : "normal (SCHED_FIFO not permitted)");
        }
    }
}
