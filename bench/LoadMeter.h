#pragma once

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

/** CPU seconds per second of audio: over all threads of the process and on the calling thread. */
struct Load
{
    double allThreads = 0.0;
    double callingThread = 0.0;
};

/** Measures the CPU time that the process and the calling thread spend from its construction on. */
class LoadMeter
{
public:
    LoadMeter()
        : processStart (seconds (CLOCK_PROCESS_CPUTIME_ID))
        , threadStart (seconds (CLOCK_THREAD_CPUTIME_ID))
    {
    }

    /** The CPU time spent so far, divided by the seconds of audio it processed. */
    Load perAudioSecond (double audioSeconds) const
    {
        return { (seconds (CLOCK_PROCESS_CPUTIME_ID) - processStart) / audioSeconds,
                 (seconds (CLOCK_THREAD_CPUTIME_ID) - threadStart) / audioSeconds };
    }

    /** The CPU time of the calling thread spent so far, in seconds. */
    double threadSeconds() const { return seconds (CLOCK_THREAD_CPUTIME_ID) - threadStart; }

    /** The current reading of a CPU-time clock, in seconds. */
    static double seconds (clockid_t clock)
    {
        timespec time{};
        clock_gettime (clock, &time);
        return (double) time.tv_sec + 1e-9 * (double) time.tv_nsec;
    }

private:
    double processStart;
    double threadStart;
};

/** How often every figure is measured; the table shows the median. */
constexpr int repeats = 5;

/** The median of a few values (the upper one of the middle two for an even count). */
inline double median (std::vector<double> values)
{
    std::nth_element (values.begin(), values.begin() + (std::ptrdiff_t) (values.size() / 2), values.end());
    return values[values.size() / 2];
}

/** Runs every measurement `repeats` times, round-robin, so that a change in the machine's load falls
    on all of them alike; returns the median of each figure of each measurement, in order. */
inline std::vector<Load> interleavedMedianLoads (const std::vector<std::function<Load()>>& measures)
{
    std::vector<std::vector<double>> all (measures.size()), calling (measures.size());

    for (int i = 0; i < repeats; ++i)
        for (std::size_t m = 0; m < measures.size(); ++m)
        {
            const Load load = measures[m]();
            all[m].push_back (load.allThreads);
            calling[m].push_back (load.callingThread);
        }

    std::vector<Load> medians;

    for (std::size_t m = 0; m < measures.size(); ++m)
        medians.push_back ({ median (all[m]), median (calling[m]) });

    return medians;
}
