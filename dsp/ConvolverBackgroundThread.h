#pragma once

#include <juce_core/juce_core.h>

#include <sched.h>

namespace TessaroDSP
{
class Convolver;

/** The worker of a Convolver: sleeps until notified, runs the rest-of-tail job on its owner's
    members, then signals the owner's event.

    The thread that hands the work over waits for it at the next hand-over, so the worker follows
    that thread's scheduling: real-time one step below it while it runs real-time, as a real-time
    host's audio thread does, and normal scheduling otherwise or where the system does not permit
    real-time scheduling. */
class ConvolverBackgroundThread : public juce::Thread
{
public:
    /** Hand-overs between two readings of the handing thread's scheduling: about a third of a second
        of audio at 48 kHz with tail blocks of 1024 samples. */
    static constexpr int handOversBetweenChecks = 16;

    /** Starts the worker, named "ConvolverBackgroundThread", at normal scheduling. */
    explicit ConvolverBackgroundThread (Convolver* owner);

    /** Asks the worker to exit, wakes it and waits, without a time limit, until a job under way has
        ended and the worker has left its loop. */
    ~ConvolverBackgroundThread() override;

    /** The worker's loop: one job per notify until asked to exit. */
    void run() override;

    /** Gives the worker the scheduling that suits the calling thread, which hands it work: the
        caller's real-time policy (SCHED_FIFO or SCHED_RR) one priority below the caller's (at least
        the lowest), else normal scheduling; a change the system refuses leaves the worker as it is.
        Called before each hand-over; reads the caller's scheduling (one or two system calls that
        never block) only on the first hand-over and then every handOversBetweenChecks hand-overs,
        and changes the worker's only when that gives another scheduling. Allocates nothing, takes
        no lock. */
    void followCallerScheduling() noexcept;

private:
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

    static Scheduling callingThreadScheduling() noexcept;
    static Scheduling workerSchedulingFor (const Scheduling& caller) noexcept;

    /** The convolver whose job this thread runs (not owned). */
    Convolver* owner;

    // Touched only by the thread handing the work over (one at a time; a host serialises its calls).
    int handOversSinceCheck = handOversBetweenChecks;
    Scheduling requested; // the worker's scheduling as last requested (normal at the start)

    JUCE_DECLARE_NON_COPYABLE (ConvolverBackgroundThread)
};

} // namespace TessaroDSP
