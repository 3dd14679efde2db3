#include "WavFiles.h"

std::optional<AudioFileContents> WavFiles::read (const juce::File& file, juce::String& error)
{
    if (!file.existsAsFile())
    {
        error = "no such file: " + file.getFullPathName();
        return std::nullopt;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

    constexpr juce::int64 maximumFrames = std::numeric_limits<int>::max();

    if (reader == nullptr || reader->numChannels == 0 || reader->sampleRate <= 0.0 ||
        reader->lengthInSamples > maximumFrames)
    {
        error = "cannot read audio from " + file.getFullPathName();
        return std::nullopt;
    }

    AudioFileContents contents;
    contents.sampleRate = reader->sampleRate;
    contents.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (!reader->read (&contents.audio, 0, (int) reader->lengthInSamples, 0, true, true))
    {
        error = "cannot read audio from " + file.getFullPathName();
        return std::nullopt;
    }

    return contents;
}

bool WavFiles::writeFloat (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                           juce::String& error)
{
    file.getParentDirectory().createDirectory();
    juce::TemporaryFile temporary (file);
    std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());

    if (stream == nullptr)
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    juce::WavAudioFormat wav;
    constexpr int floatBits = 32;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), floatBits, {}, 0));

    if (writer == nullptr)
    {
        error = "cannot write a WAV file with " + juce::String (audio.getNumChannels()) + " channels at " +
                juce::String (sampleRate) + " Hz";
        return false;
    }

    stream.release(); // the writer owns the stream now

    const auto written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    writer.reset();

    if (!written || !temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot write " + file.getFullPathName();
        return false;
    }

    return true;
}
