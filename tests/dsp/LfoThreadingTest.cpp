#include "dsp/Lfo.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace
{
using TessaroDSP::Lfo;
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
