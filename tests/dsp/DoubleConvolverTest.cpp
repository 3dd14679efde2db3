/*
 * Checks DoubleConvolver against direct convolution for each stage layout: head only, head plus
 * first tail, or all three. It also covers block sizes, trimming and delay, when background jobs
 * are handed over, behaviour while not ready, rebuilding, and allocation-free processing.
 * InspectableConvolver exposes the protected stage members and counts the start and wait hooks,
 * then calls the base hooks so each job still runs. Each test calls init before process, and calls
 * markNotReady and reset before a second init.
 */
#include "dsp/DoubleConvolver.h"

#include "AllocationCounter.h"
#include "ConvolutionTestSignals.h"

#include <gtest/gtest.h>

using namespace ConvolutionTestSignals;

namespace
{
// Output buffers are filled with this before process, so equality afterwards proves process wrote
// no sample.
constexpr float untouched = -123.0f;

/** Exposes the stages and counts the background hooks; the job still runs at once. */
class InspectableConvolver : public TessaroDSP::DoubleConvolver
{
public:
    using DoubleConvolver::headBlockSize;
    using DoubleConvolver::irLength;
    using DoubleConvolver::tailBlockSize;
    using DoubleConvolver::tailInput;
    using DoubleConvolver::tailPrecalculated;
    using DoubleConvolver::tailPrecalculated0;

    // Counts each call, then defers to the base so the wait still takes place.
    void waitForBackgroundProcessing() override
    {
        ++waits;
        DoubleConvolver::waitForBackgroundProcessing();
    }

    void startBackgroundProcessing() override
    {
        ++starts;
        // samplesProcessed holds the index of the sample being processed, so an entry of T - 1
        // means the job started during the call that delivered the T-th input sample.
        startedAfterSamples.push_back (samplesProcessed);
        DoubleConvolver::startBackgroundProcessing();
    }

    /** Processes one sample at a time, so that hand-offs can be placed exactly. */
    std::vector<float> processSampleBySample (const std::vector<float>& input)
    {
        std::vector<float> output (input.size());

        for (std::size_t i = 0; i < input.size(); ++i)
        {
            // Set before process so that the start hook, reached from inside process, records this
            // index.
            samplesProcessed = (int) i;
            process (&input[i], &output[i], 1);
        }

        return output;
    }

    int waits = 0;
    int starts = 0;
    int samplesProcessed = 0;
    std::vector<int> startedAfterSamples;
};

// With H = 64 and T = 256, the cases below imply the head covers the first T taps, the first tail
// stage the next T, and the rest-of-tail stage anything past 2T: 256 is head only, 257 adds the
// first tail, 513 adds the rest.
struct StageCase
{
    int irLength;
    bool firstTail;
    bool restOfTail;
};

/** H = 64 and T = 256: one case per stage configuration and their borders. */
const StageCase stageCases[] = {
    { 1, false, false },  { 200, false, false }, { 256, false, false }, { 257, true, false },
    { 400, true, false }, { 512, true, false },  { 513, true, true },   { 3000, true, true },
};

constexpr int headSize = 64;
constexpr int tailSize = 256;
} // namespace

TEST (DoubleConvolverTest, EqualsDirectConvolutionForEveryStageLayoutAndCallPattern)
{
    // Calls of T + 5 cross tail block boundaries at a different offset each time; calls of 1 and 3
    // split every block.
    const int callPatterns[] = { 1, 3, headSize, tailSize + 5, 0 };
    const auto input = noise (4000, 21);

    for (const auto& stages : stageCases)
    {
        // Seeding with the length gives each layout a different impulse response.
        const auto ir = decayingNoise (stages.irLength, (unsigned) stages.irLength);
        const auto expected = directConvolution (input, ir);

        for (int callLength : callPatterns)
        {
            // A fresh convolver for each pattern, so no history carries over from the previous
            // pattern.
            InspectableConvolver convolver;
            convolver.init (headSize, tailSize, ir.data(), (int) ir.size());
            const auto output =
                processInCalls (convolver, input, callLengths ((int) input.size(), callLength));

            EXPECT_LT (maxError (output, expected), tolerance)
                << "L " << stages.irLength << ", calls of " << callLength;
        }
    }
}

