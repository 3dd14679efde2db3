/*
 * Convolves a signal with a fixed impulse response in blocks of B samples, using FFTs of length
 * 2B. init transforms each B-sample partition of the response once. process gathers input into the
 * current block and transforms the block as far as it has arrived. It then adds the products of
 * the stored input spectra with their partitions, transforms the sum back and adds the overlap
 * left by the previous block. Past input spectra sit in a ring indexed by currentSegment, which
 * finishBlock moves one step back at each block boundary.
 */
#include "dsp/SingleConvolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TessaroDSP
{
namespace
{
// Copies source.size bins; destination must already hold at least that many.
void copySpectrum (SplitComplex& destination, const SplitComplex& source)
{
    std::memcpy (destination.re.data, source.re.data, (std::size_t) source.size * sizeof (float));
    std::memcpy (destination.im.data, source.im.data, (std::size_t) source.size * sizeof (float));
}

void resizeSpectrum (SplitComplex& spectrum, int numBins)
{
    spectrum.re.resize ((std::size_t) numBins);
    spectrum.im.resize ((std::size_t) numBins);
    spectrum.size = numBins;
}
} // namespace

SingleConvolver::SingleConvolver() = default;

int SingleConvolver::trimmedLength (const float* ir, int irLength)
{
    // A NaN is not below the threshold, so it ends the scan too.
    while (irLength > 0 && std::abs (ir[irLength - 1]) < silenceThreshold)
        --irLength;

    return irLength;
}

SingleConvolver::~SingleConvolver() = default;

bool SingleConvolver::init (int newBlockSize, const float* ir, int irLength, bool trimAndRound)
{
    if (trimAndRound)
    {
        irLength = trimmedLength (ir, irLength);

        // A silent response returns before any member changes, so ready stays false and process
        // does nothing.
        if (irLength == 0)
            return true;

        newBlockSize = juce::nextPowerOfTwo (newBlockSize);
    }

    blockSize = newBlockSize;
    segmentSize = 2 * blockSize;
    complexSize = blockSize + 1;
    // For example irLength 1000 with B 256 gives ceil(3.9) = 4 partitions.
    segmentCount = (int) std::ceil ((float) irLength / (float) blockSize);

    fft.init ((std::size_t) segmentSize);
    fftBuffer.resize ((std::size_t) segmentSize);

    for (int i = 0; i < segmentCount; ++i)
        segments.add (new SplitComplex (complexSize));

    for (int i = 0; i < segmentCount; ++i)
    {
        const int partitionStart = i * blockSize;
        // Only the last partition can be short: in the example above it takes 1000 - 768 = 232
        // samples. The rest of the 2B buffer is zero, which keeps the circular convolution of each
        // block equal to the linear one.
        const int n = std::min (irLength - partitionStart, blockSize);
        std::memcpy (fftBuffer.data, ir + partitionStart, (std::size_t) n * sizeof (float));
        std::fill (fftBuffer.data + n, fftBuffer.data + segmentSize, 0.0f);

        auto* partition = segmentsIR.add (new SplitComplex (complexSize));
        fft.fft (fftBuffer.data, partition->re.data, partition->im.data);
    }

    resizeSpectrum (preMultiplied, complexSize);
    resizeSpectrum (conv, complexSize);
    overlap.resize ((std::size_t) blockSize);
    inputBuffer.resize ((std::size_t) blockSize);

    currentSegment = 0;
    inputBufferFill = 0;
    ready = true;
    return true;
}

void SingleConvolver::process (const float* input, float* output, int numSamples)
{
    if (segmentCount == 0 || !ready || numSamples < 1)
        return;

    for (int done = 0; done < numSamples;)
    {
        // n stops at the block end, so a chunk never spans two blocks. With B 256, inputBufferFill
        // 200 and 100 samples left, n is 56 and the other 44 go to the next block.
        const int n = std::min (numSamples - done, blockSize - inputBufferFill);
        std::memcpy (inputBuffer.data + inputBufferFill, input + done, (std::size_t) n * sizeof (float));

        transformInputBlock();

        // Only the first chunk of a block forms the sum over older blocks; later chunks of the
        // same block reuse it.
        if (inputBufferFill == 0)
            formPreMultiplied();

        convolveCurrentBlock();
        // Output positions [inputBufferFill, inputBufferFill + n) are already final, since samples
        // of the block that arrive later only affect later positions.
        sum (output + done, fftBuffer.data + inputBufferFill, overlap.data + inputBufferFill, n);

        inputBufferFill += n;

        if (inputBufferFill == blockSize)
            finishBlock();

        done += n;
    }
}

void SingleConvolver::processTransformedBlock (const SplitComplex& blockSpectrum, float* output)
{
    if (segmentCount == 0 || !ready)
        return;

    // Meant for a block boundary: the whole given block goes into the slot that process would
    // fill.
    copySpectrum (*segments.getUnchecked (currentSegment), blockSpectrum);
    formPreMultiplied();
    convolveCurrentBlock();
    sum (output, fftBuffer.data, overlap.data, blockSize);
    finishBlock();
}

const SplitComplex& SingleConvolver::getLatestBlockSpectrum() const
{
    // finishBlock has moved currentSegment one block on; the completed block lies one step back.
    return *segments.getUnchecked (currentSegment + 1 < segmentCount ? currentSegment + 1 : 0);
}

void SingleConvolver::transformInputBlock()
{
    // The samples of the block still to come count as zeros.
    std::memcpy (fftBuffer.data, inputBuffer.data, (std::size_t) blockSize * sizeof (float));
    std::fill (fftBuffer.data + blockSize, fftBuffer.data + segmentSize, 0.0f);

    // The slot being overwritten held the block S back, which no partition needs any more.
    auto* spectrum = segments.getUnchecked (currentSegment);
    fft.fft (fftBuffer.data, spectrum->re.data, spectrum->im.data);
}

void SingleConvolver::formPreMultiplied()
{
    // The previous complete blocks do not change during this block: their sum is formed once.
    preMultiplied.re.resize ((std::size_t) complexSize);
    preMultiplied.im.resize ((std::size_t) complexSize);

    // The resizes above clear preMultiplied, so the accumulation starts from zero; with one
    // partition the loop is empty and the sum stays zero.
    int segment = currentSegment;

    for (int i = 1; i < segmentCount; ++i)
    {
        segment = segment + 1 < segmentCount ? segment + 1 : 0; // the block i blocks back
        complexMultiplyAccumulate (preMultiplied, *segmentsIR.getUnchecked (i),
                                   *segments.getUnchecked (segment));
    }
}

void SingleConvolver::convolveCurrentBlock()
{
    // Copying leaves preMultiplied intact for the block's later chunks.
    copySpectrum (conv, preMultiplied);
    complexMultiplyAccumulate (conv, *segmentsIR.getUnchecked (0), *segments.getUnchecked (currentSegment));
    fft.ifft (fftBuffer.data, conv.re.data, conv.im.data);
}

void SingleConvolver::finishBlock()
{
    // Resizing clears the buffer, so the samples of the next block that have not yet arrived count
    // as zero.
    inputBuffer.resize ((std::size_t) blockSize);
    inputBufferFill = 0;
    // The second half of the 2B result is the tail that the next block adds to its output.
    std::memcpy (overlap.data, fftBuffer.data + blockSize, (std::size_t) blockSize * sizeof (float));
    // Steps back with wrap; for S 4, 0 becomes 3 and 3 becomes 2. The completed block then sits at
    // currentSegment + 1, wrapped.
    currentSegment = (currentSegment > 0 ? currentSegment : segmentCount) - 1;
}

void SingleConvolver::reset()
{
    ready = false;
    blockSize = 0;
    segmentSize = 0;
    segmentCount = 0;
    complexSize = 0;
    currentSegment = 0;
    inputBufferFill = 0;

    segments.clear();
    segmentsIR.clear();
    fft.init (0);

    fftBuffer.resize (0);
    overlap.resize (0);
    inputBuffer.resize (0);
    resizeSpectrum (preMultiplied, 0);
    resizeSpectrum (conv, 0);
}

} // namespace TessaroDSP
