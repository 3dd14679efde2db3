// Section "Idle cost": what a prepared processor that plays nothing and changes nothing costs the
// process while JUCE's blocking message loop runs, as a host's message thread runs it: CPU time
// and voluntary context switches (each a thread that slept and was woken) per second, beside the
// same loop without a processor.

#include "Sections.h"

#include "processor/QuillmoteAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <time.h>

namespace juce
{
// JUCE's own blocking dispatch, the step of MessageManager::runDispatchLoop: it sleeps until an
// event comes. runDispatchLoopUntil polls every millisecond instead, and runDispatchLoop itself
// can only be left for good.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double idleSeconds = 5.0;
constexpr double settleSeconds = 0.5;

/** The processor with its timer's ticks counted. */
class TickCountingProcessor : public QuillmoteAudioProcessor
{
public:
    void timerCallback() override
    {
        QuillmoteAudioProcessor::timerCallback();
        ++ticks;
    }

    int ticks = 0; // message thread only
};

struct Usage
{
    double cpuSeconds = 0.0;
    double voluntarySwitches = 0.0;
};

/** The whole process's CPU time and voluntary context switches so far, all threads together. The
    time is the scheduler's own account, exact, where getrusage's is sampled at the kernel's tick. */
Usage processUsage()
{
    timespec cpu{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return { (double) cpu.tv_sec + 1.0e-9 * (double) cpu.tv_nsec, (double) usage.ru_nvcsw };
}

/** Runs the blocking message loop for the given seconds; returns the process's usage per second.
    The end comes as one message from a thread that sleeps meanwhile. */
Usage loopUsagePerSecond (double seconds)
{
    std::atomic<bool> over{ false };
    const auto before = processUsage();
    const auto start = std::chrono::steady_clock::now();

    std::thread ender (
        [&over, seconds]
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
            juce::MessageManager::callAsync ([&over] { over = true; });
        });

    while (!over)
        juce::dispatchNextMessageOnSystemQueue (false);

    ender.join();
    const auto after = processUsage();
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    return { (after.cpuSeconds - before.cpuSeconds) / elapsed,
             (double) (after.voluntarySwitches - before.voluntarySwitches) / elapsed };
}

/** The loop's usage once what came before (a prepare's last messages, a deletion) has settled. */
Usage idleUsagePerSecond()
{
    loopUsagePerSecond (settleSeconds);
    return loopUsagePerSecond (idleSeconds);
}

void printRow (const char* what, const Usage& usage, const char* ticks)
{
    std::printf ("%-48s %10.2f %14.1f %12s\n", what, 1000.0 * usage.cpuSeconds, usage.voluntarySwitches,
                 ticks);
}
} // namespace

void runIdleSection (Targets& targets)
{
    std::printf (
        "\n10. Idle cost: JUCE's blocking message loop for %.0f s, per second of the whole process\n",
        idleSeconds);
    std::printf ("%-48s %10s %14s %12s\n", "", "CPU ms", "vol. switches", "timer ticks");

    // The processor first: the loop alone is measured after it, with JUCE's timer thread, which the
    // processor's timer starts and which every JUCE host runs anyway, in both.
    auto processor = std::make_unique<TickCountingProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    loopUsagePerSecond (settleSeconds);
    const auto ticksBefore = processor->ticks;
    const auto idle = loopUsagePerSecond (idleSeconds);
    const auto ticksPerSecond = (processor->ticks - ticksBefore) / idleSeconds;
    processor.reset();
    const auto alone = idleUsagePerSecond();

    printRow ("one prepared processor, idle", idle, juce::String (ticksPerSecond, 1).toRawUTF8());
    printRow ("the loop alone, after the processor", alone, "-");

    const auto processorCpuMs = 1000.0 * (idle.cpuSeconds - alone.cpuSeconds);
    const auto processorSwitches = idle.voluntarySwitches - alone.voluntarySwitches;
    std::printf ("   the processor's own: %.2f ms of CPU and %.1f context switches per second\n",
                 processorCpuMs, processorSwitches);

    targets.add ("Idle prepared processor: its own CPU time per second", processorCpuMs, 1.0, "ms");
    targets.add ("Idle prepared processor: its own context switches (wake-ups) per second", processorSwitches,
                 20.0, "/s");
}