TEST (DoubleConvolverTest, EqualsDirectConvolutionWhenTheHeadBlockIsTheTailBlock)
{
    // H = T: the head holds one partition, and the first tail stage takes the spectrum of each head
    // block just as it completes.
    const auto input = noise (3000, 22);
    const auto ir = decayingNoise (1100, 23);
    const auto expected = directConvolution (input, ir);

    for (int callLength : { 1, 3, tailSize, 2 * tailSize + 5, 0 })
    {
        InspectableConvolver convolver;
        // Both block sizes are 256, so every head block is also a complete tail block.
        convolver.init (tailSize, tailSize, ir.data(), (int) ir.size());
        const auto output = processInCalls (convolver, input, callLengths ((int) input.size(), callLength));

        EXPECT_LT (maxError (output, expected), tolerance) << "calls of " << callLength;
    }
}

TEST (DoubleConvolverTest, BuildsOnlyTheStagesTheImpulseResponseNeeds)
{
    for (const auto& stages : stageCases)
    {
        const auto ir = decayingNoise (stages.irLength, 3);
        InspectableConvolver convolver;
        convolver.init (headSize, tailSize, ir.data(), (int) ir.size());

        // The inUse flags show which stages init allocated for this length.
        EXPECT_EQ (convolver.tailPrecalculated0.inUse, stages.firstTail) << stages.irLength;
        EXPECT_EQ (convolver.tailPrecalculated.inUse, stages.restOfTail) << stages.irLength;
        EXPECT_EQ (convolver.tailInput.inUse, stages.firstTail || stages.restOfTail) << stages.irLength;

        // 3T + 10 = 778 samples complete tail blocks at indices 255, 511 and 767; the last 10
        // samples do not complete a fourth.
        convolver.processSampleBySample (noise (3 * tailSize + 10, 4));

        if (stages.restOfTail)
        {
            // One job per complete tail block, the first once the first T samples have arrived.
            EXPECT_EQ (convolver.startedAfterSamples,
                       (std::vector<int>{ tailSize - 1, 2 * tailSize - 1, 3 * tailSize - 1 }));
            // One wait for each of the three started jobs.
            EXPECT_EQ (convolver.waits, 3);
        }
        else
        {
            // Layouts without the rest-of-tail stage never call the start or wait hooks.
            EXPECT_EQ (convolver.starts, 0) << stages.irLength;
            EXPECT_EQ (convolver.waits, 0) << stages.irLength;
        }
    }
}

TEST (DoubleConvolverTest, RoundsBlockSizesUpToPowersOfTwo)
{
    const auto ir = decayingNoise (5000, 5);
    InspectableConvolver convolver;
    convolver.init (100, 1000, ir.data(), (int) ir.size());

    // 100 rounds up to 128 and 1000 to 1024; the output must still match direct convolution.
    EXPECT_EQ (convolver.headBlockSize, 128);
    EXPECT_EQ (convolver.tailBlockSize, 1024);

    const auto input = noise (6000, 6);
    const auto output = processInCalls (convolver, input, callLengths ((int) input.size(), 0));
    EXPECT_LT (maxError (output, directConvolution (input, ir)), tolerance);
}

