#include "dsp/ConvolverBackgroundThread.h"

#include "dsp/Convolver.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace TessaroDSP
{
namespace
{
/** How long the destructor waits for the worker to leave its loop. */
constexpr int stopTimeoutMs = 1150;
} // namespace

ConvolverBackgroundThread::ConvolverBackgroundThread (Convolver* ownerToUse)
    : juce::Thread ("ConvolverBackgroundThread")
    , owner (ownerToUse)
{
    startThread (juce::Thread::Priority::high);
}

ConvolverBackgroundThread::~ConvolverBackgroundThread()
{
    signalThreadShouldExit();
    notify();
    stopThread (stopTimeoutMs);
}

void ConvolverBackgroundThread::run()
{
    // The job is audio work: flush denormals here as the audio thread does.
    const juce::ScopedNoDenormals noDenormals;

    while (!threadShouldExit())
    {
        // A notify that comes before this wait is kept by the thread's event until it is reached.
        wait (-1);

        if (threadShouldExit())
            return;

        owner->runBackgroundJob();
        owner->backgroundEvent.signal();
    }
}

} // namespace TessaroDSP
