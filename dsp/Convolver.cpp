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
    // The state and the event exist before the worker that uses them.
    auto worker = std::make_unique<ConvolverBackgroundThread> (*this, workerStackBytes);

    if (worker->hasStarted())
        backgroundThread = std::move (worker);
}

Convolver::~Convolver()
{
    backgroundThread.reset();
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

    // A job under way: sleep until the worker has ended it, unless it has ended meanwhile.
    if (state == JobState::running &&
        jobState.compare_exchange_strong (state, JobState::awaited, std::memory_order_acquire))
        jobEnded.wait (-1);
}

void Convolver::runQueuedJob()
{
    if (workerWoken)
        workerWoken();

    auto state = JobState::queued;

    if (!jobState.compare_exchange_strong (state, JobState::running, std::memory_order_acquire))
        return; // taken back, or a notify whose job was taken back

    runBackgroundJob();

    if (jobState.exchange (JobState::idle, std::memory_order_acq_rel) == JobState::awaited)
        jobEnded.signal();
}

} // namespace TessaroDSP
