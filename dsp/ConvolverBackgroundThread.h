#pragma once

#include <juce_core/juce_core.h>

namespace TessaroDSP
{
class Convolver;

/** The worker of a Convolver: sleeps until notified, runs the rest-of-tail job on its owner's
    members, then signals the owner's event. */
class ConvolverBackgroundThread : public juce::Thread
{
public:
    /** Starts the worker, named "ConvolverBackgroundThread", above normal priority. */
    explicit ConvolverBackgroundThread (Convolver* owner);

    /** Asks the worker to exit, wakes it and waits, without a time limit, until a job under way has
        ended and the worker has left its loop. */
    ~ConvolverBackgroundThread() override;

    /** The worker's loop: one job per notify until asked to exit. */
    void run() override;

private:
    /** The convolver whose job this thread runs (not owned). */
    Convolver* owner;

    JUCE_DECLARE_NON_COPYABLE (ConvolverBackgroundThread)
};

} // namespace TessaroDSP
