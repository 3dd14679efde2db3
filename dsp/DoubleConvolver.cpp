/*
 * Runs a three-stage partitioned convolution in each process call. The head convolves every chunk
 * directly, and the first tail stage reuses the head's block spectra every H gathered samples. The
 * rest of the tail is handed over once per complete tail block through virtual hooks, which this
 * class runs inline. Tail outputs are swapped by pointer into the precalculated buffers and added
 * during later blocks.
 */
#include "dsp/DoubleConvolver.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace TessaroDSP
{
namespace
{
/** Exchanges the arrays of two buffers; each keeps its own inUse marker. */
void swapContents (Buffer<float>& a, Buffer<float>& b)
{
    std::swap (a.data, b.data);
    std::swap (a.size, b.size);
}
} // namespace

DoubleConvolver::DoubleConvolver() = default;

DoubleConvolver::~DoubleConvolver() = default;

bool DoubleConvolver::init (int newHeadBlockSize, int newTailBlockSize, const float* ir, int newIrLength)
{
    const int length = SingleConvolver::trimmedLength (ir, newIrLength);

    // A response that trims to nothing builds no stage and leaves ready false, so process keeps
    // returning without touching out.
    if (length == 0)
        return true;

    irLength = length;
    // Rounding keeps T a multiple of H (with H ≤ T), so a tail block fills after a whole number of
    // head blocks; for example, H = 100 and T = 1000 become 128 and 1024.
    headBlockSize = juce::nextPowerOfTwo (newHeadBlockSize);
    tailBlockSize = juce::nextPowerOfTwo (newTailBlockSize);
    const auto tailSize = (std::size_t) tailBlockSize;

    headConvolver.init (headBlockSize, ir, std::min (irLength, tailBlockSize), false);

    if (irLength > tailBlockSize)
    {
        tailConvolver0.init (headBlockSize, ir + tailBlockSize,
                             std::min (irLength - tailBlockSize, tailBlockSize), false);
        tailOutput0.resize (tailSize);
        tailPrecalculated0.resize (tailSize);
        tailPrecalculated0.inUse = true;
    }

    if (irLength > 2 * tailBlockSize)
    {
        tailConvolver.init (tailBlockSize, ir + 2 * tailBlockSize, irLength - 2 * tailBlockSize, false);
        tailOutput.resize (tailSize);
        tailPrecalculated.resize (tailSize);
        backgroundInput.resize (tailSize);
        tailPrecalculated.inUse = true;
    }

    // process tests tailInput.inUse to choose between the head-only path and the chunked path.
    if (tailPrecalculated0.size > 0 || tailPrecalculated.size > 0)
    {
        tailInput.resize (tailSize);
        tailInput.inUse = true;
    }

    tailInputFill = 0;
    precalculatedPosition = 0;
    // The release store publishes the built stages; the acquire load in process sees them before
    // it reads any of them.
    ready.store (true, std::memory_order_release);
    return true;
}

void DoubleConvolver::process (const float* in, float* out, int numSamples)
{
    if (!ready.load (std::memory_order_acquire))
        return;

    if (!tailInput.inUse || numSamples < 1)
    {
        headConvolver.process (in, out, numSamples);
        return;
    }

    // The head runs chunk by chunk with the tail, so that the first tail stage can take the
    // spectrum of each completed head block instead of transforming the same samples again.
    for (int done = 0; done < numSamples;)
    {
        // Chunks end at head-block boundaries: with H = 64 and 36 samples gathered, a 200-sample
        // call first takes 28, which brings tailInputFill to 64 so the first tail stage runs.
        const int n = std::min (numSamples - done, headBlockSize - tailInputFill % headBlockSize);

        headConvolver.process (in + done, out + done, n);
        addPrecalculatedTail (out + done, n);
        precalculatedPosition += n;

        std::memcpy (tailInput.data + tailInputFill, in + done, (std::size_t) n * sizeof (float));
        tailInputFill += n;

        if (tailPrecalculated0.inUse && tailInputFill % headBlockSize == 0)
            processFirstTail();

        // The rest of the tail is handed over only when both of its buffers hold a full tail
        // block.
        if (tailPrecalculated.inUse && tailInputFill == tailBlockSize &&
            backgroundInput.size == (std::uint64_t) tailBlockSize &&
            tailOutput.size == (std::uint64_t) tailBlockSize)
            handOverTailBlock();

        // Restarting only after the swaps above makes the next chunk read the outputs just moved
        // into the precalculated buffers from their start.
        if (tailInputFill == tailBlockSize)
        {
            tailInputFill = 0;
            precalculatedPosition = 0;
        }

        done += n;
    }
}

void DoubleConvolver::addPrecalculatedTail (float* out, int numSamples)
{
    if (tailPrecalculated0.size > 0)
        sum (out, out, tailPrecalculated0.data + precalculatedPosition, numSamples);

    if (tailPrecalculated.size > 0)
        sum (out, out, tailPrecalculated.data + precalculatedPosition, numSamples);
}

void DoubleConvolver::processFirstTail()
{
    // The block's last H samples are the head's block that has just completed (both count blocks
    // of H from init), so the head's spectrum of it is the one this stage would compute.
    const int start = tailInputFill - headBlockSize;
    tailConvolver0.processTransformedBlock (headConvolver.getLatestBlockSpectrum(), tailOutput0.data + start);

    // At the end of a tail block its output becomes precalculated and is added during the next
    // block, T samples later, which matches this stage's offset of T in the response.
    if (tailInputFill == tailBlockSize)
        swapContents (tailOutput0, tailPrecalculated0);
}

void DoubleConvolver::handOverTailBlock()
{
    // Waiting first keeps the swap from taking tailOutput while a job still writes it. The output
    // swapped in comes from the job handed over a block earlier and is added during the next
    // block, 2T after its input.
    waitForBackgroundProcessing();
    swapContents (tailOutput, tailPrecalculated);
    // The job reads its own copy, so tailInput can be refilled while the job runs.
    std::memcpy (backgroundInput.data, tailInput.data, (std::size_t) tailBlockSize * sizeof (float));
    startBackgroundProcessing();
}

void DoubleConvolver::runBackgroundJob()
{
    tailConvolver.process (backgroundInput.data, tailOutput.data, tailBlockSize);
}

void DoubleConvolver::startBackgroundProcessing()
{
    runBackgroundJob();
}

void DoubleConvolver::waitForBackgroundProcessing() {}

void DoubleConvolver::reset()
{
    irLength = 0;
    headBlockSize = 0;
    tailBlockSize = 0;
    tailInputFill = 0;
    precalculatedPosition = 0;

    headConvolver.reset();
    tailConvolver0.reset();
    tailConvolver.reset();

    // Clearing sizes and inUse lets a later init set only the markers of the stages it builds,
    // since init and process both test them.
    for (auto* buffer :
         { &tailOutput0, &tailPrecalculated0, &tailOutput, &tailPrecalculated, &tailInput, &backgroundInput })
    {
        buffer->resize (0);
        buffer->inUse = false;
    }
}

void DoubleConvolver::markNotReady()
{
    ready.store (false, std::memory_order_release);
}

bool DoubleConvolver::isReady() const
{
    return ready.load (std::memory_order_acquire);
}

} // namespace TessaroDSP
