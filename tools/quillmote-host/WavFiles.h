#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Audio read from a file, with its sample rate. */
struct AudioFileContents
{
    juce::AudioBuffer<float> audio; ///< every channel and sample of the file
    double sampleRate = 0.0;        ///< the file's sample rate
};

/** Reading the input and writing the rendered output of the host. */
class WavFiles
{
public:
    /** Reads a WAV or AIFF file whole; nullopt with the reason in error when it cannot. */
    static std::optional<AudioFileContents> read (const juce::File& file, juce::String& error);

    /** Writes the buffer as a 32-bit float WAV file, replacing any file there; false with the reason
        in error when it cannot. */
    static bool writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                            juce::String& error);
};
