/*
 * Renders audio through a plug-in instance made by the loader. createPreparedInstance sets the
 * channel layout, checks and loads any given state, applies the parameters, prepares the instance
 * for offline use and feeds it one block of silence. createReadyInstance then adds the settling
 * silence. The streaming render pulls each block from the input callback, processes it in place
 * and hands it to the output callback. The buffer render wraps it with callbacks that read from
 * one whole buffer and append to another.
 */
#include "OfflineRenderer.h"
#include "PluginStateCodec.h"
#include "SettingsDocuments.h"

// Only these three layouts are accepted, matched by their text: "2-1" matches none and gives
// nullopt.
std::optional<ChannelLayout> ChannelLayout::parse (const juce::String& text)
{
    for (const ChannelLayout layout : { ChannelLayout{ 1, 1 }, ChannelLayout{ 1, 2 }, ChannelLayout{ 2, 2 } })
        if (layout.toString() == text)
            return layout;

    return std::nullopt;
}

juce::AudioProcessor::BusesLayout ChannelLayout::toBusesLayout() const
{
    juce::AudioProcessor::BusesLayout buses;
    // A count of 1 becomes JUCE's mono set and 2 its stereo set, on the one bus each way.
    buses.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    buses.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    return buses;
}

juce::String ChannelLayout::toString() const
{
    return juce::String (inputs) + "-" + juce::String (outputs);
}

