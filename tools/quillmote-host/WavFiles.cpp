#include "WavFiles.h"
#include "OutsideBytes.h"

namespace
{
/** The buffer through which JUCE's WAV and AIFF readers copy a file's samples, a whole number of
    frames at a time: a larger frame never gets copied, and the read never returns. */
constexpr int largestReadableFrameBytes = 480 * 3 * 4;

/** The frames that the file really holds, as far as its format's memory-mapped reader can map
    them; the announced length capped by the file's size when it cannot be mapped. */
juce::int64 countFramesHeld (const juce::File& file, const juce::AudioFormatReader& reader)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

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

/** The file's stream, which notes when a read gets fewer bytes than it asked for. */
class WavFiles::StreamWatcher : public juce::InputStream
{
public:
    explicit StreamWatcher (std::unique_ptr<juce::InputStream> streamToWatch)
        : source (std::move (streamToWatch))
    {
    }

    juce::int64 getTotalLength() override { return source->getTotalLength(); }
    bool isExhausted() override { return source->isExhausted(); }
    juce::int64 getPosition() override { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    int read (void* destination, int numBytes) override
    {
        const auto numRead = source->read (destination, numBytes);
        cameShort = cameShort || numRead < numBytes;
        return numRead;
    }

    bool cameShort = false; ///< a read got fewer bytes than it asked for

private:
    std::unique_ptr<juce::InputStream> source;
};

std::unique_ptr<juce::AudioFormatReader> WavFiles::createReader (const juce::File& file,
                                                                 StreamWatcher*& stream)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // As JUCE's own AudioFormatManager::createReaderFor (File), with the formats the name is of.
    for (auto* format : formats)
    {
        // The name's extension is read from its text: the file keeps the name's bytes.
        if (!format->canHandleFile (juce::File (OutsideBytes::getText (file))))
            continue;

        std::unique_ptr<juce::InputStream> input (file.createInputStream());

        if (input == nullptr)
            return nullptr;

        auto watcher = std::make_unique<StreamWatcher> (std::move (input));

        if (std::unique_ptr<juce::AudioFormatReader> reader (format->createReaderFor (watcher.get(), false));
            reader != nullptr)
        {
            stream = watcher.release();
            return reader;
        }
    }

    return nullptr;
}

WavFiles::WavFiles (const juce::File& fileRead, std::unique_ptr<juce::AudioFormatReader> readerToUse,
                    StreamWatcher& readerStream, juce::int64 framesHeld)
    : file (fileRead)
    , reader (std::move (readerToUse))
    , stream (readerStream)
    , numFrames (framesHeld)
{
}

std::unique_ptr<WavFiles> WavFiles::open (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "no such file: " + OutsideBytes::getText (file);
        return nullptr;
    }

    error = "cannot read audio from " + OutsideBytes::getText (file);
    StreamWatcher* stream = nullptr;
    auto reader = createReader (file, stream);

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

    // Reading the header may have run into the end of a file cut short; only the samples' reads count.
    stream->cameShort = false;
    const auto framesHeld = countFramesHeld (file, *reader);
    error.clear();
    return std::unique_ptr<WavFiles> (new WavFiles (file, std::move (reader), *stream, framesHeld));
}

std::optional<AudioFileContents> WavFiles::read (const juce::File& file, juce::String& error)
{
    const auto input = open (file, error);

    if (input == nullptr)
        return std::nullopt;

    if (input->getNumFrames() > std::numeric_limits<int>::max())
    {
        error = OutsideBytes::getText (file) + " is too long to be read whole";
        return std::nullopt;
    }

    AudioFileContents contents;
    contents.sampleRate = input->getSampleRate();
    contents.audio.setSize (input->getNumChannels(), (int) input->getNumFrames());

    if (!input->read (contents.audio, 0, contents.audio.getNumSamples()) || input->wasCutShort())
    {
        error = "cannot read audio from " + OutsideBytes::getText (file);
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
    const auto wasRead = reader->read (destination.getArrayOfWritePointers(), channels, start, held);

    // JUCE's readers fill what they could not read with silence; only the stream sees it.
    if (stream.cameShort && !cutShort)
    {
        cutShort = true;
        numFrames = juce::jmin (numFrames, countFramesHeld (file, *reader));
    }

    return wasRead;
}
