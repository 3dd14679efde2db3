#include "processor/ReleasableTimer.h"

std::atomic<int> ReleasableTimer::numAlive{ 0 };

ReleasableTimer* ReleasableTimer::start (Tick tick, int intervalMs)
{
    return new ReleasableTimer (std::move (tick), intervalMs);
}

ReleasableTimer::ReleasableTimer (Tick tickToRun, int intervalMs)
    : tick (std::move (tickToRun))
{
    ++numAlive;
    startTimer (intervalMs);
}

ReleasableTimer::~ReleasableTimer()
{
    stopTimer();
    --numAlive;
}

int ReleasableTimer::getNumAlive() noexcept
{
    return numAlive;
}

void ReleasableTimer::hurry (int intervalMs)
{
    if (getTimerInterval() > intervalMs)
        startTimer (intervalMs);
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
}

void ReleasableTimer::timerCallback()
{
    auto nextIntervalMs = getTimerInterval();
    bool gone = false;

    {
        // released is read under the lock: a release on another thread has then left the lock
        // too, and the timer may go.
        const std::lock_guard<std::mutex> lock (tickLock);

        if (!released)
        {
            ticking = true;
            nextIntervalMs = tick();
            ticking = false;
        }

        gone = released;
    }

    if (gone)
    {
        delete this;
        return;
    }

    if (nextIntervalMs != getTimerInterval())
        startTimer (nextIntervalMs);
}
