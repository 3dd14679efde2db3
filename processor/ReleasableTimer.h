#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <semaphore.h>

/** A timer on the message thread that stands still while it has nothing to do, that any thread
    (the audio thread included) can wake without allocating or locking, and that its owner may let
    go of on any thread, even one that the message thread is waiting for.

    Waking: wake() raises a flag and, for the first wake since the last one was taken, posts a
    semaphore; a thread of the timer's own, the waker, asleep on that semaphore, then starts the
    timer. Posting a semaphore neither allocates nor locks, where posting a message to the message
    thread does both. Starting and stopping happen only under tickLock, and a tick that stops the
    timer does so under it too, so a wake that comes while a tick decides to stop restarts the timer
    after the stop. Where the system cannot create the waker (thread or memory limits), the timer
    never stands still: it ticks at least every idleIntervalWithoutWakerMs, so a wake is still
    answered, later. The waker starts the timer off the message thread: juce::Timer's start and stop
    take JUCE's own timer lock, and every read of the timer's state here is under tickLock, which
    the waker holds too. On the message thread only the tick itself takes tickLock, so whatever
    locks the caller of wake() holds, the message thread takes tickLock first.

    Releasing: a juce::Timer may be deleted only where its callback cannot be running or about to
    run, which off the message thread takes the MessageManagerLock, and that deadlocks when the
    message thread waits for the deleting thread. This timer lives on the heap and deletes itself:
    release() on the message thread deletes it at once; on another thread it waits for a tick under
    way to end (tickLock), from then on no tick runs, and the timer's next callback, which the
    release brings on when the timer stands still, deletes it. The waker never calls the owner.
*/
class ReleasableTimer final : private juce::Timer
{
public:
    /** What each tick runs, on the message thread: returns the milliseconds until the next tick, or
        0 to stand still until woken. */
    using Tick = std::function<int()>;

    /** A new timer, standing still, that runs tick once woken; wake() brings the next tick within
        wakeIntervalMs. The caller ends it with release(), never by deleting it. For tests,
        wakerStackBytes sets the waker's stack (0: the system's default; one the system cannot give
        leaves the timer without a waker). */
    static ReleasableTimer* start (Tick tick, int wakeIntervalMs, std::size_t wakerStackBytes = 0);

    /** Without a waker, the longest a wake waits for its tick. */
    static constexpr int idleIntervalWithoutWakerMs = 50;

    /** Any thread, without allocating or locking: the next tick comes within wakeIntervalMs, and
        ticks follow at least that often until a tick asks otherwise. */
    void wake() noexcept;

    /** Any thread, once: from its return on, tick is never run again; the timer deletes itself, at
        once on the message thread, at its next callback elsewhere. */
    void release();

    /** The number of timers started and not yet deleted. */
    static int getNumAlive() noexcept;

    /** False where the system could not create the waker. */
    bool hasWaker() const noexcept { return wakerStarted; }

private:
    ReleasableTimer (Tick tick, int wakeIntervalMs, std::size_t wakerStackBytes);
    ~ReleasableTimer() override;

    void timerCallback() override;
    bool startWaker (std::size_t stackBytes);
    void runWaker();
    void tickWithinWakeInterval();
    void tickAfter (int requestedMs);

    const Tick tick;
    const int wakeIntervalMs;
    std::mutex tickLock; // held while tick runs and while the timer starts or stops
    std::atomic<bool> released{ false };
    bool ticking = false;                  // message thread only: tick is on the stack
    std::atomic<bool> wakePosted{ false }; // a wake not yet taken by the waker
    std::atomic<bool> wakerExiting{ false };
    sem_t wakeSignal;
    pthread_t waker{};
    bool wakerStarted = false;
    static std::atomic<int> numAlive;
};
