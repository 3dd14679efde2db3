#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Audio read from a file, with its sample rate. */
struct AudioFileContents
{
    juce::AudioBuffer<float> audio; ///< every channel and sample that the file holds
    double sampleRate = 0.0;        ///< the file's sample rate
};

/** A WAV or AIFF file opened for reading in pieces, as a render goes along.

    The file is outside input: its header may announce more frames than the file holds (a
    truncated file) or frames too large for JUCE's readers, which copy through a buffer of 5,760
    bytes a whole frame at a time and never get past a larger one. The first is read for what it
    holds, the second refused. A file that loses frames while it is read (another program cuts it
    short) reads as silence from there on, and says so (wasCutShort()). */
class WavFiles
{
public:
    /** Opens the file; nullptr with the reason in error when its audio cannot be read. */
    static std::unique_ptr<WavFiles> open (const juce::File& file, juce::String& error);

    /** Reads the file whole: every frame it holds (never more than its size allows), every channel. */
    static std::optional<AudioFileContents> read (const juce::File& file, juce::String& error);

    /** The number of channels of the file. */
    int getNumChannels() const noexcept { return (int) reader->numChannels; }

    /** The file's sample rate. */
    double getSampleRate() const noexcept { return reader->sampleRate; }

    /** The frames that the file holds: those it held when opened, fewer once it was cut short. */
    juce::int64 getNumFrames() const noexcept { return numFrames; }

    /** The frames that the file's header announces; more than getNumFrames() when it is cut short. */
    juce::int64 getAnnouncedFrames() const noexcept { return reader->lengthInSamples; }

    /** True once a read found the file shorter than when it was opened. */
    bool wasCutShort() const noexcept { return cutShort; }

    /** Fills numFrames frames of the destination from start, from the file's first channels (as many
        as the destination has, at most the file's); frames beyond those held read as silence.
        False when the file could not be read. */
    bool read (juce::AudioBuffer<float>& destination, juce::int64 start, int numFrames);

private:
    class StreamWatcher;

    /** A reader of the file for the formats its name is of, reading through a watched stream. */
    static std::unique_ptr<juce::AudioFormatReader> createReader (const juce::File& file,
                                                                  StreamWatcher*& stream);

    WavFiles (const juce::File& file, std::unique_ptr<juce::AudioFormatReader> reader, StreamWatcher& stream,
              juce::int64 numFrames);

    juce::File file;
    std::unique_ptr<juce::AudioFormatReader> reader;
    StreamWatcher& stream; ///< the reader's stream, owned by the reader
    juce::int64 numFrames;
    bool cutShort = false;
};
