#include "FreezeStage.h"
#include "processor/ReleasableTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace
{
constexpr int wakeIntervalMs = 6;

/** A waker stack larger than any address space: the system refuses to create the thread. */
constexpr std::size_t stackTheSystemCannotGive = std::size_t (1) << 50;

/** The number of this process's threads named name. */
int threadsNamed (const std::string& name)
{
    int count = 0;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream comm (task.path() / "comm");
        std::string threadName;
        std::getline (comm, threadName);
        count += threadName == name ? 1 : 0;
    }

    return count;
}

/** A timer whose tick counts itself and asks to stand still. */
struct CountingTimer
{
    explicit CountingTimer (std::size_t wakerStackBytes = 0)
        : timer (ReleasableTimer::start (
              [this]
              {
                  ++ticks;
                  return 0;
              },
              wakeIntervalMs, wakerStackBytes))
    {
    }

    ~CountingTimer() { timer->release(); }

    std::atomic<int> ticks{ 0 };
    ReleasableTimer* timer;
};
} // namespace

TEST (ReleasableTimerThreadingTest, AWakeFromAnotherThreadBringsATickWithOrWithoutItsWaker)
{
    // Thread or memory limits can refuse the waker. The timer then never stands still, so a wake
    // from the audio thread is still answered, and releasing it on any thread still ends it.
    for (const auto wakerStackBytes : { std::size_t (0), stackTheSystemCannotGive })
    {
        SCOPED_TRACE (wakerStackBytes);
        const auto timersBefore = ReleasableTimer::getNumAlive();
        const auto wakersBefore = threadsNamed ("ReleasableTimer");

        {
            auto counting = std::make_unique<CountingTimer> (wakerStackBytes);
            const bool withWaker = wakerStackBytes == 0;
            EXPECT_EQ (counting->timer->hasWaker(), withWaker);
            EXPECT_EQ (threadsNamed ("ReleasableTimer"), wakersBefore + (withWaker ? 1 : 0))
                << "the waker runs under a name the system shows whole";

            for (int wake = 1; wake <= 3; ++wake)
            {
                const auto ticksBefore = counting->ticks.load();
                std::thread ([&] { counting->timer->wake(); }).join();
                EXPECT_TRUE (
                    FreezeStage::runMessageLoopUntil ([&] { return counting->ticks > ticksBefore; }));
            }

            std::thread ([&] { counting.reset(); }).join();
        }

        EXPECT_TRUE (FreezeStage::runMessageLoopUntil (
            [&] { return ReleasableTimer::getNumAlive() == timersBefore; }));
        EXPECT_EQ (threadsNamed ("ReleasableTimer"), wakersBefore);
    }
}
