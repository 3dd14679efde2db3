// The host's WAV output: written as it comes in bounded pieces, read back exactly by JUCE, and as
// RF64 where RIFF's 32-bit sizes end.
#include "FloatWavWriter.h"
#include "WavFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

namespace
{
/** Keeps what is written and the size of each write; refuses bytes beyond a limit. */
class RecordingStream : public juce::OutputStream
{
public:
    explicit RecordingStream (size_t limit = std::numeric_limits<size_t>::max())
        : byteLimit (limit)
    {
    }

    bool write (const void* data, size_t numBytes) override
    {
        // Recorded before the limit check, so writeSizes lists every attempt, refused or not.
        writeSizes.push_back (numBytes);

        // The limit counts total bytes: the first write whose end would pass it fails, and none of
        // its bytes are kept.
        if (bytes.getDataSize() + numBytes > byteLimit)
            return false;

        return bytes.write (data, numBytes);
    }

    juce::int64 getPosition() override { return (juce::int64) bytes.getDataSize(); }
    // Refusing to seek means the writer cannot go back to patch the header. The header it writes
    // first must already state the final sizes, and the tests see every byte in the order it was
    // produced.
    bool setPosition (juce::int64) override { return false; }
    void flush() override {}

    juce::MemoryOutputStream bytes;
    std::vector<size_t> writeSizes;

private:
    size_t byteLimit;
};

// The MemoryInputStream refers to the bytes without copying them, so they must outlive the reader.
// The reader owns the stream, and createReaderFor deletes it when the data is not a readable WAV
// file, so a nullptr result leaks nothing.
std::unique_ptr<juce::AudioFormatReader> readerFor (const void* data, size_t numBytes)
{
    juce::WavAudioFormat wav;
    return std::unique_ptr<juce::AudioFormatReader> (
        wav.createReaderFor (new juce::MemoryInputStream (data, numBytes, false), true));
}

juce::AudioBuffer<float> rampSignal (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> signal (numChannels, numFrames);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numFrames; ++i)
            signal.setSample (channel, i, (float) ((i * 7 + channel * 3) % 2001 - 1000) / 1000.0f);

    return signal;
}

TEST (FloatWavWriterTest, WritesBlocksOfAnySizeInBoundedPiecesThatReadBackExactly)
{
    constexpr auto piece = FloatWavWriter::framesPerWrite;

    for (const auto numChannels : { 1, 2 })
        for (const auto numFrames : { 0, 1, piece - 1, piece, 3 * piece + 5 })
            for (const auto blockSize : { 7, 1000, 65536 })
            {
                SCOPED_TRACE (testing::Message() << numChannels << " channels, " << numFrames
                                                 << " frames, blocks of " << blockSize);
                const auto signal = rampSignal (numChannels, numFrames);
                RecordingStream stream;
                FloatWavWriter writer (stream, numChannels, 48000, numFrames);
                juce::AudioBuffer<float> block (numChannels, blockSize);

                for (int position = 0; position < numFrames; position += blockSize)
                {
                    // The last block is usually partial: 1002 frames in blocks of 1000 leave 2.
                    // Only count frames of the reused block are copied and written, so stale
                    // samples past count must never reach the file.
                    const auto count = juce::jmin (blockSize, numFrames - position);

                    for (int channel = 0; channel < numChannels; ++channel)
                        block.copyFrom (channel, 0, signal, channel, position, count);

                    ASSERT_TRUE (writer.write (block, count));
                }

                ASSERT_TRUE (writer.finish());

                const auto headerSize = FloatWavWriter::makeHeader (numChannels, 48000, numFrames).getSize();
                // The file is the header plus 4 bytes a sample, as the data is 32-bit float: 2
                // channels × 5 frames give 40 bytes after the header.
                EXPECT_EQ (stream.bytes.getDataSize(),
                           headerSize + (size_t) numFrames * (size_t) numChannels * 4);

                for (const auto size : stream.writeSizes)
                    EXPECT_LE (size, juce::jmax (headerSize, (size_t) piece * (size_t) numChannels * 4));

                const auto reader = readerFor (stream.bytes.getData(), stream.bytes.getDataSize());
                ASSERT_NE (reader, nullptr);
                EXPECT_EQ (reader->lengthInSamples, numFrames);
                EXPECT_EQ (reader->numChannels, (unsigned int) numChannels);
                EXPECT_EQ (reader->sampleRate, 48000.0);
                EXPECT_TRUE (reader->usesFloatingPointData);

                juce::AudioBuffer<float> readBack (numChannels, numFrames);
                // Exact equality below holds because samples are stored as 32-bit floats, the
                // buffer's own type, with no conversion either way.
                reader->read (&readBack, 0, numFrames, 0, true, true);

                for (int channel = 0; channel < numChannels; ++channel)
                    for (int i = 0; i < numFrames; ++i)
                        ASSERT_EQ (readBack.getSample (channel, i), signal.getSample (channel, i)) << i;
            }
}

