#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes 32-bit float WAV audio to a stream as it comes, block after block, without seeking and
    with memory that does not grow with the length.

    The length is given up front, so the header is written first and final. Audio whose data does
    not fit the 32-bit sizes of a RIFF file (4 GiB) is written as RF64, the 64-bit form of WAV
    (EBU Tech 3306): the sizes are then in a "ds64" chunk and the 32-bit fields hold 0xFFFFFFFF. */
class FloatWavWriter
{
public:
    /** The frames interleaved before they go to the stream in one write. */
    static constexpr int framesPerWrite = 16384;

    /** The complete header for audio of this shape, up to the first sample. */
    static juce::MemoryBlock makeHeader (int numChannels, juce::uint32 sampleRate, juce::int64 numFrames);

    /** Writes the header to the stream, which must outlive the writer. */
    FloatWavWriter (juce::OutputStream& stream, int numChannels, juce::uint32 sampleRate,
                    juce::int64 numFrames);

    /** Appends the first numFrames frames of the block (which has the writer's channels); false
        when the stream refused bytes or the frames go beyond the announced length. */
    bool write (const juce::AudioBuffer<float>& block, int numFrames);

    /** Writes what is still held; false when the stream refused bytes or fewer frames came than the
        header announces. */
    bool finish();

private:
    bool writeHeld();

    juce::OutputStream& stream;
    const int numChannels;
    const juce::int64 numFrames;
    juce::int64 framesWritten = 0;
    juce::HeapBlock<float> interleaved;
    int framesHeld = 0;
    bool ok;
};
