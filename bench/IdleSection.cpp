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
    long voluntarySwitches = 0;
};

/** The whole process's CPU time and voluntary context switches so far, all threads together. The
    time is the scheduler's own account, exact, where getrusage's is sampled at the kernel's tick. */
Usage processUsage()
{
    timespec cpu{};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &cpu);
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    return { (double) cpu.tv_sec + 1.0e-9 * (double) cpu.tv_nsec, usage.ru_nvcsw };
}

/** Runs the blocking message loop for idleSeconds; returns the process's usage per second. The
    end comes as one message from a thread that sleeps meanwhile. */
Usage idleUsagePerSecond()
{
    std::atomic<bool> over{ false };
    const auto before = processUsage();
    const auto start = std::chrono::steady_clock::now();

    std::thread ender (
        [&over]
        {
            std::this_thread::sleep_for (std::chrono::duration<double> (idleSeconds));
            juce::MessageManager::callAsync ([&over] { over = true; });
        });

    while (!over)
        juce::dispatchNextMessageOnSystemQueue (false);

    ender.join();
    const auto after = processUsage();
    const auto elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    return { (after.cpuSeconds - before.cpuSeconds) / elapsed,
             (long) ((double) (after.voluntarySwitches - before.voluntarySwitches) / elapsed) };
}
} // namespace

void runIdleSection (Targets& targets)
{
    std::printf ("\n10. Idle cost: the blocking message loop for %.0f s, per second of the whole process\n",
                 idleSeconds);
    std::printf ("%-44s %10s %12s %14s\n", "", "CPU ms", "vol. switches", "timer ticks");

    const auto none = idleUsagePerSecond();
    std::printf ("%-44s %10.2f %12ld %14s\n", "no processor", 1000.0 * none.cpuSeconds,
                 none.voluntarySwitches, "-");

    auto processor = std::make_unique<TickCountingProcessor>();
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);
    const auto ticksBefore = processor->ticks;
    const auto idle = idleUsagePerSecond();
    const auto ticksPerSecond = (processor->ticks - ticksBefore) / idleSeconds;

    std::printf ("%-44s %10.2f %12ld %14.1f\n", "one prepared processor, idle", 1000.0 * idle.cpuSeconds,
                 idle.voluntarySwitches, ticksPerSecond);

    targets.add ("Idle prepared processor: CPU of the whole process per second", 1000.0 * idle.cpuSeconds,
                 1.0, "ms");
    targets.add ("Idle prepared processor: message-thread wake-ups (timer ticks) per second", ticksPerSecond,
                 20.0, "/s");
}
