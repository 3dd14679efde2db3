// Sections "Prepared block sizes" and "Real-time run". The first measures the whole processor at its
// defaults, 48 kHz, prepared for and called with small blocks: the cost of the Freeze head partition
// that follows the prepared size. The second paces blocks in real time on an audio thread (at
// SCHED_FIFO where permitted) while busy loops at normal priority hold every core, and reports each
// block's processing time beside the period, with and without "Freeze Size" automation from the
// audio thread; the main thread runs the message loop meanwhile, as a host's message thread does.
// Its last rows run in a child process that may not set real-time scheduling itself, whose audio
// thread this process makes real-time from outside, as a desktop's real-time service does for a
// host, with many more busy loops on the processors the child may use.

#include "LoadMeter.h"
#include "Sections.h"

#include "processor/QuillmoteAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <memory>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>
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
constexpr double defaultPacedSeconds = 20.0;
constexpr double warmUpSeconds = 0.5;
constexpr int audioThreadPriority = 70;
constexpr unsigned busyLoopsPerProcessor = 2;
constexpr unsigned outsideBusyLoopsPerProcessor = 16;
constexpr int blocksPerAutomationStep = 4;
constexpr float automationStep = 0.02f;

/** The descriptors on which the child of the outside-granted rows asks for real-time scheduling and
    hears the answer. */
constexpr int requestDescriptor = 3;
constexpr int answerDescriptor = 4;

/** Seconds of each paced row after the warm-up: QUILLMOTE_BENCH_PACED_SECONDS, else 20 (block 256
    needs more than 1000 blocks, about 5.4 s, for a p99.9). */
double pacedSeconds()
{
    const char* text = std::getenv ("QUILLMOTE_BENCH_PACED_SECONDS");
    const double seconds = text != nullptr ? std::atof (text) : 0.0;
    return seconds > 0.0 ? seconds : defaultPacedSeconds;
}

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

/** Busy loops at normal priority, loopsPerProcessor on each processor this process may use, each
    held to its processor, for as long as the object lives: with 2, a load like that of a busy
    workstation (load average about twice the cores). */
class BusyLoad
{
public:
    explicit BusyLoad (unsigned loopsPerProcessor)
    {
        cpu_set_t allowed;
        CPU_ZERO (&allowed);
        sched_getaffinity (0, sizeof (allowed), &allowed);

        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET (cpu, &allowed))
                for (unsigned i = 0; i < loopsPerProcessor; ++i)
                    threads.emplace_back ([this, cpu] { spinOn (cpu); });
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
    void spinOn (int cpu)
    {
        cpu_set_t only;
        CPU_ZERO (&only);
        CPU_SET (cpu, &only);
        pthread_setaffinity_np (pthread_self(), sizeof (only), &only);
        volatile double x = 1.0;

        while (!stop.load (std::memory_order_relaxed))
            x = x * 1.0000001 + 1e-9;
    }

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

/** A run's figures: the mean, p99, p99.9 and worst wall time, the blocks longer than the period
    (and of those, the ones in which the audio thread blocked), and the worst block itself. */
struct RunFigures
{
    double meanMs = 0.0, p99Ms = 0.0, p999Ms = 0.0;
    int overPeriod = 0, overPeriodBlocked = 0;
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
        figures.overPeriodBlocked += block.wallMs > periodMs && block.waits > 0 ? 1 : 0;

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
        const auto blocks = (std::size_t) ((warmUpSeconds + pacedSeconds()) * sampleRate / blockSize);
        blockTimes.resize (blocks);
    }

