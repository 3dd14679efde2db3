#pragma once

#include "dsp/Biquad.h"
#include "dsp/Convolver.h"
#include "dsp/HalfBandFilter.h"
#include "dsp/Lfo.h"
#include "dsp/Utilities.h"
#include "processor/FloatParameter.h"
#include "processor/ParameterRamp.h"
#include "processor/PresetPaths.h"
#include "processor/ReleasableTimer.h"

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

    Locks are taken in one order only: the timer's tick lock (a tick holds it), the base's callback
    lock, then impulseLock, then processLock.

    Threads. Parameters are set on any thread: the message thread, a host's own thread, or the
    audio thread, where VST3 and LV2 apply automation. A change there only stores values and
    atomics and wakes the timer (ReleasableTimer::wake, a semaphore post), so that it never
    allocates, locks or waits:
    - A change of a value the Freeze response depends on ("Freeze Size", "Freeze Fade Out",
      "Freeze HighPass"; setting the value a parameter already has is no change) stores the new
      setting and then counts a request in requestedResponse. That is all it does: it never touches
      the convolvers.
    - Every call of setValue tells the change listeners: on the message thread by a change message,
      elsewhere by raising listenersOwed and waking the timer, whose next tick clears the flag as
      it tells them. The message thread is recognised as the thread the timer last ticked on
      (messageThreadId), because JUCE's own test takes a lock.
    The response is ready while builtResponse equals requestedResponse; processFreeze runs the
    convolvers only then, under processLock. A rebuild, under impulseLock, reads the request first
    and the settings after it, hands the convolvers over (it passes processLock, so that a Freeze
    stage begun before it ends, waits for their background jobs and marks them not ready), builds
    both, and only then stores the request it read in builtResponse. A change counted meanwhile
    leaves the two unequal, so it gets a rebuild of its own. Rebuilds run in prepareToPlay, in
    setStateInformation and loadPresetFromFile once the processor has been prepared (on the calling
    thread, which hosts never make the audio thread), and from the timer on the message thread.
    Nothing is built before the first prepareToPlay: the rate is not known until then.

    The timer (a ReleasableTimer, so that the processor may be deleted on any thread without the
    MessageManagerLock) stands still while nothing is pending or owed to the listeners: an idle
    processor costs nothing. A change, on any thread, wakes it at once, and so does prepareToPlay
    once prepared is set; it then ticks every rebuildTimerIntervalMs, rebuilds (once prepared) at
    the third tick after the latest request it has seen, and stops at the tick that finds nothing
    left to do. The destructor releases the timer first: a tick under way ends before it returns,
    and none runs after.
*/
class QuillmoteAudioProcessor : public juce::AudioProcessor, public juce::ChangeBroadcaster
{
public:
    /** Builds the DSP objects, decodes the impulse recording, creates the parameters at their
        defaults, applies the default preset when it exists and then starts the timer. The Freeze
        response is first built when the processor is prepared. */
    QuillmoteAudioProcessor();

    /** Releases the timer, on any thread, waiting for a tick under way; the members then go in
        reverse order, the base deletes the parameters. */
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
    /** Applies host state written by getStateInformation; anything else changes nothing. Once the
        processor has been prepared, a Freeze response the state changes is built before it returns. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** The timer's tick, on the message thread: rebuilds at the third fast tick after the latest
        request and tells the change listeners of the changes made since the last tick. A subclass
        that overrides it must be deleted on the message thread. */
    virtual void timerCallback();

    /** The number of Freeze impulse rebuilds begun so far (from the timer, in prepareToPlay or in
        applying a state or preset). */
    int getImpulseRebuildCount() const noexcept { return impulseRebuildCount; }

    /** True from a change of a Freeze shape parameter until a rebuild with it has ended, and from
        construction until the first prepare; Freeze is silent meanwhile. */
    bool isImpulseRebuildPending() const noexcept;

    /** True while "DSP Bypass" is on and blocks pass untouched. */
    bool isDspBypassed() const;

    /** Applies the preset file at path; a file that cannot be read or parsed changes nothing. Once
        the processor has been prepared, a Freeze response the preset changes is built before it
        returns. */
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
    void noteParameterChange() noexcept;
    bool isMessageThread() const noexcept;
    void tellListenersSoon() noexcept;
    void prepareImpulseResponse();
    void buildPendingResponseIfPrepared();
    void debounceImpulseRebuild();
    int getNextTimerInterval() const noexcept;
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

    // The requests and the builds of the Freeze response, the flags and the timer: see the class
    // comment.
    std::atomic<std::uint64_t> requestedResponse{ 1 };
    std::atomic<std::uint64_t> builtResponse{ 0 };
    std::atomic<bool> prepared{ false };      // set once prepareToPlay has built the first response
    std::atomic<bool> listenersOwed{ false }; // a change the change listeners have not been told of
    std::uint64_t lastSeenRequest = 0;        // message thread only
    int rebuildTicks = 0;                     // message thread only: ticks since a new request was seen
    ReleasableTimer* timer = nullptr;         // set at the end of construction
    std::atomic<juce::Thread::ThreadID> messageThreadId{ nullptr }; // where the timer last ticked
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

    /** Called on the changing thread as a change of a Freeze shape parameter has counted its
        request; lets tests hold a change there while a rebuild runs. */
    using RequestCountedHook = std::function<void()>;

    /** Constructs the processor, calling parameterCreated after each parameter is created,
        rebuildStarted as each impulse rebuild begins and requestCounted after each request. */
    explicit QuillmoteAudioProcessor (ParameterCreatedHook parameterCreated,
                                      RebuildStartedHook rebuildStarted = {},
                                      RequestCountedHook requestCounted = {});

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
    const RequestCountedHook requestCounted;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillmoteAudioProcessor)
};