namespace
{
// Parameter ramps in the plug-in last 10 ms; this much silence lets any that the format started
// after preparing come to rest. (JUCE's LV2 wrapper prepares its plug-in before the host restores
// the state, so there the state's values glide in.)
constexpr double settlingSeconds = 0.02;

/** True when the state bytes hold settings that the instance takes: an element with the tag of its
    own state's (compared without regard to case, as the plug-in compares it). */
bool isStateOf (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
{
    // An unreadable state from either side (a null document) makes the check false.
    const auto given = SettingsDocuments::readState (state);
    const auto own = SettingsDocuments::readState (PluginStateCodec::getState (instance));
    return given != nullptr && own != nullptr && given->getTagName().equalsIgnoreCase (own->getTagName());
}

/** Processes numSamples of silence in blocks of at most blockSize. */
void processSilence (juce::AudioPluginInstance& instance, int numSamples, int blockSize)
{
    // processBlock works in place, so the buffer takes the wider side: layout 1-2 gives 2
    // channels.
    juce::AudioBuffer<float> silence (
        juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels()), blockSize);
    juce::MidiBuffer midi;

    for (int done = 0; done < numSamples; done += blockSize)
    {
        // The last block is cut to what remains: 1000 samples in blocks of 512 are processed as
        // 512 then 488, keeping the allocation.
        silence.setSize (silence.getNumChannels(), juce::jmin (blockSize, numSamples - done), false, false,
                         true);
        silence.clear();
        instance.processBlock (silence, midi);
    }
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance>
OfflineRenderer::createPreparedInstance (PluginLoader& loader, const RenderSettings& settings,
                                         juce::String& error)
{
    auto instance = loader.createInstance (settings.sampleRate, settings.blockSize, error);

    if (instance == nullptr)
        return nullptr;

    // The layout is set before any state, parameters or preparing, so that these meet the final
    // bus arrangement.
    if (!instance->setBusesLayout (settings.layout.toBusesLayout()))
    {
        error = "the plug-in does not accept the channel layout " + settings.layout.toString();
        return nullptr;
    }

    // Foreign state bytes are refused with their own message before setState can hand them to the
    // plug-in.
    if (settings.stateIn.has_value() && !isStateOf (*instance, *settings.stateIn))
    {
        error = "the state given is not one of this plug-in's";
        return nullptr;
    }

    if (settings.stateIn.has_value() && !PluginStateCodec::setState (*instance, *settings.stateIn))
    {
        error = "the plug-in's state cannot be set";
        return nullptr;
    }

    if (!settings.parameters.applyTo (*instance, error))
        return nullptr;

    // Offline mode and preparing come only after the state and parameters are in; the wrapper's
    // own parameters follow the preparing.
    instance->setNonRealtime (true);
    instance->prepareToPlay (settings.sampleRate, settings.blockSize);
    settings.parameters.applyWrapperParameters (*instance);

    // The pre-roll: the plug-in passes its first block through untouched.
    processSilence (*instance, settings.blockSize, settings.blockSize);
    return instance;
}

std::unique_ptr<juce::AudioPluginInstance>
OfflineRenderer::createReadyInstance (PluginLoader& loader, const RenderSettings& settings,
                                      juce::String& error)
{
    auto instance = createPreparedInstance (loader, settings, error);

    if (instance == nullptr)
        return nullptr;

    // At 44100 Hz the settling is ceil(0.02 × 44100) = 882 samples, processed as 512 then 370.
    processSilence (*instance, (int) std::ceil (settlingSeconds * settings.sampleRate), settings.blockSize);
    return instance;
}

void OfflineRenderer::fitChannels (const juce::AudioBuffer<float>& source, int sourceStart,
                                   juce::AudioBuffer<float>& destination, int numChannels, int numFrames)
{
    // Stereo into mono: channels 0 and 1 are summed and halved.
    if (numChannels == 1 && source.getNumChannels() >= 2)
    {
        destination.copyFrom (0, 0, source, 0, sourceStart, numFrames);
        destination.addFrom (0, 0, source, 1, sourceStart, numFrames);
        destination.applyGain (0, 0, numFrames, 0.5f);
        return;
    }

    // Otherwise each channel copies the same source channel, clamped to the last one: a mono
    // source into two channels copies channel 0 twice.
    for (int channel = 0; channel < numChannels; ++channel)
        destination.copyFrom (channel, 0, source, juce::jmin (channel, source.getNumChannels() - 1),
                              sourceStart, numFrames);
}

std::optional<RenderResult> OfflineRenderer::render (PluginLoader& loader,
                                                     const juce::AudioBuffer<float>& input,
                                                     const RenderSettings& settings, juce::String& error)
{
    // Holds the whole length; written is where the next block goes, and only the output channels
    // are copied from each block.
    juce::AudioBuffer<float> audio (settings.layout.outputs, input.getNumSamples());
    juce::int64 written = 0;

    auto result = render (
        loader, input.getNumSamples(),
        [&input] (juce::AudioBuffer<float>& block, int numChannels, juce::int64 position, int count)
        {
            fitChannels (input, (int) position, block, numChannels, count);
            return true;
        },
        [&audio, &written] (const juce::AudioBuffer<float>& block, int count)
        {
            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                audio.copyFrom (channel, (int) written, block, channel, 0, count);

            written += count;
            return true;
        },
        settings, error);

    if (result.has_value())
        result->audio = std::move (audio);

    return result;
}

std::optional<RenderResult> OfflineRenderer::render (PluginLoader& loader, juce::int64 length,
                                                     const RenderInput& input, const RenderOutput& output,
                                                     const RenderSettings& settings, juce::String& error)
{
    auto instance = createReadyInstance (loader, settings, error);

    if (instance == nullptr)
        return std::nullopt;

    // Input channels beyond the layout's inputs stay cleared to zero before processing.
    juce::AudioBuffer<float> block (juce::jmax (settings.layout.inputs, settings.layout.outputs),
                                    settings.blockSize);
    juce::MidiBuffer midi;
    const auto startTime = juce::Time::getMillisecondCounterHiRes();

    for (juce::int64 position = 0; position < length; position += settings.blockSize)
    {
        // Computed in int64 because the length may exceed an int; only the final block can be
        // shorter than blockSize.
        const auto count = (int) juce::jmin ((juce::int64) settings.blockSize, length - position);
        block.setSize (block.getNumChannels(), count, false, false, true);
        block.clear();

        if (!input (block, settings.layout.inputs, position, count))
        {
            error = "cannot read the input";
            return std::nullopt;
        }

        instance->processBlock (block, midi);

        if (!output (block, count))
        {
            error = "cannot write the output";
            return std::nullopt;
        }

        if (settings.progress != nullptr)
            settings.progress ((double) (position + count) / (double) length);
    }

    RenderResult result;
    const auto elapsedSeconds = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
    // Covers the block loop only, after the instance is ready: 441000 frames at 44100 Hz are 10 s;
    // done in 2 s that gives 5. The 1 µs floor keeps a zero elapsed time from dividing by zero.
    result.realTimeFactor = (double) length / settings.sampleRate / juce::jmax (elapsedSeconds, 1.0e-6);

    // Resources are released before the state is read out.
    instance->releaseResources();
    result.stateOut = PluginStateCodec::getState (*instance);
    return result;
}
