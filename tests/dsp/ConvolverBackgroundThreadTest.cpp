#include "dsp/ConvolverBackgroundThread.h"

#include "ConvolutionTestSignals.h"
#include "HandOverConvolver.h"

#include <gtest/gtest.h>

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
