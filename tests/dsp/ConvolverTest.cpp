#include "dsp/Convolver.h"

#include "AllocationCounter.h"
#include "ConvolutionTestSignals.h"
#include "HandOverConvolver.h"

#include <gtest/gtest.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <thread>

using namespace ConvolutionTestSignals;

namespace
{
constexpr int headSize = 64;
constexpr int tailSize = 256;

/** Impulse responses for the three stage layouts: head only, head and first tail, all three. */
const int stageLayoutLengths[] = { 200, 400, 3000 };

struct StreamResult
{
    std::vector<float> output;
    std::size_t allocations = 0;
};

/** Streams input through the convolver from a separate audio thread, counting its allocations. */
StreamResult processOnAudioThread (TessaroDSP::Convolver& convolver, const std::vector<float>& input,
                                   const std::vector<int>& lengths)
{
    StreamResult result;
    result.output.resize (input.size());

    std::thread audioThread (
        [&]
        {
            // As a host's audio thread does, and as the worker does for its jobs.
            const juce::ScopedNoDenormals noDenormals;
            ScopedAllocationCounter allocations;
            processInCalls (convolver, input.data(), result.output.data(), lengths);

            result.allocations = allocations.getCount();
        });

    audioThread.join();
    return result;
}

/** Records the thread of every background job; a job that runs on another thread than the one that
    created the convolver (its worker, or a guard thread) signals jobBegun and then takes jobMs more. */
class RecordingConvolver : public HandOverConvolver
{
public:
    RecordingConvolver (WorkerGate& gate, int jobMsToUse)
        : HandOverConvolver (0, gate)
        , jobMs (jobMsToUse)
    {
    }

    std::vector<std::thread::id> jobThreads; // each entry handed over with its job
    juce::WaitableEvent jobBegun;

protected:
    void runBackgroundJob() override
    {
        jobThreads.push_back (std::this_thread::get_id());

        if (std::this_thread::get_id() != creator)
        {
            jobBegun.signal();
            juce::Thread::sleep (jobMs);
        }

        HandOverConvolver::runBackgroundJob();
    }

private:
    const int jobMs;
    const std::thread::id creator = std::this_thread::get_id();
};

/** What the audio thread saw between one init and the next marking. */
struct Epoch
{
    int irIndex = 0;
    std::vector<float> input, output;
};
} // namespace

TEST (ConvolverThreadingTest, StreamingThroughTheWorkerEqualsDirectConvolution)
{
    const int callPatterns[] = { 1, 3, headSize, tailSize + 5, 0 };
    const auto input = noise (5000, 31);

    for (int irLength : stageLayoutLengths)
    {
        const auto ir = decayingNoise (irLength, (unsigned) irLength);
        const auto expected = directConvolution (input, ir);

        for (int callLength : callPatterns)
        {
            TessaroDSP::Convolver convolver;
            convolver.init (headSize, tailSize, ir.data(), (int) ir.size());
            const auto result =
                processOnAudioThread (convolver, input, callLengths ((int) input.size(), callLength));

            EXPECT_LT (maxError (result.output, expected), tolerance)
                << "L " << irLength << ", calls of " << callLength;
            EXPECT_EQ (result.allocations, 0u) << "L " << irLength << ", calls of " << callLength;
        }
    }
}

TEST (ConvolverThreadingTest, RebuildsFromTheControlThreadWhileTheAudioThreadProcesses)
{
    // The control side: mark not ready, pass once through the process lock, wait for the worker,
    // reset, init with the next impulse response. The audio side: under the process lock, process
    // only while ready. Each epoch's output must be the direct convolution of that epoch's input.
    constexpr int rebuilds = 9;
    constexpr int samplesPerEpoch = 10 * tailSize;
    constexpr auto recordedPerEpoch = (std::size_t) samplesPerEpoch;

    std::vector<std::vector<float>> irs;

    for (int length : stageLayoutLengths)
        irs.push_back (decayingNoise (length, (unsigned) length + 1));

    const auto source = noise (1 << 16, 32);
    TessaroDSP::Convolver convolver;
    std::mutex processLock;
    std::atomic<int> epoch{ 0 }, irIndex{ 0 }, epochSeen{ -1 }, samplesInEpochSeen{ 0 };
    std::atomic<bool> stop{ false }, processedWhileMarked{ false };
    std::vector<Epoch> epochs;

    convolver.init (headSize, tailSize, irs[0].data(), (int) irs[0].size());

    std::thread audioThread (
        [&]
        {
            const auto lengths = callLengths (1 << 20, 0, 300, 33);
            std::vector<float> output (300);
            std::size_t call = 0;
            int position = 0;
            bool epochOpen = false;

            while (!stop.load())
            {
                const int n = lengths[call++ % lengths.size()];
                position = position + n <= (int) source.size() ? position : 0;
                const float* in = source.data() + position;
                position += n;
                bool processed = false;
                int epochOfBlock = 0;

                {
                    std::lock_guard<std::mutex> lock (processLock);

                    if (convolver.isReady())
                    {
                        epochOfBlock = epoch.load();
                        std::fill (output.begin(), output.end(), std::numeric_limits<float>::quiet_NaN());
                        convolver.process (in, output.data(), n);
                        processed = !std::isnan (output[0]);
                    }
                }

                if (!processed)
                {
                    epochOpen = false;
                    continue;
                }

                if (epochs.empty() || epochOfBlock != epochSeen.load())
                {
                    epochs.push_back ({ irIndex.load(), {}, {} });
                    samplesInEpochSeen.store (0);
                    epochSeen.store (epochOfBlock);
                    epochOpen = true;
                }

                if (!epochOpen)
                    processedWhileMarked.store (true);

                auto& current = epochs.back();

                if (current.input.size() < recordedPerEpoch)
                {
                    current.input.insert (current.input.end(), in, in + n);
                    current.output.insert (current.output.end(), output.begin(), output.begin() + n);
                }

                samplesInEpochSeen.fetch_add (n);
            }
        });

    for (int next = 1; next <= rebuilds; ++next)
    {
        // Hand-off from the audio thread: it has processed enough of the current epoch.
        while (!(epochSeen.load() == next - 1 && samplesInEpochSeen.load() >= samplesPerEpoch))
            std::this_thread::yield();

        convolver.markNotReady();
        {
            std::lock_guard<std::mutex> pass (processLock);
        }
        convolver.waitForBackgroundProcessing();
        convolver.reset();

        const int index = next % (int) irs.size();
        irIndex.store (index);
        epoch.store (next);
        convolver.init (headSize, tailSize, irs[(std::size_t) index].data(),
                        (int) irs[(std::size_t) index].size());
    }

    while (!(epochSeen.load() == rebuilds && samplesInEpochSeen.load() >= samplesPerEpoch))
        std::this_thread::yield();

    stop.store (true);
    audioThread.join();

    EXPECT_FALSE (processedWhileMarked.load())
        << "a block was processed after the convolver was marked not ready";
    ASSERT_EQ (epochs.size(), (std::size_t) rebuilds + 1);

    for (std::size_t e = 0; e < epochs.size(); ++e)
    {
        const auto& seen = epochs[e];
        EXPECT_EQ (seen.irIndex, (int) (e % irs.size()));
        EXPECT_GE (seen.input.size(), recordedPerEpoch);
        EXPECT_LT (maxError (seen.output, directConvolution (seen.input, irs[(std::size_t) seen.irIndex])),
                   tolerance)
            << "epoch " << e;
    }
}

