#pragma once

#include "dsp/Convolver.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>

/** Holds a convolver's worker when it wakes, before it claims a job, while closed. Close it only
    while the worker sleeps; a test that closes it opens it again before the convolver goes. */
class WorkerGate
{
public:
    void close()
    {
        opened.reset();
        closed.store (true);
    }

    void open()
    {
        closed.store (false);
        opened.signal();
    }

    /** Returns once the worker has woken and stopped at the closed gate. */
    void waitUntilWorkerHeld() { reached.wait (-1); }

    /** The worker's call when it wakes. */
    void pass()
    {
        if (closed.load())
        {
            reached.signal();
            opened.wait (-1);
        }
    }

private:
    std::atomic<bool> closed{ false };
    juce::WaitableEvent reached, opened{ true };
};

/** A worker stack larger than any address space: the system refuses to create the thread. */
constexpr std::size_t stackTheSystemCannotGive = std::size_t (1) << 50;

/** A convolver whose hand-over to its worker a test can make directly, without streaming. */
class HandOverConvolver : public TessaroDSP::Convolver
{
public:
    HandOverConvolver() = default;

    /** With a worker stack of workerStackBytes (0: the system's default) and a worker that passes the
        gate each time it wakes. */
    HandOverConvolver (std::size_t workerStackBytes, WorkerGate& gate)
        : TessaroDSP::Convolver (workerStackBytes, [&gate] { gate.pass(); })
    {
    }

    using TessaroDSP::Convolver::startBackgroundProcessing;
};

/** Runs work on a thread of its own; false if it has not returned after a minute (a guard against a
    hang, not a timing check). A thread that is still blocked is left behind. */
inline bool returnsWithinAMinute (std::function<void()> work)
{
    const auto done = std::make_shared<juce::WaitableEvent>();
    std::thread thread (
        [work, done]
        {
            work();
            done->signal();
        });

    if (!done->wait (60000))
    {
        thread.detach();
        return false;
    }

    thread.join();
    return true;
}
