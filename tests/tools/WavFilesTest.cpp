// The host's input files: read for what they hold, refused when JUCE's readers cannot get through them.
#include "WavFiles.h"
#include "WavFixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// Each header announces one frame count while the file holds another. For example, 2 channels of
// 16 bits announcing 100,000,000 frames claims 400,000,000 data bytes but holds only 4,000.
// Opening must report both counts, and a full read must give only the held frames.
TEST (WavFilesTest, ReadsWhatAFileHoldsWhateverItsHeaderAnnounces)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();

    const struct
    {
        int channels, bits;
        juce::int64 held, announced;
    } cases[] = {
        { 2, 16, 1000, 1000 },    { 2, 16, 1000, 100'000'000 }, { 1, 24, 10, 400'000'000 },
        { 2, 16, 0, 50'000'000 }, { 6, 16, 441, 441 },          { 2880, 16, 3, 3 },
        { 1440, 32, 3, 100'000 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testing::Message() << testCase.channels << " channels of " << testCase.bits << " bits, "
                                         << testCase.held << " of " << testCase.announced << " frames");
        ASSERT_TRUE (
            writeWavFixture (file, testCase.channels, testCase.bits, testCase.held, testCase.announced));

        juce::String error;
        const auto input = WavFiles::open (file, error);
        ASSERT_NE (input, nullptr) << error;
        EXPECT_EQ (input->getNumChannels(), testCase.channels);
        EXPECT_EQ (input->getAnnouncedFrames(), testCase.announced);
        EXPECT_EQ (input->getNumFrames(), testCase.held);
        // Nothing shrank after opening, so the input must not report being cut short.
        EXPECT_FALSE (input->wasCutShort());

        const auto contents = WavFiles::read (file, error);
        ASSERT_TRUE (contents.has_value()) << error;
        EXPECT_EQ (contents->audio.getNumSamples(), testCase.held);
    }
}

TEST (WavFilesTest, RefusesFramesTooLargeForJucesReaders)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();

    // JUCE's readers copy through 5,760 bytes a whole frame at a time and never pass a larger one.
    for (const auto& [channels, bits] :
         { std::pair{ 2881, 16 }, std::pair{ 1441, 32 }, std::pair{ 1921, 24 }, std::pair{ 65535, 16 } })
    {
        // Each frame here is just past 5,760 bytes: 2881×2 is 5,762, 1441×4 is 5,764, 1921×3 is
        // 5,763, and 65535×2 is 131,070.
        SCOPED_TRACE (testing::Message() << channels << " channels of " << bits << " bits");
        ASSERT_TRUE (writeWavFixture (file, channels, bits, 2, 2));

        juce::String error;
        EXPECT_EQ (WavFiles::open (file, error), nullptr);
        EXPECT_TRUE (error.startsWith ("cannot read audio from ")) << error;
        EXPECT_FALSE (WavFiles::read (file, error).has_value());
    }
}

TEST (WavFilesTest, FramesBeyondThoseHeldReadAsSilence)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();
    // Ten stereo frames of 16384, which reads as 0.5, are held out of 1000 announced.
    const std::vector<juce::int16> samples (20, 16384);
    ASSERT_TRUE (writeWavFixture (file, 2, 16, 10, 1000, samples.data()));

    juce::String error;
    const auto input = WavFiles::open (file, error);
    ASSERT_NE (input, nullptr) << error;

    // The block is filled with 9.0 so that any sample the read leaves untouched would show.
    juce::AudioBuffer<float> block (2, 8);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (block.getWritePointer (channel), 9.0f, 8);

    // This reads frames 6 to 13. Frames 6–9 are held and come back as 0.5, while frames 10–13 are
    // announced but not held and come back as 0.
    ASSERT_TRUE (input->read (block, 6, 8));

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (block.getSample (1, i), i < 4 ? 0.5f : 0.0f) << i;
}
TEST (WavFilesTest, AFileCutShortWhileItIsReadReadsAsSilenceFromThereAndSaysSo)
{
    const juce::TemporaryFile temporary (".wav");
    const auto& file = temporary.getFile();
    // Each frame is two 16-bit samples after a 44-byte header. Truncating to 44 + 500×4 bytes
    // leaves 500 frames.
    constexpr int headerBytes = 44, frameBytes = 4, numFrames = 1000;
    const std::vector<juce::int16> samples (2 * numFrames, 16384);

    for (const auto framesLeft : { 500, 1, 0 })
    {
        SCOPED_TRACE (testing::Message() << framesLeft << " frames left");
        ASSERT_TRUE (writeWavFixture (file, 2, 16, numFrames, numFrames, samples.data()));

        juce::String error;
        const auto input = WavFiles::open (file, error);
        ASSERT_NE (input, nullptr) << error;
        juce::AudioBuffer<float> block (2, 300);
        ASSERT_TRUE (input->read (block, 0, 300));
        EXPECT_FALSE (input->wasCutShort());

        // The file is shortened while the input is still open.
        ASSERT_EQ (truncate (file.getFullPathName().toRawUTF8(), headerBytes + framesLeft * frameBytes), 0);

        // With 500 frames left, frames 300–499 read as 0.5 and everything from frame 500 on reads
        // as 0. With 1 or 0 frames left, both reads are all zeros.
        for (const auto start : { 300, 600 })
        {
            ASSERT_TRUE (input->read (block, start, 300));

            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (block.getSample (1, i), start + i < framesLeft ? 0.5f : 0.0f) << start + i;
        }

        EXPECT_TRUE (input->wasCutShort());
        // The held count drops to the frames that are left.
        EXPECT_EQ (input->getNumFrames(), framesLeft);
    }
}
} // namespace
