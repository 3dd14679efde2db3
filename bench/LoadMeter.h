#pragma once

#include <algorithm>
#include <ctime>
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

/** Runs measure() `repeats` times and returns the median of each of the two figures. */
template <typename Measure>
Load medianLoad (Measure&& measure)
{
    std::vector<double> all, calling;

    for (int i = 0; i < repeats; ++i)
    {
        const Load load = measure (i);
        all.push_back (load.allThreads);
        calling.push_back (load.callingThread);
    }

    return { median (all), median (calling) };
}
