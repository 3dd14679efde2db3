#pragma once

#include "dsp/DoubleConvolver.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <pthread.h>

namespace TessaroDSP
{
class ConvolverBackgroundThread;

/** The two-stage convolver whose rest of the tail runs on its own worker thread.

    The hand-off: at the end of every tail block the audio thread waits for the job it handed over
    one tail block earlier, takes its output and hands the new block over. A job is one atomic
    state, jobState:
    - idle: no job in flight; the audio thread queues one (queued) and notifies the worker;
    - queued: the worker claims it (running) by a compare-exchange, or the waiting thread takes it
      back (idle) by one and runs it itself; whichever succeeds owns the job;
    - running: the worker runs the job, then sets idle.
    So the audio thread never waits for a job that the worker has not started (a worker kept from
    the CPU by a busy machine leaves its jobs to the audio thread), only for one under way, whose
    length is bounded. While a job is owned by one thread only that thread touches the rest-of-tail
    stage, backgroundInput and tailOutput; the state's release and acquire order memory between
    the two threads. Where the system cannot create the worker, every job runs in place.

    The one lock, jobLock, is a priority-inheriting mutex that the worker holds from before it
    tries to claim a job until it has set idle again. A thread that finds the job running waits for
    it by taking jobLock: the kernel then lends the worker that thread's priority until the job
    ends, so a real-time audio thread's wait is not stretched by a worker at normal scheduling
    (where the process may not set real-time scheduling itself) that other work keeps from the CPU.
*/
class Convolver : public DoubleConvolver
{
public:
    /** Creates an empty, not-ready convolver and starts its worker, which sleeps until a job comes. */
    Convolver();

    /** Stops the worker, waiting for a job under way to finish, then frees everything. */
    ~Convolver() override;

    /** Returns once the job handed over last has ended: runs it on the calling thread when the
        worker has not claimed it, waits without a time limit for one under way. */
    void waitForBackgroundProcessing() override;

protected:
    /** For tests: a worker with a stack of workerStackBytes (0 for the system's default; one the
        system cannot give leaves the convolver without a worker), and a call the worker makes each
        time it wakes, before it claims a job (holding it there leaves the job queued). */
    Convolver (std::size_t workerStackBytes, std::function<void()> beforeClaiming);

    /** Hands the job in backgroundInput over to the worker, or runs it at once without one. */
    void startBackgroundProcessing() override;

private:
    friend class ConvolverBackgroundThread;

    enum class JobState
    {
        idle,
        queued,
        running
    };

    /** Called by the worker when woken: claims a queued job and runs it; nothing when there is none. */
    void runQueuedJob();

    /** See the class comment. */
    std::atomic<JobState> jobState{ JobState::idle };

    /** See the class comment. */
    pthread_mutex_t jobLock;

    const std::function<void()> workerWoken;

    /** The worker; null when the system could not create it. Deleted first in the destructor. */
    std::unique_ptr<ConvolverBackgroundThread> backgroundThread;

    JUCE_DECLARE_NON_COPYABLE (Convolver)
};

} // namespace TessaroDSP
