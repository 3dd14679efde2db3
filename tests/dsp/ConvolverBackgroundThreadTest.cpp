#include "dsp/ConvolverBackgroundThread.h"

#include "ConvolutionTestSignals.h"
#include "HandOverConvolver.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
/** A convolver whose background job first sleeps for jobMs, as a job does that a loaded machine
    keeps from the CPU that long; it counts the jobs that ran to their end. */
class SlowJobConvolver : public HandOverConvolver
{
public:
    SlowJobConvolver (int jobMsToUse, juce::WaitableEvent& jobBegunToUse, std::atomic<int>& jobsEndedToUse)
        : jobMs (jobMsToUse)
        , jobBegun (jobBegunToUse)
        , jobsEnded (jobsEndedToUse)
    {
    }

protected:
    void runBackgroundJob() override
    {
        // The owner may be destroyed down to the Convolver part while this runs: take what the job
        // needs of this class first.
        const int sleepMs = jobMs;
        auto& ended = jobsEnded;
        jobBegun.signal();

        juce::Thread::sleep (sleepMs);
        TessaroDSP::Convolver::runBackgroundJob();
        ++ended;
    }

private:
    const int jobMs;
    juce::WaitableEvent& jobBegun;
    std::atomic<int>& jobsEnded;
};
} // namespace

TEST (ConvolverBackgroundThreadTest, RunsUnderItsNameUntilDestroyed)
{
    TessaroDSP::Convolver owner;
    auto worker = std::make_unique<TessaroDSP::ConvolverBackgroundThread> (&owner);

    EXPECT_EQ (worker->getThreadName(), juce::String ("ConvolverBackgroundThread"));
    EXPECT_TRUE (worker->isThreadRunning());

    EXPECT_TRUE (returnsWithinAMinute ([&] { worker.reset(); })) << "the sleeping worker leaves when asked";
}

TEST (ConvolverBackgroundThreadingTest, RunsEachJobHandedOverAndThenSignalsItsOwner)
{
    // Each wait returns only once the worker has run the job and signalled. The first hand-over
    // follows the construction at once, often before the worker first waits: it must be kept.
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 36);

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            for (int round = 0; round < 200; ++round)
            {
                HandOverConvolver convolver;
                convolver.init (64, 256, ir.data(), (int) ir.size());

                for (int job = 0; job < 3; ++job)
                {
                    convolver.startBackgroundProcessing();
                    convolver.waitForBackgroundProcessing();
                }
            }
        }));
}

TEST (ConvolverBackgroundThreadingTest, DestroyingTheConvolverWaitsForAJobUnderWayHoweverLongItTakes)
{
    // A worker that is stopped while its job runs finishes that job and returns; it is never killed,
    // which would end the whole process, however long the job is held from the CPU. 2 s is beyond
    // any limit the stop could have been given (its former one was 1150 ms).
    constexpr int jobMs = 2000;
    const auto ir = ConvolutionTestSignals::decayingNoise (3000, 37);
    juce::WaitableEvent jobBegun;
    std::atomic<int> jobsEnded{ 0 };

    EXPECT_TRUE (returnsWithinAMinute (
        [&]
        {
            auto convolver = std::make_unique<SlowJobConvolver> (jobMs, jobBegun, jobsEnded);
            convolver->init (64, 256, ir.data(), (int) ir.size());
            convolver->startBackgroundProcessing();
            jobBegun.wait (-1);
            convolver.reset();
        }));

    EXPECT_EQ (jobsEnded.load(), 1) << "the job under way ran to its end before the worker stopped";
}
