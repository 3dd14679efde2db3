#include "dsp/ConvolverBackgroundThread.h"

#include "dsp/Convolver.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <sys/syscall.h>
#include <unistd.h>

namespace TessaroDSP
{
namespace
{
/** juce::Thread's timeout for waiting without a limit. */
constexpr int waitWithoutLimit = -1;

/** The lowest static priority of the real-time policies on Linux. */
constexpr int lowestRealTimePriority = 1;

bool isRealTime (int policy)
{
    return policy == SCHED_FIFO || policy == SCHED_RR;
}
} // namespace

ConvolverBackgroundThread::ConvolverBackgroundThread (Convolver& ownerToUse, std::size_t stackBytes)
    : juce::Thread (workerName, stackBytes)
    , owner (ownerToUse)
{
    // Refused when the system has no thread or memory left for it: the owner then runs its jobs
    // itself. Once created the thread runs at once; waiting for it gives its kernel id to the
    // scheduling calls from the first hand-over on.
    if (startThread (juce::Thread::Priority::high))
        started.wait (waitWithoutLimit);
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
    workerThreadId = (pid_t) syscall (SYS_gettid);
    started.signal();

    // The job is audio work: flush denormals here as the audio thread does.
    const juce::ScopedNoDenormals noDenormals;

    while (!threadShouldExit())
    {
        // A notify that comes before this wait is kept by the thread's event until it is reached.
        wait (waitWithoutLimit);

        if (threadShouldExit())
            return;

        owner.runQueuedJob();
    }
}

void ConvolverBackgroundThread::followCallerScheduling() noexcept
{
    if (++handOversSinceCheck < handOversBetweenChecks)
        return;

    handOversSinceCheck = 0;

    const auto wanted = workerSchedulingFor (callingThreadScheduling());

    if (wanted == requested)
        return;

    // Refused without the permission for real-time scheduling (EPERM): the worker then keeps its
    // scheduling, and is not asked again until the caller's changes.
    const sched_param param{ wanted.priority };
    sched_setscheduler (workerThreadId, wanted.policy, &param);
    requested = wanted;
}

ConvolverBackgroundThread::Scheduling ConvolverBackgroundThread::callingThreadScheduling() noexcept
{
    // Read from the kernel, not from the C library's record of the thread: a host may have its
    // audio thread made real-time from outside (a real-time service does so), which that record
    // does not see.
    auto policy = sched_getscheduler (0);
#ifdef SCHED_RESET_ON_FORK
    policy &= ~SCHED_RESET_ON_FORK;
#endif
    sched_param param{};

    if (!isRealTime (policy) || sched_getparam (0, &param) != 0)
        return {};

    return { policy, param.sched_priority };
}

ConvolverBackgroundThread::Scheduling
ConvolverBackgroundThread::workerSchedulingFor (const Scheduling& caller) noexcept
{
    if (!isRealTime (caller.policy) || caller.priority <= lowestRealTimePriority)
        return {};

    return { caller.policy, caller.priority - 1 };
}

} // namespace TessaroDSP
