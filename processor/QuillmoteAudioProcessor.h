#pragma once

#include "dsp/Biquad.h"
#include "dsp/Convolver.h"
#include "dsp/HalfBandFilter.h"
#include "dsp/Lfo.h"
#include "dsp/Utilities.h"
#include "processor/FloatParameter.h"
#include "processor/ParameterRamp.h"
#include "processor/PresetPaths.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

/** The plug-in's audio processor: it owns the 19 parameters (through its base), the DSP objects,
    the work buffers and the Freeze impulse response, and runs the effect engine on every block.

    Three effect stages (ring modulator, feedback comb, Freeze convolution) run in one of six orders
    chosen by "Effect Combination", each unless bypassed; the processed copy is then mixed with the
    input by "Wet" and "Dry" and optionally hard-clipped at full scale.

    Locks are taken in one order only: the base's callback lock, then impulseLock, then processLock.
*/
class QuillmoteAudioProcessor : public juce::AudioProcessor,
                                public juce::ChangeBroadcaster,
                                public juce::Timer
{
public:
    /** Builds the DSP objects, decodes the impulse recording, creates the parameters at their
        defaults, applies the default preset when it exists and then schedules the first build of
        the Freeze impulse response. */
    QuillmoteAudioProcessor();

    /** Stops the rebuild timer; the members then go in reverse order, the base deletes the
        parameters. */
    ~QuillmoteAudioProcessor() override;

    /** "Quillmote". */
    const juce::String getName() const override;

    /** Sizes the work buffers, clears the comb, sets the ramps and oscillators to the rate, and
        builds the Freeze response before returning when one is pending or the rate differs from
        the one it was built for: Freeze is ready for the prepared rate from the first block on. */
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;

    /** Silences the Freeze buffer; everything else stays as prepared. */
    void releaseResources() override;

    /** Admits 1 in 1 out, 1 in 2 out and 2 in 2 out. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** Processes the block in place in its layout; MIDI is neither read nor written. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    /** The seconds the effect rings on after its input stops: the Freeze response's length while
        Freeze runs, plus the comb's ring-down to -100 dB while Feedback runs. */
    double getTailLengthSeconds() const override;
    /** false. */
    bool acceptsMidi() const override;
    /** false. */
    bool producesMidi() const override;

    /** A new editor for this processor; the caller owns it. */
    juce::AudioProcessorEditor* createEditor() override;
    /** true. */
    bool hasEditor() const override;

    /** 1: the plug-in has no programs of its own. */
    int getNumPrograms() override;
    /** 0. */
    int getCurrentProgram() override;
    /** Does nothing. */
    void setCurrentProgram (int index) override;
    /** The empty string, for every index. */
    const juce::String getProgramName (int index) override;
    /** Does nothing. */
    void changeProgramName (int index, const juce::String& newName) override;

    /** Writes the parameters, the preset name and the lock flags as the host state. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    /** Applies host state written by getStateInformation; anything else changes nothing. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The debounce tick of the impulse rebuild, on the message thread: it runs every 6 ms from
        the end of construction on and rebuilds at the third tick after the latest change. */
    void timerCallback() override;

    /** The number of Freeze impulse rebuilds begun so far (on the message thread, or in
        prepareToPlay). */
    int getImpulseRebuildCount() const noexcept { return impulseRebuildCount; }

    /** True from a change of a Freeze shape parameter until a rebuild with it has ended; Freeze is
        silent meanwhile. */
    bool isImpulseRebuildPending() const noexcept;

    /** True while "DSP Bypass" is on and blocks pass untouched. */
    bool isDspBypassed() const;

    /** Applies the preset file at path; a file that cannot be read or parsed changes nothing. */
    void loadPresetFromFile (const juce::String& path);
    /** Writes the current parameters as a preset file; fails when the file cannot be written. */
    juce::Result savePresetToFile (const juce::File& file);

    /** The "Effect Combination" of a value: 0 to 5 for the orders A to F. */
    static int getEffectCombination (float value) noexcept;

    /** The largest input magnitude the engine takes: 1e8 (+160 dBFS), far above any signal and far
        below what could carry the comb, the filters or the convolvers to infinity. */
    static constexpr float inputLimit = 1.0e8f;

    /** Makes samples safe for the engine, in place: a sample that is not a number or infinite
        becomes silence, and a finite one beyond inputLimit is held at it. Samples within the limit
        stay exactly as they are. */
    static void guardInput (float* samples, int numSamples) noexcept;

    /** The number of randomiser lock flags. */
    static constexpr int numRandomLocks = 18;

    // The parameters, owned by the base; declared in this order, created in index order.
    FloatParameter* ringModAmountParam = nullptr;     ///< "RingMod Amount"
    FloatParameter* ringModFrequencyParam = nullptr;  ///< "RingMod Frequency"
    FloatParameter* ringModLowPassParam = nullptr;    ///< "RingMod LowPass"
    FloatParameter* ringModBypassParam = nullptr;     ///< "RingMod Bypass"
    FloatParameter* feedbackAmountParam = nullptr;    ///< "Feedback Amount"
    FloatParameter* feedbackDelayParam = nullptr;     ///< "Feedback Delay"
    FloatParameter* feedbackLfoDepthParam = nullptr;  ///< "Feedback LFO Depth"
    FloatParameter* feedbackLfoRateParam = nullptr;   ///< "Feedback LFO Rate"
    FloatParameter* feedbackBypassParam = nullptr;    ///< "Feedback Bypass"
    FloatParameter* freezeSizeParam = nullptr;        ///< "Freeze Size"
    FloatParameter* freezeFadeOutParam = nullptr;     ///< "Freeze Fade Out"
    FloatParameter* freezeHighPassParam = nullptr;    ///< "Freeze HighPass"
    FloatParameter* freezeAmountParam = nullptr;      ///< "Freeze Amount"
    FloatParameter* freezeBypassParam = nullptr;      ///< "Freeze Bypass"
    FloatParameter* effectCombinationParam = nullptr; ///< "Effect Combination"
    FloatParameter* limiterParam = nullptr;           ///< "Limiter"
    FloatParameter* dryParam = nullptr;               ///< "Dry"
    FloatParameter* wetParam = nullptr;               ///< "Wet"
    FloatParameter* dspBypassParam = nullptr;         ///< "DSP Bypass"

    /** The current preset's name; read and written under the base's callback lock. */
    juce::String currentPresetName{ "01 - Default" };

private:
    friend class FloatParameter;

    enum class Stage
    {
        ringMod,
        feedback,
        freeze
    };

    FloatParameter* createParameter (int index);
    void ensureWorkBuffers (int numSamples);
    void processStereo (juce::AudioBuffer<float>& buffer);
    void runStage (Stage stage, int numSamples, bool additiveFreeze);
    void processRingMod (int numSamples);
    void processFeedback (int numSamples);
    void processFreeze (int numSamples, bool additive);
    void mixInto (juce::AudioBuffer<float>& buffer);
    void applyLimiter (juce::AudioBuffer<float>& buffer);

    void applyPreset (const juce::XmlElement& settings);

    void loadImpulseResponse();
    void scheduleImpulseRebuild() noexcept;
    void prepareImpulseResponse();
    void rebuildImpulseResponse();
    double getFreezeTailSeconds() const;
    double getCombTailSeconds() const;

    static constexpr int delayLineLength = 201;

    juce::CriticalSection processLock;
    juce::CriticalSection impulseLock;
    juce::WavAudioFormat wavFormat;
    std::unique_ptr<juce::AudioFormatReader> impulseReader;
    std::atomic<int> blockSize{ 128 };
    juce::AudioBuffer<float> impulseBuffer;
    int impulseLength = 1;
    int resampledImpulseLength = 10;
    std::atomic<float> freezeSizeFraction{ 0.01f };
    std::atomic<float> impulseHighPassFc{ 0.5f }; // set by "Freeze HighPass"; the next rebuild applies it

    // Every change of a Freeze shape parameter counts one request, from any thread and without a
    // lock; the response is ready while the request it was built for is the latest. A rebuild
    // stores its request only after both convolvers are complete.
    std::atomic<std::uint64_t> requestedResponse{ 1 };
    std::atomic<std::uint64_t> builtResponse{ 0 };
    std::uint64_t lastSeenRequest = 0; // message thread only
    int rebuildTicks = 0;              // message thread only: ticks since a new request was seen
    std::atomic<int> impulseRebuildCount{ 0 };
    double responseSampleRate = 0.0; // the rate the response was last built for; under impulseLock
    int responseHeadBlockSize = 0;   // the convolvers' head block size then; under impulseLock

    ParameterRamp dry;
    ParameterRamp wet;
    ParameterRamp freezeAmount;
    ParameterRamp ringModAmount;
    ParameterRamp feedbackGain;
    ParameterRamp lfoDepth;
    ParameterRamp ringModCutoff;

    float currentFeedbackGain = 0.0f;
    std::atomic<int> feedbackDelaySamples{ 1 };

public:
    /** The randomiser lock of each lockable control; read and written under the callback lock. */
    std::array<bool, numRandomLocks> randomLocks{};

protected:
    /** Called on the constructing thread with the processor and a parameter's index as soon as
        that parameter exists; lets tests hold construction at a chosen point. */
    using ParameterCreatedHook = std::function<void (QuillmoteAudioProcessor&, int)>;

    /** Called on the rebuilding thread at the start of each impulse rebuild, after the hand-over
        and before the settings are read, while the rebuild holds impulseLock; lets tests hold a
        rebuild in progress. */
    using RebuildStartedHook = std::function<void()>;

    /** Constructs the processor, calling parameterCreated after each parameter is created and
        rebuildStarted as each impulse rebuild begins. */
    explicit QuillmoteAudioProcessor (ParameterCreatedHook parameterCreated,
                                      RebuildStartedHook rebuildStarted = {});

private:
    std::unique_ptr<TessaroDSP::Convolver> freezeConvolverL;
    std::unique_ptr<TessaroDSP::Convolver> freezeConvolverR;
    std::unique_ptr<TessaroDSP::Lfo> feedbackLfo;
    std::unique_ptr<TessaroDSP::Lfo> ringModLfo;
    std::unique_ptr<Biquad> impulseHighPass;
    std::unique_ptr<Biquad> ringModLowPassL;
    std::unique_ptr<Biquad> ringModLowPassR;
    std::unique_ptr<HalfBandFilter> ringModHalfBandL;
    std::unique_ptr<HalfBandFilter> ringModHalfBandR;
    std::atomic<double> currentSampleRate{ 44100.0 };
    std::atomic<bool> dspBypassed{ false };

    juce::AudioBuffer<float> stereoBuffer;
    juce::AudioBuffer<float> wetBuffer;
    juce::AudioBuffer<float> freezeBuffer;
    juce::AudioBuffer<float> feedbackDelayLine;
    int feedbackDelayWritePosition = 0; // where the newest sample of the comb's ring lies

    PresetPaths presetPaths;
    Utilities utilities;
    juce::LagrangeInterpolator interpolator;
    float firstCallDone = 0.0f;
    const RebuildStartedHook rebuildStarted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoteAudioProcessor)
};
