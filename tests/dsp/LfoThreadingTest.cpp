#include "dsp/Lfo.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <thread>

namespace
{
using TessaroDSP::Lfo;

/** The number of calls between the sine's first two rises through zero. */
int callsPerCycle (Lfo& lfo)
{
    auto previous = lfo.getNextSample (TessaroDSP::sine);
    int firstRise = -1;

    for (int n = 1; n < 100000; ++n)
    {
        const auto value = lfo.getNextSample (TessaroDSP::sine);

        if (previous < 0.0f && value >= 0.0f)
        {
            if (firstRise >= 0)
                return n - firstRise;

            firstRise = n;
        }

        previous = value;
    }

    return -1;
}
} // namespace

// The audio thread reads while other threads move the frequency and the rate, out-of-range values
// included: every value read must come from a whole increment, inside the tables.
TEST (LfoThreadingTest, ReaderStaysInRangeWhileFrequencyAndRateChange)
{
    Lfo lfo (48000.0f);
    std::atomic<bool> readerDone{ false };
    int outOfRange = 0;

    std::thread control (
        [&]
        {
            const float frequencies[] = { 0.01f, 4000.0f, 1.0f, 47999.0f, 1.0e9f, -5.0f, 440.0f };

            for (int i = 0; !readerDone.load(); ++i)
            {
                lfo.setFrequency (frequencies[i % 7]);

                if (i % 100 == 0)
                    lfo.setSampleRate (i % 200 == 0 ? 44100.0 : 96000.0);
            }
        });

    std::thread audio (
        [&]
        {
            for (int n = 0; n < 200000; ++n)
            {
                const auto value = lfo.getNextSample (TessaroDSP::sine);

                if (!(value >= -1.0f && value <= 1.0f))
                    ++outOfRange;
            }

            readerDone = true;
        });

    audio.join();
    control.join();
    EXPECT_EQ (outOfRange, 0);
}

TEST (LfoThreadingTest, FrequencySetOnAnotherThreadReachesTheReader)
{
    Lfo lfo (48000.0f);
    std::atomic<bool> frequencySet{ false };
    int callsPerCycle = 0;

    std::thread audio (
        [&]
        {
            while (!frequencySet.load (std::memory_order_acquire))
                lfo.getNextSample (TessaroDSP::ramp);

            // Count the calls between two falls of the ramp (two wraps of the phase).
            auto previous = lfo.getNextSample (TessaroDSP::ramp);
            int wraps = 0;

            for (int n = 0; n < 1000 && wraps < 3; ++n)
            {
                const auto value = lfo.getNextSample (TessaroDSP::ramp);

                if (value < previous - 0.5f)
                    ++wraps;

                if (wraps == 2)
                    ++callsPerCycle;

                previous = value;
            }
        });

    std::thread control (
        [&]
        {
            lfo.setFrequency (480.0f);
            frequencySet.store (true, std::memory_order_release);
        });

    control.join();
    audio.join();
    // 48000 / 480 calls, give or take one for the single-precision phase.
    EXPECT_NEAR (callsPerCycle, 100, 1);
}

// A host thread retunes while the thread that prepares playback sets a new rate, and the audio
// thread reads meanwhile. Once both calls have returned, the oscillator must run at the new
// frequency for the new rate, whichever call came first. Every tuning below gives 8 calls per
// cycle; a frequency paired with another tuning's rate gives 2 to 32.
TEST (LfoThreadingTest, ConcurrentFrequencyAndRateChangesEndAtTheLatestPair)
{
    struct Tuning
    {
        float hz;
        double sampleRate;
    };

    constexpr Tuning tunings[] = { { 6000.0f, 48000.0 }, { 12000.0f, 96000.0 }, { 24000.0f, 192000.0 } };
    constexpr int numTunings = (int) std::size (tunings);
    constexpr int callsPerTunedCycle = 8;
    constexpr int trials = 30000;
    constexpr int offsets = 16;

    Lfo lfo ((float) tunings[0].sampleRate);
    lfo.setFrequency (tunings[0].hz);
    std::atomic<int> released{ 0 }, changesDone{ 0 };

    // Both threads spin, so that their calls start close together; one of them, each in turn,
    // then waits a few more reads, a different number each trial, to sweep the calls across each
    // other.
    const auto racer = [&] (int turn, auto makeChange)
    {
        return std::thread (
            [&, turn, makeChange]
            {
                for (int trial = 1; trial <= trials; ++trial)
                {
                    while (released.load (std::memory_order_acquire) < trial)
                    {
                    }

                    const auto offset = (trial / offsets) % 2 == turn ? trial % offsets : 0;

                    for (int read = 0; read < offset; ++read)
                        released.load (std::memory_order_relaxed);

                    makeChange (tunings[trial % numTunings]);
                    changesDone.fetch_add (1, std::memory_order_release);
                }
            });
    };

    auto host = racer (0, [&] (const Tuning& t) { lfo.setFrequency (t.hz); });
    auto preparer = racer (1, [&] (const Tuning& t) { lfo.setSampleRate (t.sampleRate); });
    int wrongCycles = 0;

    for (int trial = 1; trial <= trials; ++trial)
    {
        released.store (trial, std::memory_order_release);

        while (changesDone.load (std::memory_order_acquire) < 2 * trial)
            lfo.getNextSample (TessaroDSP::sine);

        if (callsPerCycle (lfo) != callsPerTunedCycle)
        {
            ++wrongCycles;
            lfo.setSampleRate (tunings[trial % numTunings].sampleRate); // the next trial starts in tune
        }
    }

    host.join();
    preparer.join();
    EXPECT_EQ (wrongCycles, 0) << "of " << trials << " trials";
}
