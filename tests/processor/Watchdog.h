#pragma once

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

/** Runs work on the calling thread while a watchdog thread ends the whole test program with a
    failure should the work outlast a generous time or make the program grow by far more memory
    than it could need: code that waits for ever on a FIFO or copies a device without end then
    fails the test instead of hanging it or exhausting the machine. */
inline void runWatched (const char* what, const std::function<void()>& work)
{
    constexpr auto timeLimit = std::chrono::seconds (60);
    constexpr auto checkInterval = std::chrono::milliseconds (10);
    constexpr long long growthLimit = 512LL << 20;

    const auto getResidentBytes = []
    {
        long long totalPages = 0, residentPages = 0;
        std::ifstream ("/proc/self/statm") >> totalPages >> residentPages;
        return residentPages * static_cast<long long> (sysconf (_SC_PAGESIZE));
    };

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;

    std::thread watchdog (
        [&]
        {
            const auto deadline = std::chrono::steady_clock::now() + timeLimit;
            const auto startBytes = getResidentBytes();
            std::unique_lock<std::mutex> lock (mutex);

            while (!finished.wait_for (lock, checkInterval, [&] { return done; }))
            {
                const auto timedOut = std::chrono::steady_clock::now() > deadline;

                if (timedOut || getResidentBytes() - startBytes > growthLimit)
                {
                    std::fprintf (stderr, "%s %s: the test program ends here.\n", what,
                                  timedOut ? "did not return in time" : "kept taking memory");
                    std::_Exit (EXIT_FAILURE);
                }
            }
        });

    work();

    {
        const std::lock_guard<std::mutex> lock (mutex);
        done = true;
    }

    finished.notify_one();
    watchdog.join();
}
