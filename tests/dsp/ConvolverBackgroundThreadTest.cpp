#include "dsp/ConvolverBackgroundThread.h"

#include "dsp/Convolver.h"

#include <gtest/gtest.h>

TEST (ConvolverBackgroundThreadTest, RunsUnderItsNameUntilDestroyed)
{
    TessaroDSP::Convolver owner;
    auto worker = std::make_unique<TessaroDSP::ConvolverBackgroundThread> (&owner);

    EXPECT_EQ (worker->getThreadName(), juce::String ("ConvolverBackgroundThread"));
    EXPECT_TRUE (worker->isThreadRunning());

    worker.reset(); // asks the sleeping worker to exit and waits for it
}