TEST (ConvolverThreadingTest, DestructionWaitsForAJobInFlightAndReturnsWhenIdle)
{
    // Long tail blocks keep each job in flight when its convolver is destroyed. A destructor that
    // did not wait for it would leave the worker on freed members, which the sanitizer runs of
    // this suite report; a worker that did not leave when asked would keep the destructor waiting.
    constexpr int longTailSize = 16384;
    const auto ir = decayingNoise (3 * longTailSize, 34);
    const auto input = noise (longTailSize, 35);
    std::vector<float> output (input.size());

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            for (int round = 0; round < 5; ++round)
            {
                {
                    TessaroDSP::Convolver idle;
                    idle.waitForBackgroundProcessing(); // signalled by the constructor
                }

                {
                    TessaroDSP::Convolver busy;
                    busy.init (headSize, longTailSize, ir.data(), (int) ir.size());
                    busy.process (input.data(), output.data(), (int) input.size()); // hands a job over
                }
            }
        }));
}

TEST (ConvolverThreadingTest, AJobTheWorkerHasNotClaimedIsTakenBackAndOneUnderWayIsWaitedFor)
{
    // A worker held from the CPU (here, at its gate) must not hold up the thread that waits for
    // its job: that thread runs the job itself. A job the worker has claimed stays with it.
    constexpr int jobMs = 50;
    const auto ir = decayingNoise (3000, 40);
    const auto self = std::this_thread::get_id();
    WorkerGate gate;
    RecordingConvolver convolver (gate, jobMs);
    convolver.init (headSize, tailSize, ir.data(), (int) ir.size());

    gate.close();
    convolver.startBackgroundProcessing();
    gate.waitUntilWorkerHeld();
    EXPECT_TRUE (returnsWithinAMinute ([&] { convolver.waitForBackgroundProcessing(); }))
        << "waited for a worker that had not started the job";
    ASSERT_EQ (convolver.jobThreads.size(), 1u);
    EXPECT_NE (convolver.jobThreads[0], self) << "taken back by the guard's thread, which waited";
    gate.open();
    convolver.jobBegun.reset(); // signalled by the guard's thread, which ran the first job

    convolver.startBackgroundProcessing();
    convolver.jobBegun.wait (-1);
    convolver.waitForBackgroundProcessing();
    ASSERT_EQ (convolver.jobThreads.size(), 2u) << "the job under way was run once, to its end";
    EXPECT_NE (convolver.jobThreads[1], self);
    EXPECT_NE (convolver.jobThreads[1], convolver.jobThreads[0]) << "it ran on the worker";
}

TEST (ConvolverThreadingTest, OutputIsTheSameWhicheverThreadRunsTheJobs)
{
    // The worker runs every job, or is held so that the audio thread takes each back, or could not
    // be created so that each runs in place: the same bits come out, with no allocation.
    const auto ir = decayingNoise (3000, 41);
    const auto input = noise (20000, 42);
    const auto lengths = callLengths ((int) input.size(), 0, 300, 43);

    const struct
    {
        const char* name;
        std::size_t workerStack;
        bool holdWorker;
    } cases[] = { { "on the worker", 0, false },
                  { "taken back from a held worker", 0, true },
                  { "in place without a worker", stackTheSystemCannotGive, false } };

    std::vector<float> reference;

    for (const auto& c : cases)
    {
        WorkerGate gate;
        HandOverConvolver convolver (c.workerStack, gate);
        convolver.init (headSize, tailSize, ir.data(), (int) ir.size());

        if (c.holdWorker)
            gate.close();

        const auto result = processOnAudioThread (convolver, input, lengths);
        convolver.waitForBackgroundProcessing(); // takes the last job back from a held worker
        gate.open();

        EXPECT_EQ (result.allocations, 0u) << c.name;

        if (reference.empty())
        {
            reference = result.output;
            EXPECT_LT (maxError (reference, directConvolution (input, ir)), tolerance);
        }
        else
        {
            EXPECT_TRUE (result.output == reference) << c.name;
        }
    }
}
