#include "dsp/ConvolverBackgroundThread.h"

#include "dsp/Convolver.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace TessaroDSP
{
namespace
{
/** juce::Thread's timeout for waiting until the thread has exited, however long that takes. */
constexpr int waitWithoutLimit = -1;
} // namespace

ConvolverBackgroundThread::ConvolverBackgroundThread (Convolver* ownerToUse)
    : juce::Thread ("ConvolverBackgroundThread")
    , owner (ownerToUse)
{
    startThread (juce::Thread::Priority::high);
}

ConvolverBackgroundThread::~ConvolverBackgroundThread()
{
    // The job is bounded, so waiting without a limit ends; a limit could only end in killing the
    // thread by force, which takes the whole process with it.
    signalThreadShouldExit();
    notify();
    stopThread (waitWithoutLimit);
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
