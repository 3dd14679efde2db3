#include "WavFiles.h"

namespace
{
/** The buffer through which JUCE's WAV and AIFF readers copy a file's samples, a whole number of
    frames at a time: a larger frame never gets copied, and the read never returns. */
constexpr int largestReadableFrameBytes = 480 * 3 * 4;

/** The frames that the file really holds, as far as its format's memory-mapped reader can map
    them; the announced length capped by the file's size when it cannot be mapped. */
juce::int64 countFramesHeld (juce::AudioFormatManager& formats, const juce::File& file,
                             const juce::AudioFormatReader& reader)
{
    for (auto* format : formats)
        if (format->getFormatName() == reader.getFormatName())
            if (std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (
                    format->createMemoryMappedReader (file));
                mapped != nullptr)
                return mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;

    const auto bytesPerFrame = (juce::int64) reader.numChannels * reader.bitsPerSample / 8;
    return juce::jmin (reader.lengthInSamples, file.getSize() / juce::jmax ((juce::int64) 1, bytesPerFrame));
}
} // namespace

WavFiles::WavFiles (std::unique_ptr<juce::AudioFormatReader> readerToUse, juce::int64 framesHeld)
    : reader (std::move (readerToUse))
    , numFrames (framesHeld)
{
}

std::unique_ptr<WavFiles> WavFiles::open (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "no such file: " + file.getFullPathName();
        return nullptr;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    error = "cannot read audio from " + file.getFullPathName();

    if (reader == nullptr || reader->numChannels == 0 || reader->bitsPerSample == 0 ||
        reader->sampleRate <= 0.0)
        return nullptr;

    const auto frameBytes =
        (juce::int64) reader->numChannels * (juce::int64) ((reader->bitsPerSample + 7) / 8);

    if (frameBytes > largestReadableFrameBytes)
    {
        error << ": its frames of " << (int) reader->numChannels << " channels are too large to read";
        return nullptr;
    }

    const auto framesHeld = countFramesHeld (formats, file, *reader);
    error.clear();
    return std::unique_ptr<WavFiles> (new WavFiles (std::move (reader), framesHeld));
}

std::optional<AudioFileContents> WavFiles::read (const juce::File& file, juce::String& error)
{
    const auto input = open (file, error);

    if (input == nullptr)
        return std::nullopt;

    if (input->getNumFrames() > std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " is too long to be read whole";
        return std::nullopt;
    }

    AudioFileContents contents;
    contents.sampleRate = input->getSampleRate();
    contents.audio.setSize (input->getNumChannels(), (int) input->getNumFrames());

    if (!input->read (contents.audio, 0, contents.audio.getNumSamples()))
    {
        error = "cannot read audio from " + file.getFullPathName();
        return std::nullopt;
    }

    return contents;
}

bool WavFiles::read (juce::AudioBuffer<float>& destination, juce::int64 start, int count)
{
    const auto held = (int) juce::jlimit ((juce::int64) 0, (juce::int64) count, numFrames - start);
    destination.clear (0, count);

    if (held <= 0)
        return true;

    const auto channels = juce::jmin (destination.getNumChannels(), getNumChannels());
    return reader->read (destination.getArrayOfWritePointers(), channels, start, held);
}
