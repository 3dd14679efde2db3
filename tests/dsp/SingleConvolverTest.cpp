/*
 * Tests the partitioned convolver against direct convolution built from the shared test-signal
 * helpers. The input is split into calls in many ways, processed in place, and processed again
 * after reset and re-init. Other tests read public state after init or process (ready, blockSize,
 * segmentCount, the segment vectors, currentSegment and inputBufferFill) to pin how init
 * partitions and trims the response and how the ring advances. The remaining tests check that
 * process leaves output untouched when there is nothing to do and allocates nothing. init takes
 * the block size, the response and its length, and a trim flag; process takes input, output and a
 * sample count.
 */
#include "dsp/SingleConvolver.h"

#include "AllocationCounter.h"
#include "ConvolutionTestSignals.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ConvolutionTestSignals;

namespace
{
// A value no convolution here produces, so any write to output shows.
constexpr float untouched = -123.0f;

struct StreamCase
{
    int blockSize;
    int irLength;
    int callLength; // 0: random lengths
};

// Builds without trimming, so the partitions follow the raw response length.
std::vector<float> convolve (const std::vector<float>& ir, int blockSize, const std::vector<float>& input,
                             const std::vector<int>& lengths)
{
    TessaroDSP::SingleConvolver convolver;
    convolver.init (blockSize, ir.data(), (int) ir.size(), false);
    return processInCalls (convolver, input, lengths);
}
} // namespace

TEST (SingleConvolverTest, EqualsDirectConvolutionHoweverTheInputIsSplit)
{
    // The cases cover a block of 1, responses shorter than a block, exactly one block, 640 = 10 ×
    // 64 and one sample more, calls of 1 to 17 samples, a 197-sample call crossing blocks, and a
    // 1000-sample call longer than any block.
    const StreamCase cases[] = {
        { 64, 1, 1 },     { 64, 50, 3 },   { 64, 64, 64 },    { 64, 640, 64 * 3 + 5 },
        { 64, 641, 0 },   { 16, 1000, 1 }, { 16, 1000, 3 },   { 256, 3000, 256 },
        { 256, 3000, 0 }, { 1, 20, 3 },    { 128, 2000, 17 }, { 32, 97, 1000 },
    };

    for (const auto& c : cases)
    {
        const auto ir = decayingNoise (c.irLength, (unsigned) c.irLength);
        const auto input = noise (5000, 7);
        const auto lengths = callLengths ((int) input.size(), c.callLength);
        const auto output = convolve (ir, c.blockSize, input, lengths);

        EXPECT_LT (maxError (output, directConvolution (input, ir)), tolerance)
            << "B " << c.blockSize << ", L " << c.irLength << ", calls of " << c.callLength;
    }
}

TEST (SingleConvolverTest, UnitImpulsesPassOrDelayTheInput)
{
    // A response of delay + 1 samples ending in 1. Delays 63, 64 and 65 straddle the 64-sample
    // block boundary, and 200 reaches a later partition.
    for (int delay : { 0, 1, 63, 64, 65, 200 })
    {
        std::vector<float> ir ((std::size_t) delay + 1);
        ir.back() = 1.0f;
        const auto input = noise (1000, 3);
        const auto output = convolve (ir, 64, input, callLengths (1000, 0));

        for (std::size_t t = 0; t < input.size(); ++t)
            ASSERT_NEAR (output[t], t >= (std::size_t) delay ? input[t - (std::size_t) delay] : 0.0f, 1e-6)
                << "delay " << delay << ", t " << t;
    }
}

TEST (SingleConvolverTest, InPlaceProcessingEqualsSeparateArrays)
{
    const auto ir = decayingNoise (300, 5);
    const auto input = noise (2000, 6);
    const auto lengths = callLengths (2000, 0, 150);
    const auto separate = convolve (ir, 32, input, lengths);

    TessaroDSP::SingleConvolver convolver;
    convolver.init (32, ir.data(), (int) ir.size(), false);
    auto buffer = input;
    processInCalls (convolver, buffer.data(), buffer.data(), lengths);

    // Exact equality: reading and writing the same buffer must give the same bits as separate
    // arrays.
    EXPECT_EQ (buffer, separate);
}

TEST (SingleConvolverTest, LeavesOutputUntouchedWhenThereIsNothingToDo)
{
    const float ir[] = { 1.0f, 0.5f };
    const float input[4] = { 1.0f, 2.0f, 3.0f, 4.0f };

    TessaroDSP::SingleConvolver notReady;
    TessaroDSP::SingleConvolver empty;
    empty.init (4, ir, 0, false);
    TessaroDSP::SingleConvolver built;
    built.init (4, ir, 2, false);

    EXPECT_TRUE (empty.ready);
    EXPECT_EQ (empty.segmentCount, 0);

    // Covers a convolver never initialised, one built from an empty response (ready but with no
    // segments), and a built one. All get counts of 0 and -1. The built one skips 4 samples,
    // because it produces output for them.
    for (auto* convolver : { &notReady, &empty, &built })
    {
        for (int numSamples : { 0, -1, 4 })
        {
            if (convolver == &built && numSamples == 4)
                continue;

            float output[4] = { untouched, untouched, untouched, untouched };
            convolver->process (input, output, numSamples);

            for (float sample : output)
                EXPECT_EQ (sample, untouched);
        }
    }
}

