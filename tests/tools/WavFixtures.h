#pragma once

#include <juce_core/juce_core.h>

/** Writes a small WAV file by hand: a plain 16-byte format chunk and a data chunk whose size field
    announces claimedFrames, followed by heldFrames frames of the given bytes (zeros when none),
    so that a file can claim more than it holds or have any channel count or sample rate. */
inline bool writeWavFixture (const juce::File& file, int numChannels, int bitsPerSample,
                             juce::int64 heldFrames, juce::int64 claimedFrames,
                             const void* sampleBytes = nullptr, bool isFloat = false,
                             juce::uint32 sampleRate = 44100)
{
    const auto bytesPerFrame = numChannels * bitsPerSample / 8;
    const auto claimedBytes = (juce::uint32) (claimedFrames * bytesPerFrame);
    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    out.writeInt ((int) (36 + claimedBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (isFloat ? 3 : 1);
    out.writeShort ((short) numChannels);
    out.writeInt ((int) sampleRate);
    out.writeInt ((int) (sampleRate * (juce::uint32) bytesPerFrame)); // wraps for absurd channel counts
    out.writeShort ((short) bytesPerFrame);
    out.writeShort ((short) bitsPerSample);
    out.write ("data", 4);
    out.writeInt ((int) claimedBytes);

    const auto heldBytes = (size_t) (heldFrames * bytesPerFrame);

    if (sampleBytes != nullptr)
        out.write (sampleBytes, heldBytes);
    else
        out.writeRepeatedByte (0, heldBytes);

    return file.replaceWithData (out.getData(), out.getDataSize());
}
