#include "processor/ReleasableTimer.h"

std::atomic<int> ReleasableTimer::numAlive{ 0 };

ReleasableTimer* ReleasableTimer::start (Tick tick, int wakeIntervalMs)
{
    return new ReleasableTimer (std::move (tick), wakeIntervalMs);
}

ReleasableTimer::ReleasableTimer (Tick tickToRun, int wakeInterval)
    : tick (std::move (tickToRun))
    , wakeIntervalMs (wakeInterval)
{
    ++numAlive;
    sem_init (&wakeSignal, 0, 0);
    waker = std::thread ([this] { runWaker(); });
}

ReleasableTimer::~ReleasableTimer()
{
    wakerExiting = true;
    sem_post (&wakeSignal);
    waker.join();
    sem_destroy (&wakeSignal);

    stopTimer();
    --numAlive;
}

int ReleasableTimer::getNumAlive() noexcept
{
    return numAlive;
}

void ReleasableTimer::tickWithinWakeInterval()
{
    if (!isTimerRunning() || getTimerInterval() > wakeIntervalMs)
        startTimer (wakeIntervalMs);
}

void ReleasableTimer::wake() noexcept
{
    if (!wakePosted.exchange (true, std::memory_order_acq_rel))
        sem_post (&wakeSignal);
}

void ReleasableTimer::runWaker()
{
    while (true)
    {
        while (sem_wait (&wakeSignal) != 0) // interrupted by a signal
        {
        }

        if (wakerExiting)
            return;

        wakePosted = false;
        const std::lock_guard<std::mutex> lock (tickLock);

        if (!released)
            tickWithinWakeInterval();
    }
}

void ReleasableTimer::release()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message manager no callback can come; on the message thread none is under way,
    // unless the release comes from within the tick, which then deletes the timer as it ends.
    if (messageManager == nullptr || (messageManager->isThisTheMessageThread() && !ticking))
    {
        delete this;
        return;
    }

    if (messageManager->isThisTheMessageThread())
    {
        released = true;
        return;
    }

    const std::lock_guard<std::mutex> lock (tickLock);
    released = true;

    // The callback that deletes the timer; it reads released under the lock, after this.
    tickWithinWakeInterval();
}

void ReleasableTimer::timerCallback()
{
    bool gone = false;

    {
        const std::lock_guard<std::mutex> lock (tickLock);

        if (!released)
        {
            ticking = true;
            const auto nextIntervalMs = tick();
            ticking = false;

            if (!released) // else released from within the tick
            {
                if (nextIntervalMs <= 0)
                    stopTimer();
                else if (nextIntervalMs != getTimerInterval())
                    startTimer (nextIntervalMs);
            }
        }

        // Read under the lock: a release on another thread has then left it too, and the timer
        // may go.
        gone = released;
    }

    if (gone)
        delete this;
}
