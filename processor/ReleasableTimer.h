#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <mutex>

/** A timer on the message thread that its owner may let go of on any thread, even one that the
    message thread is waiting for.

    A juce::Timer may be deleted only where its callback cannot be running or about to run, which
    off the message thread takes the MessageManagerLock; a host that deletes a plug-in on a worker
    thread while its message thread waits for that worker then deadlocks. This timer lives on the
    heap and deletes itself: release() on the message thread deletes it at once; on another thread
    it waits for a tick under way to end, from then on no tick runs, and the next callback deletes
    the timer. A tick and a release on another thread are kept apart by tickLock.
*/
class ReleasableTimer final : private juce::Timer
{
public:
    /** What each tick runs, on the message thread: returns the milliseconds until the next tick. */
    using Tick = std::function<int()>;

    /** A new timer that runs tick intervalMs from now, and then as tick asks; the caller ends it
        with release(), never by deleting it. */
    static ReleasableTimer* start (Tick tick, int intervalMs);

    /** Message thread only: brings the next tick forward to at most intervalMs from now, unless the
        timer already ticks at least that often. */
    void hurry (int intervalMs);

    /** Any thread, once: from its return on, tick is never run again; the timer deletes itself, at
        once on the message thread, at its next callback elsewhere. */
    void release();

    /** The number of timers started and not yet deleted. */
    static int getNumAlive() noexcept;

private:
    ReleasableTimer (Tick tick, int intervalMs);
    ~ReleasableTimer() override;

    void timerCallback() override;

    const Tick tick;
    std::mutex tickLock; // held while tick runs; a release on another thread waits for it
    std::atomic<bool> released{ false };
    bool ticking = false; // message thread only: tick is on the stack
    static std::atomic<int> numAlive;
};
