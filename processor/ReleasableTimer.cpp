#include "processor/ReleasableTimer.h"

std::atomic<int> ReleasableTimer::numAlive{ 0 };

ReleasableTimer* ReleasableTimer::start (Tick tick, int wakeIntervalMs, std::size_t wakerStackBytes)
{
    return new ReleasableTimer (std::move (tick), wakeIntervalMs, wakerStackBytes);
}

ReleasableTimer::ReleasableTimer (Tick tickToRun, int wakeInterval, std::size_t wakerStackBytes)
    : tick (std::move (tickToRun))
    , wakeIntervalMs (wakeInterval)
{
    ++numAlive;
    sem_init (&wakeSignal, 0, 0);
    wakerStarted = startWaker (wakerStackBytes);

    if (!wakerStarted)
        startTimer (idleIntervalWithoutWakerMs);
}

ReleasableTimer::~ReleasableTimer()
{
    if (wakerStarted)
    {
        wakerExiting = true;
        sem_post (&wakeSignal);
        pthread_join (waker, nullptr);
    }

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

bool ReleasableTimer::startWaker (std::size_t stackBytes)
{
    pthread_attr_t attributes;
    pthread_attr_init (&attributes);
    const auto started = (stackBytes == 0 || pthread_attr_setstacksize (&attributes, stackBytes) == 0) &&
                         pthread_create (
                             &waker, &attributes,
                             [] (void* timer) -> void*
                             {
                                 static_cast<ReleasableTimer*> (timer)->runWaker();
                                 return nullptr;
                             },
                             this) == 0;
    pthread_attr_destroy (&attributes);

    if (started)
        pthread_setname_np (waker, "ReleasableTimer"); // the system's 15 characters

    return started;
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

void ReleasableTimer::tickAfter (int requestedMs)
{
    const auto intervalMs = requestedMs > 0 ? requestedMs : wakerStarted ? 0 : idleIntervalWithoutWakerMs;

    if (intervalMs == 0)
        stopTimer();
    else if (intervalMs != getTimerInterval())
        startTimer (intervalMs);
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
                tickAfter (nextIntervalMs);
            }
        }

        // Read under the lock: a release on another thread has then left it too, and the timer
        // may go.
        gone = released;
    }

    if (gone)
        delete this;
}