    /** Runs on its own thread, which first calls takeScheduling and keeps what it returns (the
        thread's scheduling, as text) in scheduling, while the calling thread runs the message loop;
        returns the times of the blocks after the warm-up, in ms. */
    std::vector<BlockTime> run (const std::function<std::string()>& takeScheduling, std::string& scheduling)
    {
        std::atomic<bool> finished{ false };
        std::thread audio (
            [&]
            {
                scheduling = takeScheduling();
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

//==============================================================================
// Scheduling of the audio thread

/** The calling thread's scheduling as the kernel has it, as text. */
std::string ownScheduling()
{
    const int policy = sched_getscheduler (0) & ~SCHED_RESET_ON_FORK;
    sched_param param{};
    sched_getparam (0, &param);

    if (policy == SCHED_FIFO || policy == SCHED_RR)
        return std::string (policy == SCHED_FIFO ? "SCHED_FIFO " : "SCHED_RR ") +
               std::to_string (param.sched_priority);

    return "normal";
}

/** Makes the calling thread SCHED_FIFO at audioThreadPriority itself; returns its scheduling. */
std::string takeRealTimeItself()
{
    const sched_param param{ audioThreadPriority };

    if (pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) != 0)
        return "normal (SCHED_FIFO not permitted)";

    return ownScheduling();
}

/** Asks the parent process to make the calling thread real-time and waits for its answer; returns
    the thread's scheduling then. */
std::string askParentForRealTime()
{
    const auto thread = (std::int32_t) syscall (SYS_gettid);
    std::int32_t error = ENOSYS;

    if (write (requestDescriptor, &thread, sizeof (thread)) != (ssize_t) sizeof (thread) ||
        read (answerDescriptor, &error, sizeof (error)) != (ssize_t) sizeof (error) || error != 0)
        return std::string ("not made real-time by the parent: ") + std::strerror (error);

    return ownScheduling() + " from outside";
}

/** True when this process may give one of its threads real-time scheduling itself. */
bool mayTakeRealTime()
{
    bool permitted = false;
    std::thread probe (
        [&permitted]
        {
            const sched_param param{ 1 };
            permitted = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
        });
    probe.join();
    return permitted;
}

//==============================================================================
// Rows

/** A setting of the processor for one row, with or without automation. */
struct Setting
{
    const char* name;
    bool sizeOne;
    bool automate;
};

void printHeader (int blockSize)
{
    const double periodMs = 1000.0 * blockSize / sampleRate;
    std::printf ("%-34s %7s %7s %7s %8s %6s %6s %10s %7s %7s  block %d, period %.2f ms\n", "settings", "mean",
                 "p99", "p99.9", "worst", ">per.", "(blk.)", "worst CPU", "blocked", "late", blockSize,
                 periodMs);
}

/** Runs one paced row on a processor made for it; prints its line. */
void runRow (int blockSize, const Setting& setting, const std::string& label,
             const std::function<std::string()>& takeScheduling)
{
    const double periodMs = 1000.0 * blockSize / sampleRate;
    auto processor = makeProcessor (blockSize, setting.sizeOne);
    PacedRun run (*processor, blockSize, setting.automate);
    std::string scheduling;
    const auto figures = summarise (run.run (takeScheduling, scheduling), periodMs);
    std::printf ("%-34s %7.3f %7.3f %7.3f %8.3f %6d %6d %10.3f %7ld %7.3f  audio thread %s\n", label.c_str(),
                 figures.meanMs, figures.p99Ms, figures.p999Ms, figures.worst.wallMs, figures.overPeriod,
                 figures.overPeriodBlocked, figures.worst.cpuMs, figures.worst.waits, figures.worstLateMs,
                 scheduling.c_str());
    std::fflush (stdout);
}

//==============================================================================
// Real time granted from outside

/** The argument that makes the program the child of the outside-granted rows. */
constexpr const char* outsideChildArgument = "--outside-real-time-child";

const Setting outsideSettings[] = { { "defaults", false, false }, { "Freeze Size 1", true, false } };

/** Takes from the calling process, which is about to start the child, what lets it set real-time
    scheduling itself: its allowance of real-time priorities, and CAP_SYS_NICE from the capabilities
    that the child's program gets. Calls only what may be called between fork and exec. */
void dropRealTimePermission()
{
    const rlimit none{ 0, 0 };
    setrlimit (RLIMIT_RTPRIO, &none);
    prctl (PR_CAPBSET_DROP, CAP_SYS_NICE, 0, 0, 0);
}

/** Makes the thread a SCHED_FIFO thread at audioThreadPriority; returns 0 or the error. */
std::int32_t makeRealTimeFromOutside (pid_t thread)
{
    const sched_param param{ audioThreadPriority };
    return sched_setscheduler (thread, SCHED_FIFO, &param) == 0 ? 0 : errno;
}

/** Runs this program as the child of the outside-granted rows for one block size, and makes each
    audio thread it names real-time until it ends. */
void runOutsideChild (int blockSize, bool withPermission)
{
    int request[2], answer[2];

    if (pipe2 (request, O_CLOEXEC) != 0 || pipe2 (answer, O_CLOEXEC) != 0)
    {
        std::printf ("   (no pipes for the child: %s)\n", std::strerror (errno));
        return;
    }

    const std::string blockText = std::to_string (blockSize);
    const std::string permissionText = withPermission ? "1" : "0";
    char* const arguments[] = { const_cast<char*> ("quillmote-bench"),
                                const_cast<char*> (outsideChildArgument),
                                const_cast<char*> (blockText.c_str()),
                                const_cast<char*> (permissionText.c_str()), nullptr };
    std::fflush (stdout);
    const pid_t child = fork();

    if (child == 0)
    {
        if (!withPermission)
            dropRealTimePermission();

        dup2 (request[1], requestDescriptor);
        dup2 (answer[0], answerDescriptor);
        execv ("/proc/self/exe", arguments);
        _exit (127);
    }

    close (request[1]);
    close (answer[0]);
    std::int32_t thread = 0;

    // One request per row; the requests end when the child does.
    while (child > 0 && read (request[0], &thread, sizeof (thread)) == (ssize_t) sizeof (thread))
    {
        const auto error = makeRealTimeFromOutside ((pid_t) thread);

        if (write (answer[1], &error, sizeof (error)) != (ssize_t) sizeof (error))
            break;
    }

    close (request[0]);
    close (answer[1]);

    if (child < 0)
        std::printf ("   (the child could not be started: %s)\n", std::strerror (errno));
    else
        waitpid (child, nullptr, 0);
}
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
    {
        const BusyLoad load (busyLoopsPerProcessor);
        std::printf (
            "\n9. Real-time run: stereo, %.0f kHz, blocks paced in real time for %.0f s per row after %.1f s "
            "not counted, %d busy loops at normal priority; block times in ms\n",
            sampleRate / 1000.0, pacedSeconds(), warmUpSeconds, load.size());
        std::printf (
            "   automation: \"Freeze Size\" set from the audio thread every %d blocks; \"(blk.)\": of\n",
            blocksPerAutomationStep);
        std::printf (
            "   the blocks over the period, those in which the audio thread blocked (waiting for a lock,\n"
            "   an event or the worker); for the worst block, its time on the CPU and the times the audio\n"
            "   thread blocked in it; a worst block neither on the CPU nor blocked was held from the CPU.\n"
            "   \"late\": the audio thread's worst wake-up lateness, the machine's own real-time latency\n");

        const Setting settings[] = { { "defaults", false, false },
                                     { "defaults, automated", false, true },
                                     { "Freeze Size 1", true, false },
                                     { "Freeze Size 1, automated", true, true } };

        for (const int blockSize : pacedBlockSizes)
        {
            printHeader (blockSize);

            for (const auto& setting : settings)
                runRow (blockSize, setting, setting.name, takeRealTimeItself);
        }
    }

    std::printf (
        "\n   Real time granted from outside: each row in a child process, which this process makes\n"
        "   SCHED_FIFO %d, with %u busy loops at normal priority on each processor it may use; in a\n"
        "   child that may not set real-time scheduling itself (RLIMIT_RTPRIO 0, no CAP_SYS_NICE) and\n"
        "   in one that may\n",
        audioThreadPriority, outsideBusyLoopsPerProcessor);

    for (const int blockSize : pacedBlockSizes)
    {
        printHeader (blockSize);

        for (const bool withPermission : { false, true })
            runOutsideChild (blockSize, withPermission);
    }
}

bool isOutsideRealTimeChild (int argc, char** argv)
{
    return argc == 4 && std::strcmp (argv[1], outsideChildArgument) == 0;
}

int runOutsideRealTimeChild (char** argv)
{
    const int blockSize = std::atoi (argv[2]);
    const bool mayItself = mayTakeRealTime();
    const char* permission = mayItself ? "may set RT" : "may not set RT";

    // The label comes from trying, not from how the child was started: a system that lets the
    // child set real time anyway shows it.
    if ((std::strcmp (argv[3], "1") == 0) != mayItself)
        std::printf ("   (this child %s, against its set-up)\n", permission);

    const BusyLoad load (outsideBusyLoopsPerProcessor);

    for (const auto& setting : outsideSettings)
        runRow (blockSize, setting, std::string (setting.name) + ", " + permission, askParentForRealTime);

    return 0;
}
