/*
 * Streams 32-bit float WAV audio. The constructor writes a complete header sized from the
 * announced frame count. Each write interleaves the block's channels into a fixed buffer of
 * framesPerWrite frames and flushes it to the stream whenever it fills, and finish flushes what
 * remains. The ok flag is sticky: once a stream write fails or the frames overrun the announced
 * count, later write and finish calls do no more work and return false. The order of calls is the
 * constructor, any number of writes, then finish.
 */
#include "FloatWavWriter.h"

namespace
{
constexpr juce::uint16 ieeeFloatFormat = 3;
constexpr int bytesPerSample = 4;
constexpr juce::uint32 formatChunkSize = 18; // the float format with an empty extension
constexpr juce::uint32 factChunkSize = 4;
constexpr juce::uint32 ds64ChunkSize = 28;
constexpr juce::uint32 chunkHeaderSize = 8;
constexpr juce::uint32 sizeInDs64 = 0xffffffff;

/** Writes a four-character code. */
void writeCode (juce::MemoryOutputStream& out, const char* code)
{
    out.write (code, 4);
}

void writeChunkHeader (juce::MemoryOutputStream& out, const char* code, juce::uint32 size)
{
    writeCode (out, code);
    out.writeInt ((int) size);
}
} // namespace

juce::MemoryBlock FloatWavWriter::makeHeader (int numChannels, juce::uint32 sampleRate, juce::int64 numFrames)
{
    const auto blockAlign = (juce::uint32) numChannels * bytesPerSample;
    const auto dataSize = (juce::uint64) numFrames * blockAlign;
    // The RIFF size counts everything after its own 8-byte header: "WAVE" and the fmt, fact and
    // data chunks with their headers. For example, with 2 channels and 44100 frames, blockAlign is
    // 8, dataSize is 352800 and riffChunks is 352850.
    const auto riffChunks = (juce::uint64) 4 + chunkHeaderSize + formatChunkSize + chunkHeaderSize +
                            factChunkSize + chunkHeaderSize + dataSize;
    const auto isRf64 = riffChunks > 0xffffffffu;

    juce::MemoryOutputStream out;
    writeChunkHeader (out, isRf64 ? "RF64" : "RIFF", isRf64 ? sizeInDs64 : (juce::uint32) riffChunks);
    writeCode (out, "WAVE");

    if (isRf64)
    {
        writeChunkHeader (out, "ds64", ds64ChunkSize);
        // The 64-bit RIFF size also counts the ds64 chunk itself, which the sum above leaves out.
        out.writeInt64 ((juce::int64) (riffChunks + chunkHeaderSize + ds64ChunkSize));
        out.writeInt64 ((juce::int64) dataSize);
        out.writeInt64 (numFrames);
        out.writeInt (0); // no table of other chunk sizes
    }

    writeChunkHeader (out, "fmt ", formatChunkSize);
    out.writeShort ((short) ieeeFloatFormat);
    out.writeShort ((short) numChannels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * blockAlign));
    out.writeShort ((short) blockAlign);
    out.writeShort ((short) (bytesPerSample * 8));
    out.writeShort (0);

    writeChunkHeader (out, "fact", factChunkSize);
    out.writeInt ((int) (isRf64 ? sizeInDs64 : (juce::uint32) numFrames));

    writeChunkHeader (out, "data", isRf64 ? sizeInDs64 : (juce::uint32) dataSize);
    return out.getMemoryBlock();
}

FloatWavWriter::FloatWavWriter (juce::OutputStream& output, int channels, juce::uint32 sampleRate,
                                juce::int64 frames)
    : stream (output)
    , numChannels (channels)
    , numFrames (frames)
    , interleaved ((size_t) framesPerWrite * (size_t) channels)
{
    const auto header = makeHeader (channels, sampleRate, frames);
    ok = stream.write (header.getData(), header.getSize());
}

bool FloatWavWriter::write (const juce::AudioBuffer<float>& block, int count)
{
    // A block that would go past the announced length fails as a whole, before any of it is
    // copied.
    ok = ok && framesWritten + count <= numFrames;

    for (int done = 0; ok && done < count;)
    {
        // Copies only as many frames as fit in the buffer's free space, so a long block is split
        // across several flushes.
        const auto take = juce::jmin (count - done, framesPerWrite - framesHeld);

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto* source = block.getReadPointer (channel, done);
            auto* destination =
                interleaved.get() + (size_t) framesHeld * (size_t) numChannels + (size_t) channel;

            for (int i = 0; i < take; ++i)
                destination[(size_t) i * (size_t) numChannels] = source[i];
        }

        framesHeld += take;
        done += take;
        framesWritten += take;

        if (framesHeld == framesPerWrite)
            ok = writeHeld();
    }

    return ok;
}

bool FloatWavWriter::finish()
{
    // The short-circuit skips writeHeld once the writer has failed. A render that stopped early
    // fails here on the frame count, even though its bytes went out.
    ok = ok && writeHeld() && framesWritten == numFrames;
    return ok;
}

bool FloatWavWriter::writeHeld()
{
    // The samples go out little-endian, as WAV stores them, on every machine.
    const auto numSamples = (size_t) framesHeld * (size_t) numChannels;

    for (size_t i = 0; i < numSamples; ++i)
        interleaved[i] = juce::ByteOrder::swapIfBigEndian (interleaved[i]);

    const auto written = stream.write (interleaved.get(), numSamples * sizeof (float));
    framesHeld = 0;
    return written;
}
