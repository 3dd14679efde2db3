#pragma once

#include <juce_core/juce_core.h>

#include <sched.h>
#include <sys/types.h>

namespace TessaroDSP
{
class Convolver;

/** The worker of a Convolver: sleeps until notified, then runs the job its owner has queued unless
    the owner has taken it back (the hand-off is described at Convolver).

    The thread that hands the work over may wait for a job under way, so the worker follows that
    thread's scheduling: real-time one step below it while it runs real-time above the lowest
    real-time priority, as a real-time host's audio thread does, and normal scheduling otherwise or
    where the system does not permit real-time scheduling. */
class ConvolverBackgroundThread : public juce::Thread
{
public:
    /** Hand-overs between two readings of the handing thread's scheduling: about a third of a second
        of audio at 48 kHz with tail blocks of 1024 samples. */
    static constexpr int handOversBetweenChecks = 16;

    /** The worker's thread name; the system keeps at most 15 characters of one. */
    static constexpr const char* workerName = "ConvolverWorker";

    /** A scheduling policy and its static priority. */
    struct Scheduling
    {
        int policy = SCHED_OTHER;
        int priority = 0;

        bool operator== (const Scheduling& other) const noexcept
        {
            return policy == other.policy && priority == other.priority;
        }
    };

    /** Starts the worker at normal scheduling, with a stack of stackBytes (0 for the system's
        default), and waits until it runs; hasStarted tells whether the system created it. */
    ConvolverBackgroundThread (Convolver& owner, std::size_t stackBytes);

    /** Asks the worker to exit, wakes it and waits, without a time limit, until a job under way has
        ended and the worker has left its loop. */
    ~ConvolverBackgroundThread() override;

    /** True when the worker thread was created and runs; false when the system refused it. */
    bool hasStarted() const noexcept { return workerThreadId != 0; }

    /** The worker's loop: records its kernel thread id, then one job per notify until asked to exit. */
    void run() override;

    /** Gives the worker the scheduling that suits the calling thread, which hands it work (see
        workerSchedulingFor); a change the system refuses leaves the worker as it is. Called before
        each hand-over; reads the caller's scheduling (one or two system calls that never block)
        only on the first hand-over and then every handOversBetweenChecks hand-overs, and changes
        the worker's only when that gives another scheduling. Allocates nothing, takes no lock. */
    void followCallerScheduling() noexcept;

    /** The worker's scheduling for a caller's: the caller's real-time policy (SCHED_FIFO or
        SCHED_RR) one priority below it, strictly below the caller; normal scheduling for a caller
        that is not real-time or at the lowest real-time priority, which has nothing below it. */
    static Scheduling workerSchedulingFor (const Scheduling& caller) noexcept;

private:
    static Scheduling callingThreadScheduling() noexcept;

    /** The convolver whose jobs this thread runs (not owned). */
    Convolver& owner;

    /** The worker's kernel thread id, recorded by run() before started is signalled; 0 while the
        thread has not been created. Written once, before the constructor returns. */
    pid_t workerThreadId = 0;
    juce::WaitableEvent started;

    // Touched only by the thread handing the work over (one at a time; a host serialises its calls).
    int handOversSinceCheck = handOversBetweenChecks;
    Scheduling requested; // the worker's scheduling as last requested (normal at the start)

    JUCE_DECLARE_NON_COPYABLE (ConvolverBackgroundThread)
};

} // namespace TessaroDSP