TEST (FloatWavWriterTest, RefusesFramesBeyondTheAnnouncedLengthAndAStreamThatFails)
{
    const auto block = rampSignal (2, 100);

    RecordingStream tooMany;
    // 150 frames are announced: the first 100 fit, but the next 100 would make 200 and are
    // refused.
    FloatWavWriter beyond (tooMany, 2, 44100, 150);
    EXPECT_TRUE (beyond.write (block, 100));
    EXPECT_FALSE (beyond.write (block, 100));

    RecordingStream tooFew;
    FloatWavWriter shortOfLength (tooFew, 2, 44100, 150);
    EXPECT_TRUE (shortOfLength.write (block, 100));
    // finish fails when fewer frames were written than the header announced, here 100 of 150.
    EXPECT_FALSE (shortOfLength.finish());

    RecordingStream full (100);
    FloatWavWriter failing (full, 2, 44100, 100);
    // 100 stereo frames are 800 bytes of data, past the 100-byte limit even without the header.
    // Either a write or finish must report the failure; which one does is left open.
    EXPECT_FALSE (failing.write (block, 100) && failing.finish());
}

TEST (FloatWavWriterTest, SizesBeyondWhatRiffHoldsAreWrittenAsRf64)
{
    constexpr juce::int64 riffOverhead = 50; // "WAVE", the format, fact and data chunk headers
    // (4294967295 − 50) / 8 = 536870905 frames. Their 4294967240 data bytes plus 50 fit the 32-bit
    // RIFF size, while one more frame gives 4294967298, which does not.
    constexpr juce::int64 largestRiffFrames = (0xffffffffLL - riffOverhead) / 8;

    const struct
    {
        juce::int64 numFrames; // stereo: 8 bytes a frame
        const char* container;
    } cases[] = {
        { 44100, "RIFF" },
        { (juce::int64) 2500 * 1024 * 1024 / 8, "RIFF" }, // 2.5 GiB of data: beyond a signed 32-bit size
        { largestRiffFrames, "RIFF" },
        { largestRiffFrames + 1, "RF64" },
        { (juce::int64) 3600 * 768000, "RF64" }, // an hour at the highest rate: 22 GB
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.numFrames);
        const auto header = FloatWavWriter::makeHeader (2, 96000, testCase.numFrames);
        const auto* bytes = static_cast<const char*> (header.getData());
        const auto dataSize = (juce::uint64) testCase.numFrames * 8;
        EXPECT_EQ (juce::String (bytes, 4), testCase.container);

        if (juce::String (testCase.container) == "RIFF")
        {
            // In RIFF the size after the tag is the data plus the 50 bytes of overhead. The
            // header's last four bytes are the data chunk's size, since the samples follow the
            // header at once.
            EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4),
                       (juce::uint32) (dataSize + riffOverhead));
            EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + header.getSize() - 4),
                       (juce::uint32) dataSize);
        }
        else
        {
            // RF64 keeps its true sizes in a ds64 chunk after the 12-byte opening: the 64-bit file
            // size less 8 at byte 20, the data size at 28 and the frame count at 36.
            EXPECT_EQ (juce::String (bytes + 12, 4), "ds64");
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 20), header.getSize() - 8 + dataSize);
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 28), dataSize);
            EXPECT_EQ (juce::ByteOrder::littleEndianInt64 (bytes + 36), (juce::uint64) testCase.numFrames);
        }

        // JUCE's reader takes the header alone for what it announces.
        const auto reader = readerFor (header.getData(), header.getSize());
        ASSERT_NE (reader, nullptr);
        // The reader takes its length from the header, even though no sample data follows it.
        EXPECT_EQ (reader->lengthInSamples, testCase.numFrames);
        EXPECT_EQ (reader->numChannels, 2u);
    }
}

TEST (FloatWavWriterTest, AFileCutShortOfItsRf64HeaderIsReadForWhatItHolds)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();
    // 600000000 stereo frames are 4.8e9 bytes, beyond what RIFF holds, so the header written is
    // RF64.
    constexpr juce::int64 announced = 600'000'000; // 4.8 GB of stereo data
    constexpr int held = 1000;

    {
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        FloatWavWriter writer (stream, 2, 44100, announced);
        ASSERT_TRUE (writer.write (rampSignal (2, held), held));
        ASSERT_FALSE (writer.finish()); // fewer frames than announced
    }

    // The output stream closed at the end of the block above, so the file holds the header and
    // only 1000 frames.
    juce::String error;
    const auto contents = WavFiles::read (file, error);
    ASSERT_TRUE (contents.has_value()) << error;
    // The reader must take its length from what the file holds, not from what the header
    // announced; comparing the last sample of the second channel shows that every held frame
    // arrived.
    EXPECT_EQ (contents->audio.getNumSamples(), held);
    EXPECT_EQ (contents->audio.getSample (1, held - 1), rampSignal (2, held).getSample (1, held - 1));
}
} // namespace
