/*
 * Checks the embedded impulse recording byte by byte. Its header must be the canonical 44-byte WAV
 * header of mono 24-bit PCM at 44.1 kHz. Its samples, decoded straight from the embedded bytes by
 * readLittleEndian and frame, must peak below full scale, start and end in silence and decay in
 * between.
 */
#include <BinaryData.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// 44 + 3 × 1102507 = 3307565 bytes, the embedded size; at 44100 frames a second that is just over
// 25 seconds.
constexpr int numFrames = 1102507;
constexpr int headerBytes = 44;
constexpr int sampleRate = 44100;

const auto* recording()
{
    return reinterpret_cast<const std::uint8_t*> (BinaryData::impulseRecording);
}

std::uint32_t readLittleEndian (int offset, int numBytes)
{
    std::uint32_t value = 0;

    // Starts at the most significant byte, which little-endian order puts last, and shifts each
    // earlier byte in below it.
    for (int i = numBytes - 1; i >= 0; --i)
        value = (value << 8) | recording()[offset + i];

    return value;
}

std::string readTag (int offset)
{
    return std::string (BinaryData::impulseRecording + offset, 4);
}

/** Frame i of the recording, scaled so that full scale is 1. */
double frame (int i)
{
    auto value = (std::int32_t) readLittleEndian (headerBytes + 3 * i, 3);

    // Sign-extends the 24-bit two's-complement value: 0xFFFFFF (16777215) becomes -1, and 0x800000
    // becomes -8388608, which scales to exactly -1.
    if (value >= (1 << 23))
        value -= 1 << 24;

    return value / 8388608.0;
}

double rmsOfSecond (int second)
{
    auto sum = 0.0;

    for (int i = second * sampleRate; i < (second + 1) * sampleRate; ++i)
        sum += frame (i) * frame (i);

    return std::sqrt (sum / sampleRate);
}
} // namespace

TEST (ImpulseRecordingTest, IsAMono24BitWaveFileOf25Seconds)
{
    ASSERT_EQ (BinaryData::impulseRecordingSize, 3307565);

    EXPECT_EQ (readTag (0), "RIFF");
    // The RIFF size counts everything after its own field: 3307565 − 8 bytes for the tag and the
    // field.
    EXPECT_EQ (readLittleEndian (4, 4), 3307557u);
    EXPECT_EQ (readTag (8), "WAVE");
    EXPECT_EQ (readTag (12), "fmt ");
    EXPECT_EQ (readLittleEndian (16, 4), 16u);
    EXPECT_EQ (readLittleEndian (20, 2), 1u);
    EXPECT_EQ (readLittleEndian (22, 2), 1u);
    EXPECT_EQ (readLittleEndian (24, 4), 44100u);
    EXPECT_EQ (readLittleEndian (28, 4), 132300u);
    EXPECT_EQ (readLittleEndian (32, 2), 3u);
    EXPECT_EQ (readLittleEndian (34, 2), 24u);
    EXPECT_EQ (readTag (36), "data");
    EXPECT_EQ (readLittleEndian (40, 4), 3307521u);
    EXPECT_EQ (headerBytes + 3 * numFrames, BinaryData::impulseRecordingSize);
}

TEST (ImpulseRecordingTest, PeaksBelowFullScaleWithoutBeingQuiet)
{
    auto peak = 0.0;

    for (int i = 0; i < numFrames; ++i)
        peak = std::max (peak, std::abs (frame (i)));

    EXPECT_LT (peak, 0.95);
    EXPECT_GT (peak, 0.5);
}

TEST (ImpulseRecordingTest, StartsAndEndsInSilenceAndDecaysInBetween)
{
    EXPECT_EQ (frame (0), 0.0);

    // ASSERT, so a nonzero tail reports its first offending frame rather than up to a thousand
    // failures.
    for (int i = numFrames - 1000; i < numFrames; ++i)
        ASSERT_EQ (frame (i), 0.0) << "frame " << i;

    const auto first = rmsOfSecond (0);
    EXPECT_GT (first, 0.05);
    EXPECT_LT (rmsOfSecond (5), first * 0.1);   // at least 20 dB down after five seconds
    EXPECT_LT (rmsOfSecond (20), first * 1e-3); // and at least 60 dB down after twenty
}
