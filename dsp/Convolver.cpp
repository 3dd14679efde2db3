#include "dsp/Convolver.h"

#include "dsp/ConvolverBackgroundThread.h"

#include <utility>

namespace TessaroDSP
{
namespace
{
/** Asks the system for its default stack size for the worker. */
constexpr std::size_t defaultStack = 0;
} // namespace

Convolver::Convolver()
    : Convolver (defaultStack, {})
{
}

Convolver::Convolver (std::size_t workerStackBytes, std::function<void()> beforeClaiming)
    : workerWoken (std::move (beforeClaiming))
{
    // Without priority inheritance (not offered), the lock still orders the wait after the job.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init (&attributes);
    pthread_mutexattr_setprotocol (&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init (&jobLock, &attributes);
    pthread_mutexattr_destroy (&attributes);

    // The state and the lock exist before the worker that uses them.
    auto worker = std::make_unique<ConvolverBackgroundThread> (*this, workerStackBytes);

    if (worker->hasStarted())
        backgroundThread = std::move (worker);
}

Convolver::~Convolver()
{
    backgroundThread.reset();
    pthread_mutex_destroy (&jobLock);
}

void Convolver::startBackgroundProcessing()
{
    if (backgroundThread == nullptr)
    {
        runBackgroundJob();
        return;
    }

    // Before the job is queued, so that the worker already runs it at the scheduling that suits
    // the caller.
    backgroundThread->followCallerScheduling();
    jobState.store (JobState::queued, std::memory_order_release);
    backgroundThread->notify();
}

void Convolver::waitForBackgroundProcessing()
{
    auto state = JobState::queued;

    if (jobState.compare_exchange_strong (state, JobState::idle, std::memory_order_acquire))
    {
        runBackgroundJob();
        return;
    }

    // A job under way: the worker holds jobLock until it has ended the job, and runs at this
    // thread's priority while this thread waits for the lock.
    if (state == JobState::running)
    {
        pthread_mutex_lock (&jobLock);
        pthread_mutex_unlock (&jobLock);
    }
}

void Convolver::runQueuedJob()
{
    if (workerWoken)
        workerWoken();

    // Taken before the claim, so that a thread that sees the job running finds the lock held.
    pthread_mutex_lock (&jobLock);
    auto state = JobState::queued;

    // Fails when the job was taken back, or for a notify whose job was taken back.
    if (jobState.compare_exchange_strong (state, JobState::running, std::memory_order_acquire))
    {
        runBackgroundJob();
        jobState.store (JobState::idle, std::memory_order_release);
    }

    pthread_mutex_unlock (&jobLock);
}

} // namespace TessaroDSP
