#pragma once

#include "dsp/Buffer.h"
#include "dsp/SingleConvolver.h"

#include <atomic>

namespace TessaroDSP
{
/** Zero-delay convolution with a long impulse response, split into three uniformly partitioned
    stages (a non-uniform partitioning):
    - head, samples [0, T): block size H, computed in the call that delivers the input;
    - first tail, samples [T, 2T): block size H, computed every H gathered samples, its output for
      one tail block of T samples added during the next tail block;
    - rest of the tail, samples [2T, L): block size T, run once per tail block by the background
      hooks, its output added during the tail block after the next.

    This base class runs the rest of the tail at once on the calling thread; Convolver runs it on a
    worker thread. process, isReady and the hooks belong to the audio thread; markNotReady,
    waitForBackgroundProcessing, reset and init to the control thread, which resets and initialises
    only after marking the object not ready, letting every process call under way end and waiting
    for the background job.

    The object and its worker's stage start on cache lines of their own, so that the worker never
    shares a line with what the audio thread writes, here or in another channel's convolver.
*/
class alignas (Buffer<float>::alignment) DoubleConvolver
{
public:
    /** Creates three empty stages; the object is not ready. */
    DoubleConvolver();

    /** Frees the stages and buffers. */
    virtual ~DoubleConvolver();

    /** Builds the stages for the irLength samples at ir, with trailing samples below 1e-6 in
        magnitude dropped (a silent response changes nothing) and both block sizes rounded up to
        powers of two; H must not exceed T. Expects a new or reset object. Always returns true. */
    bool init (int headBlockSize, int tailBlockSize, const float* ir, int irLength);

    /** Writes numSamples samples of the convolution of in into out (different arrays). Does
        nothing while the object is not ready. Allocates nothing. */
    void process (const float* in, float* out, int numSamples);

    /** Frees all stages and buffers; leaves the ready flag as it is. */
    void reset();

    /** Stops process from touching the object from its next call on. */
    void markNotReady();

    /** True while the stages are built and process convolves. */
    bool isReady() const;

    /** Returns once the background job handed over last has ended; the base returns at once. */
    virtual void waitForBackgroundProcessing();

protected:
    /** Hands the job in backgroundInput over; called only by process. The base runs it at once. */
    virtual void startBackgroundProcessing();

    /** The background job: the rest of the tail on one tail block, backgroundInput to tailOutput.
        Bounded: its length depends only on the impulse response. */
    virtual void runBackgroundJob();

    /** True once init has built the stages; process does nothing while it is false. */
    std::atomic<bool> ready{ false };

    /** L: the impulse-response length after trimming. */
    int irLength = 0;

    /** H: the block size of the head and first tail stages. */
    int headBlockSize = 0;

    /** T: the tail block size, the block size of the rest of the tail. */
    int tailBlockSize = 0;

    /** Input samples of the current tail block gathered in tailInput, in [0, T) between calls. */
    int tailInputFill = 0;

    /** Read position in the two precalculated tail blocks; always equal to tailInputFill. */
    int precalculatedPosition = 0;

    /** The head stage: samples [0, T). */
    SingleConvolver headConvolver;

    /** The first tail stage: samples [T, 2T). */
    SingleConvolver tailConvolver0;

    /** The rest of the tail: samples [2T, L). Only the background job uses it. */
    alignas (Buffer<float>::alignment) SingleConvolver tailConvolver;

    /** The first tail stage's output for the current tail block, filled H samples at a time. */
    Buffer<float> tailOutput0;

    /** The first tail stage's output for the previous tail block, added now; inUse when that stage exists. */
    Buffer<float> tailPrecalculated0;

    /** The output that the background job writes. */
    Buffer<float> tailOutput;

    /** A finished background job's output, added now; inUse when the rest-of-tail stage exists. */
    Buffer<float> tailPrecalculated;

    /** The current tail block's input; inUse when any tail stage exists. */
    Buffer<float> tailInput;

    /** The background job's input: a copy of a complete tail block. */
    Buffer<float> backgroundInput;

private:
    void addPrecalculatedTail (float* out, int numSamples);
    void processFirstTail();
    void handOverTailBlock();

    JUCE_DECLARE_NON_COPYABLE (DoubleConvolver)
};

} // namespace TessaroDSP
