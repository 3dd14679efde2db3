#include "FreezeReadiness.h"
#include "ParameterSettings.h"

namespace
{
constexpr double probeRate = 44100.0;
constexpr int probeBlock = 512;
constexpr double timeoutSeconds = 300.0; // a probe silent for this long means a broken plug-in

// The probe's settings: the Freeze stage alone, fully wet and cross-faded (order F), its response
// 1.62 s of the recording, neither faded nor filtered. The second size makes it rebuild again.
const char* const probeSettings[] = {
    "RingMod Bypass=1",  "Feedback Bypass=1", "Freeze Bypass=0",  "Freeze Amount=1", "Effect Combination=1",
    "Freeze Fade Out=0", "Freeze HighPass=0", "Freeze Size=0.65", "Wet=0.71",        "Dry=0",
    "Limiter=0",         "DSP Bypass=0",
};
const char* const secondProbeSize = "Freeze Size=0.6";

/** True when the format's host restores the plug-in's state after preparing it, so that the Freeze
    response for that state comes from the plug-in's timer: JUCE's LV2 host. */
bool restoresStateAfterPreparing (const PluginLoader& loader)
{
    return loader.getFormatName() == "LV2";
}

class Probe
{
public:
    explicit Probe (std::unique_ptr<juce::AudioPluginInstance> instanceToUse)
        : instance (std::move (instanceToUse))
    {
        buffer.setSize (2, probeBlock);
    }

    ~Probe() { instance->releaseResources(); }

    /** Applies the assignments; false when the plug-in lacks one of the parameters. */
    bool apply (const juce::StringArray& assignments)
    {
        ParameterSettings settings;
        juce::String error;

        for (const auto& assignment : assignments)
            settings.addAssignment (assignment, error);

        return settings.applyTo (*instance, error);
    }

    void prepare()
    {
        instance->setNonRealtime (true);
        instance->prepareToPlay (probeRate, probeBlock);
        buffer.clear();
        instance->processBlock (buffer, midi); // the plug-in passes its first block through untouched
    }

    /** Processes noise until the output is not silent; false when the deadline passes first. */
    bool processUntilAudible (double deadline)
    {
        while (juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < probeBlock; ++i)
                    buffer.setSample (channel, i, noise.nextFloat() * 2.0f - 1.0f);

            instance->processBlock (buffer, midi);

            if (buffer.getMagnitude (0, probeBlock) > 0.0f)
                return true;
        }

        return false;
    }

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    juce::Random noise{ 7 };
};
} // namespace

bool FreezeReadiness::waitForPendingBuilds (PluginLoader& loader, juce::String& error)
{
    if (!restoresStateAfterPreparing (loader))
        return true;

    auto instance = loader.createInstance (probeRate, probeBlock, error);

    if (instance == nullptr)
        return false;

    Probe probe (std::move (instance));

    if (!probe.apply (juce::StringArray (probeSettings, (int) std::size (probeSettings))))
        return true; // not a plug-in with a Freeze stage: nothing to wait for

    probe.prepare();
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutSeconds * 1000.0;

    // Preparing the probe restores its settings after it has prepared, so its first build, like
    // its second, comes from its timer, and both come after every change made before the probe
    // was created.
    const auto ready = probe.processUntilAudible (deadline) &&
                       probe.apply (juce::StringArray (secondProbeSize)) &&
                       probe.processUntilAudible (deadline);

    if (!ready)
        error = "the plug-in's Freeze response was not built within " + juce::String (timeoutSeconds) + " s";

    return ready;
}
