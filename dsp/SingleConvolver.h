#pragma once

#include "dsp/Buffer.h"
#include "dsp/RealFFT.h"
#include "dsp/SplitComplex.h"

#include <juce_core/juce_core.h>

namespace TessaroDSP
{
/** Zero-delay convolution with a fixed impulse response by uniformly partitioned FFT convolution.

    The impulse response is cut into partitions of one block each, stored as spectra of twice the
    block length; the spectra of the latest input blocks are kept in a ring (a frequency-domain delay
    line) and overlap-add joins consecutive blocks. A partial block is transformed as far as it has
    arrived, so every call returns the finished output for its own samples, whatever its length.
*/
class SingleConvolver
{
public:
    /** Creates an empty convolver that is not ready. */
    SingleConvolver();

    /** Frees every spectrum and buffer. */
    virtual ~SingleConvolver();

    /** Builds the convolver for the irLength samples at ir with partitions of blockSize samples.
        With trimAndRound, trailing samples below 1e-6 in magnitude are dropped (a silent response
        leaves the object as it was) and blockSize is rounded up to a power of two; otherwise
        blockSize must already be one. Expects a new or reset object. Always returns true. */
    bool init (int blockSize, const float* ir, int irLength, bool trimAndRound);

    /** Convolves numSamples samples of input into output (written, not added); input and output
        may be the same array. Does nothing while the object is not ready. Allocates nothing. */
    void process (const float* input, float* output, int numSamples);

    /** Convolves one whole block at a block boundary whose spectrum (the block followed by B zeros,
        as transformInputBlock forms it) another convolver has already computed, writing its B
        output samples: process without the forward transform. Does nothing while not ready. */
    void processTransformedBlock (const SplitComplex& blockSpectrum, float* output);

    /** The spectrum of the latest complete input block; valid at a block boundary. */
    const SplitComplex& getLatestBlockSpectrum() const;

    /** Frees everything and returns to the constructed, not-ready state. */
    void reset();

    /** Samples below this magnitude at the end of an impulse response are dropped as silence. */
    static constexpr float silenceThreshold = 1e-6f;

    /** The length of the irLength samples at ir without their trailing silence. */
    static int trimmedLength (const float* ir, int irLength);

    /** True once init has built the convolver. */
    bool ready = false;

    /** B: the partition and block length. */
    int blockSize = 0;

    /** 2B: the FFT length. */
    int segmentSize = 0;

    /** S: the number of impulse-response partitions. */
    int segmentCount = 0;

    /** B + 1: the number of bins of every spectrum. */
    int complexSize = 0;

    /** Index in segments of the current block's spectrum; older blocks follow it, wrapping. */
    int currentSegment = 0;

    /** Samples of the current block gathered so far, in [0, B) between calls. */
    int inputBufferFill = 0;

    /** Spectra of the last S input blocks: the frequency-domain delay line, used as a ring. */
    juce::OwnedArray<SplitComplex> segments;

    /** Spectra of the impulse-response partitions; entry i covers samples [iB, iB + B). */
    juce::OwnedArray<SplitComplex> segmentsIR;

    /** Sum of the products of partitions 1 .. S-1 with their input blocks, formed once per block. */
    SplitComplex preMultiplied{ 0 };

    /** The spectrum that is transformed back for the current chunk. */
    SplitComplex conv{ 0 };

    /** 2B samples: time-domain input and output of the FFT. */
    Buffer<float> fftBuffer;

    /** B samples: the second half of the previous block's result. */
    Buffer<float> overlap;

    /** B samples: the current block's input, zero beyond inputBufferFill. */
    Buffer<float> inputBuffer;

    /** The transform, set up for length 2B. */
    RealFFT fft;

private:
    void transformInputBlock();
    void formPreMultiplied();
    void convolveCurrentBlock();
    void finishBlock();

    JUCE_DECLARE_NON_COPYABLE (SingleConvolver)
};

} // namespace TessaroDSP