TEST (SingleConvolverTest, TrimAndRoundDropsTrailingSilenceAndRoundsTheBlockSize)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        std::vector<float> ir;
        int blockSize;
        bool expectReady;
        int expectedBlockSize;
        int expectedSegments;
    };

    // With trimming on, the first case keeps {1, 0.5} in one segment and rounds the block of 100
    // up to 128. 300 samples make 3 segments of 128. A response of tiny values, or an empty one,
    // leaves the convolver not ready with block size 0. The NaN case fits one segment of 64.
    const Case cases[] = {
        { { 1.0f, 0.5f, 1e-7f, -9e-7f, 0.0f }, 100, true, 128, 1 },
        { std::vector<float> (300, 0.25f), 100, true, 128, 3 },
        { { 1e-7f, -5e-7f, 0.0f }, 64, false, 0, 0 },
        { {}, 64, false, 0, 0 },
        { { 1.0f, nan, 1e-8f }, 64, true, 64, 1 },
    };

    for (const auto& c : cases)
    {
        TessaroDSP::SingleConvolver convolver;
        // init reports success even when the convolver ends up not ready.
        EXPECT_TRUE (convolver.init (c.blockSize, c.ir.data(), (int) c.ir.size(), true));
        EXPECT_EQ (convolver.ready, c.expectReady);
        EXPECT_EQ (convolver.blockSize, c.expectedBlockSize);
        EXPECT_EQ (convolver.segmentCount, c.expectedSegments);
    }
}

// 81 samples at blocks of 16 need 6 partitions. Each segment holds 2 × 16 = 32 samples, and its
// spectrum holds 16 + 1 = 17 bins.
TEST (SingleConvolverTest, OneSamplePastWholePartitionsGetsItsOwnPartition)
{
    const int blockSize = 16, partitions = 5;
    const auto ir = decayingNoise (blockSize * partitions + 1, 8);

    TessaroDSP::SingleConvolver convolver;
    convolver.init (blockSize, ir.data(), (int) ir.size(), false);

    EXPECT_EQ (convolver.segmentCount, partitions + 1);
    EXPECT_EQ (convolver.segments.size(), partitions + 1);
    EXPECT_EQ (convolver.segmentsIR.size(), partitions + 1);
    EXPECT_EQ (convolver.complexSize, blockSize + 1);
    EXPECT_EQ (convolver.segmentSize, 2 * blockSize);
}

// The first call of 6 completes one block of 4 and buffers 2, with the ring index going from 0 to
// 2 across 3 segments. The second call brings 2 + 6 = 8 samples, two more blocks, going from 2 to
// 1 to 0 and leaving nothing buffered.
TEST (SingleConvolverTest, RingMovesDownOncePerCompletedBlock)
{
    // Blocks of 4, an impulse response of 10 samples (3 partitions), calls of 6 samples.
    const auto ir = decayingNoise (10, 9);
    const auto input = noise (12, 10);
    TessaroDSP::SingleConvolver convolver;
    convolver.init (4, ir.data(), 10, false);
    std::vector<float> output (12);

    convolver.process (input.data(), output.data(), 6);
    EXPECT_EQ (convolver.currentSegment, 2);
    EXPECT_EQ (convolver.inputBufferFill, 2);

    convolver.process (input.data() + 6, output.data() + 6, 6);
    EXPECT_EQ (convolver.currentSegment, 0);
    EXPECT_EQ (convolver.inputBufferFill, 0);

    EXPECT_LT (maxError (output, directConvolution (input, ir)), tolerance);
}

TEST (SingleConvolverTest, ResetAndInitForgetEverythingProcessedBefore)
{
    const auto firstIr = decayingNoise (500, 11);
    const auto secondIr = decayingNoise (700, 12);
    const auto before = noise (1234, 13);
    const auto after = noise (3000, 14);

    TessaroDSP::SingleConvolver convolver;
    convolver.init (64, firstIr.data(), (int) firstIr.size(), true);
    processInCalls (convolver, before, callLengths ((int) before.size(), 0, 100));

    // reset must drop every sized structure, including both FFTs' lengths, and leave the convolver
    // not ready.
    convolver.reset();
    EXPECT_FALSE (convolver.ready);
    EXPECT_EQ (convolver.segmentCount, 0);
    EXPECT_EQ (convolver.segments.size(), 0);
    EXPECT_EQ (convolver.fftBuffer.size, 0u);
    EXPECT_EQ (convolver.fft.size, 0u);

    convolver.init (32, secondIr.data(), (int) secondIr.size(), true);
    const auto output = processInCalls (convolver, after, callLengths ((int) after.size(), 0, 100));

    // Matching the direct convolution of `after` alone shows no tail of `before` or of the first
    // response remains.
    EXPECT_LT (maxError (output, directConvolution (after, secondIr)), tolerance);
}

TEST (SingleConvolverTest, ProcessAllocatesNothing)
{
    const auto ir = decayingNoise (4000, 15);
    const auto input = noise (4096, 16);
    std::vector<float> output (input.size());
    TessaroDSP::SingleConvolver convolver;
    // 4000 samples at blocks of 128 fill 32 partitions, so every call walks a long ring.
    convolver.init (128, ir.data(), (int) ir.size(), true);
    const auto lengths = callLengths ((int) input.size(), 0, 300);

    // Counting starts after init, so only process is held to allocating nothing.
    ScopedAllocationCounter allocations;
    processInCalls (convolver, input.data(), output.data(), lengths);

    EXPECT_EQ (allocations.getCount(), 0u);
}