TEST (DoubleConvolverTest, TrailingSilenceIsTrimmedAndLeadingSilenceKept)
{
    auto ir = decayingNoise (3000, 7);
    // Samples at 9e-7 count as trailing silence and are trimmed, but 2e-6 at index 1999 does not,
    // so 2000 samples remain.
    std::fill (ir.begin() + 2000, ir.end(), 9e-7f);
    ir[1999] = 2e-6f;

    InspectableConvolver trimmed;
    trimmed.init (64, 1024, ir.data(), (int) ir.size());
    EXPECT_EQ (trimmed.irLength, 2000);
    // 2000 is within 2T = 2048, so the rest-of-tail stage is not built.
    EXPECT_FALSE (trimmed.tailPrecalculated.inUse);

    // A single tap at index 5000: the 5000 leading zeros must be kept, so the output is the input
    // delayed by 5000 samples and is zero before that.
    std::vector<float> delay (5001);
    delay[5000] = 1.0f;
    InspectableConvolver delayed;
    delayed.init (64, 1024, delay.data(), (int) delay.size());
    const auto input = noise (8000, 8);
    const auto output = processInCalls (delayed, input, callLengths ((int) input.size(), 0));

    for (std::size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR (output[t], t >= 5000 ? input[t - 5000] : 0.0f, 1e-5) << t;
}

TEST (DoubleConvolverTest, ThreeSparseTapsComeBackAsTheImpulseResponse)
{
    // H = 2, T = 4: one tap in each stage.
    std::vector<float> ir (9);
    // With H = 2 and T = 4, tap 0 falls in the head, tap 4 in the first tail and tap 8 in the rest
    // of the tail.
    ir[0] = 1.0f;
    ir[4] = 0.5f;
    ir[8] = 0.25f;

    for (int callLength : { 1, 3, 9 })
    {
        // 20 samples, so the nine taps come back, followed by eleven zeros.
        std::vector<float> impulse (20);
        impulse[0] = 1.0f;
        InspectableConvolver convolver;
        convolver.init (2, 4, ir.data(), (int) ir.size());
        const auto output = processInCalls (convolver, impulse, callLengths (20, callLength));

        for (std::size_t t = 0; t < output.size(); ++t)
            EXPECT_NEAR (output[t], t < ir.size() ? ir[t] : 0.0f, 1e-6)
                << "t " << t << ", calls of " << callLength;
    }
}

TEST (DoubleConvolverTest, LeavesOutputUntouchedWhileNotReady)
{
    const auto ir = decayingNoise (2000, 9);
    // Every sample is at 1e-7, below the 9e-7 that the trimming test drops. The test expects this
    // response to leave the convolver not ready after init.
    const auto silent = std::vector<float> (100, 1e-7f);
    const auto input = noise (64, 10);

    InspectableConvolver neverBuilt;
    InspectableConvolver marked;
    marked.init (32, 256, ir.data(), (int) ir.size());
    marked.markNotReady();
    InspectableConvolver markedThenSilent;
    markedThenSilent.markNotReady();
    markedThenSilent.init (32, 256, silent.data(), (int) silent.size());
    InspectableConvolver resetWhileReady;
    resetWhileReady.init (32, 256, ir.data(), (int) ir.size());
    // The test expects isReady to stay true after reset, yet the later process call still writes
    // nothing.
    resetWhileReady.reset();

    EXPECT_FALSE (marked.isReady());
    EXPECT_FALSE (markedThenSilent.isReady());
    EXPECT_TRUE (resetWhileReady.isReady());

    for (auto* convolver : { &neverBuilt, &marked, &markedThenSilent, &resetWhileReady })
    {
        std::vector<float> output (input.size(), untouched);
        convolver->process (input.data(), output.data(), (int) input.size());
        EXPECT_EQ (output, std::vector<float> (input.size(), untouched));
        // No job is handed over while nothing is processed.
        EXPECT_EQ (convolver->starts, 0);
    }
}

TEST (DoubleConvolverTest, ResetAndInitForgetEverythingProcessedBefore)
{
    const auto firstIr = decayingNoise (3000, 11);
    const auto secondIr = decayingNoise (1500, 12);
    const auto before = noise (1111, 13);
    const auto after = noise (3000, 14);

    InspectableConvolver convolver;
    convolver.init (64, 256, firstIr.data(), (int) firstIr.size());
    processInCalls (convolver, before, callLengths ((int) before.size(), 0));

    // Same order as a rebuild: mark not ready, reset, then init. Reset must leave no stage in use.
    convolver.markNotReady();
    convolver.reset();
    EXPECT_FALSE (convolver.tailInput.inUse || convolver.tailPrecalculated0.inUse ||
                  convolver.tailPrecalculated.inUse);

    // A different head size and impulse response; the output must match only the second response
    // applied to the new input, with nothing of the first run left.
    convolver.init (32, 256, secondIr.data(), (int) secondIr.size());
    EXPECT_TRUE (convolver.isReady());
    const auto output = processInCalls (convolver, after, callLengths ((int) after.size(), 0));

    EXPECT_LT (maxError (output, directConvolution (after, secondIr)), tolerance);
}

TEST (DoubleConvolverTest, ProcessAllocatesNothing)
{
    const auto ir = decayingNoise (5000, 15);
    const auto input = noise (6000, 16);
    const auto lengths = callLengths ((int) input.size(), 0);
    std::vector<float> output (input.size());
    // The plain class is used because InspectableConvolver's start hook appends to a vector, which
    // may allocate.
    TessaroDSP::DoubleConvolver convolver;
    convolver.init (64, 512, ir.data(), (int) ir.size());

    // Created after init, so only allocations made during process are counted.
    ScopedAllocationCounter allocations;
    processInCalls (convolver, input.data(), output.data(), lengths);

    EXPECT_EQ (allocations.getCount(), 0u);
}
