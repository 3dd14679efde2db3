#pragma once

#include "ParameterSettings.h"
#include "PluginLoader.h"

/** A channel configuration: inputs and outputs of the plug-in's one bus each way. */
struct ChannelLayout
{
    int inputs = 2;  ///< 1 or 2
    int outputs = 2; ///< 1 or 2

    /** Parses "1-1", "1-2" or "2-2". */
    static std::optional<ChannelLayout> parse (const juce::String& text);

    /** The layout as JUCE's bus arrangement. */
    juce::AudioProcessor::BusesLayout toBusesLayout() const;

    /** "1-1", "1-2" or "2-2". */
    juce::String toString() const;
};

/** What an offline render is asked to do. */
struct RenderSettings
{
    double sampleRate = 44100.0;              ///< the rate the plug-in runs at
    int blockSize = 512;                      ///< the block size announced and used
    ChannelLayout layout;                     ///< the channel configuration
    std::optional<juce::MemoryBlock> stateIn; ///< plug-in state bytes to load first
    ParameterSettings parameters;             ///< then these parameter values
    std::function<void (double)> progress;    ///< told the share done, 0..1, now and then
};

/** Where a render's input comes from: fills the first count frames of the block's first numChannels
    channels with the input from position on; false when the input cannot be read. */
using RenderInput =
    std::function<bool (juce::AudioBuffer<float>& block, int numChannels, juce::int64 position, int count)>;

/** Where a render's output goes: takes the first count frames of the block, one channel per
    output; false when it cannot, which ends the render. */
using RenderOutput = std::function<bool (const juce::AudioBuffer<float>& block, int count)>;

/** The result of an offline render. */
struct RenderResult
{
    juce::AudioBuffer<float> audio; ///< the plug-in's output, one channel per output (renders into a buffer)
    juce::MemoryBlock stateOut;     ///< the plug-in's state bytes after the render
    double realTimeFactor = 0.0;    ///< seconds rendered per second of processing
};

/** Renders audio through a hosted plug-in as a careful workstation's offline bounce does: the
    instance is set up, prepared (the plug-in builds its Freeze response for the prepared rate as it
    prepares) and pre-rolled with one block of silence (the plug-in passes its first block through
    untouched); 20 ms of silence let parameter ramps settle, and processing starts once the Freeze
    response is built. The same settings and input give the same output on any machine, under any
    load and through every format. */
class OfflineRenderer
{
public:
    /** Renders the input (resized to the layout's inputs) through a new instance; nullopt with the
        reason in error when the plug-in cannot be set up. */
    static std::optional<RenderResult> render (PluginLoader& loader, const juce::AudioBuffer<float>& input,
                                               const RenderSettings& settings, juce::String& error);

    /** Renders numFrames frames block by block, from the input to the output, so that memory does
        not grow with the length; nullopt with the reason in error when the plug-in cannot be set
        up or the input or output fails. The result holds no audio. */
    static std::optional<RenderResult> render (PluginLoader& loader, juce::int64 numFrames,
                                               const RenderInput& input, const RenderOutput& output,
                                               const RenderSettings& settings, juce::String& error);

    /** A new instance with the layout, state and parameters of the settings, prepared and
        pre-rolled; nullptr with the reason in error. */
    static std::unique_ptr<juce::AudioPluginInstance>
    createPreparedInstance (PluginLoader& loader, const RenderSettings& settings, juce::String& error);

    /** Like createPreparedInstance, then settled. The plug-in's Freeze response is built by then in
        every format: the plug-in builds it as it is prepared, and as a state is applied to it after
        that (JUCE's LV2 host restores the state after preparing). */
    static std::unique_ptr<juce::AudioPluginInstance>
    createReadyInstance (PluginLoader& loader, const RenderSettings& settings, juce::String& error);

    /** Fills the first numFrames frames of the destination's first numChannels channels from the
        source's channels, from sourceStart on: mono is duplicated, stereo is averaged to mono, and
        channels beyond those used are left out. */
    static void fitChannels (const juce::AudioBuffer<float>& source, int sourceStart,
                             juce::AudioBuffer<float>& destination, int numChannels, int numFrames);
};
