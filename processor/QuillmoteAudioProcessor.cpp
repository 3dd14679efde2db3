#include "processor/QuillmoteAudioProcessor.h"
#include "processor/FreezeImpulseShaper.h"
#include "processor/SettingsElement.h"

#include "editor/QuillmoteAudioProcessorEditor.h"

#include <BinaryData.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr double defaultSampleRate = 44100.0;
constexpr double biquadQ = 0.707;
constexpr double impulseHighPassHz = 100.0;
constexpr double ringModLowPassHz = 20000.0;
constexpr int halfBandOrder = 12;
constexpr float ringModMakeUpGain = 2.0f;
constexpr float freezeLevel = 0.06f;
constexpr float maximumDelayIndex = 200.0f;

constexpr int rebuildTimerIntervalMs = 6;
constexpr int ticksBeforeRebuild = 2; // ticks counted before the one that rebuilds, the third

/** The level, relative to what entered it, at which the comb counts as silent again. */
constexpr double combRingDownDecibels = -100.0;

/** The upper ends of the "Effect Combination" ranges A to E; F takes the rest. */
constexpr double combinationThresholds[] = { 0.16, 0.32, 0.48, 0.64, 0.85 };
} // namespace

//==============================================================================
QuillmoteAudioProcessor::QuillmoteAudioProcessor()
    : QuillmoteAudioProcessor (ParameterCreatedHook{})
{
}

QuillmoteAudioProcessor::QuillmoteAudioProcessor (ParameterCreatedHook parameterCreated,
                                                  RebuildStartedHook rebuildStartedHook,
                                                  RequestCountedHook requestCountedHook)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , rebuildStarted (std::move (rebuildStartedHook))
    , requestCounted (std::move (requestCountedHook))
{
    feedbackLfo = std::make_unique<TessaroDSP::Lfo> ((float) defaultSampleRate);
    ringModLfo = std::make_unique<TessaroDSP::Lfo> ((float) currentSampleRate.load());

    freezeConvolverL = std::make_unique<TessaroDSP::Convolver>();
    freezeConvolverR = std::make_unique<TessaroDSP::Convolver>();

    impulseHighPass = std::make_unique<Biquad>();
    impulseHighPass->setBiquad (highpass, impulseHighPassHz / currentSampleRate.load(), biquadQ, 0.0);

    ringModHalfBandL = std::make_unique<HalfBandFilter> (halfBandOrder, true);
    ringModHalfBandR = std::make_unique<HalfBandFilter> (halfBandOrder, true);

    ringModLowPassL = std::make_unique<Biquad>();
    ringModLowPassR = std::make_unique<Biquad>();
    ringModLowPassL->setBiquad (lowpass, ringModLowPassHz / currentSampleRate.load(), biquadQ, 0.0);
    ringModLowPassR->setBiquad (lowpass, ringModLowPassHz / currentSampleRate.load(), biquadQ, 0.0);

    // The comb runs on its full line from the first block, even one that comes before any prepare.
    feedbackDelayLine.setSize (2, delayLineLength);
    feedbackDelayLine.clear();

    dspBypassed = false;

    loadImpulseResponse();

    const auto create = [this, &parameterCreated] (int index)
    {
        auto* parameter = createParameter (index);

        if (parameterCreated)
            parameterCreated (*this, index);

        return parameter;
    };

    // The members are set as each parameter is made: a parameter applies its default at once and
    // may rely on those created before it.
    ringModFrequencyParam = create (FloatParameter::ringModFrequency);
    ringModAmountParam = create (FloatParameter::ringModAmount);
    ringModLowPassParam = create (FloatParameter::ringModLowPass);
    ringModBypassParam = create (FloatParameter::ringModBypass);
    feedbackAmountParam = create (FloatParameter::feedbackAmount);
    feedbackDelayParam = create (FloatParameter::feedbackDelay);
    feedbackLfoRateParam = create (FloatParameter::feedbackLfoRate);
    feedbackLfoDepthParam = create (FloatParameter::feedbackLfoDepth);
    feedbackBypassParam = create (FloatParameter::feedbackBypass);
    freezeSizeParam = create (FloatParameter::freezeSize);
    freezeAmountParam = create (FloatParameter::freezeAmount);
    freezeFadeOutParam = create (FloatParameter::freezeFadeOut);
    freezeHighPassParam = create (FloatParameter::freezeHighPass);
    freezeBypassParam = create (FloatParameter::freezeBypass);
    effectCombinationParam = create (FloatParameter::effectCombination);
    limiterParam = create (FloatParameter::limiter);
    wetParam = create (FloatParameter::wet);
    dryParam = create (FloatParameter::dry);
    dspBypassParam = create (FloatParameter::dspBypass);

    // No presets folder gives no file: the default preset is never looked for anywhere else.
    const auto defaultPreset = presetPaths.getPresetFile ("01 - Default");

    if (defaultPreset.existsAsFile())
        loadPresetFromFile (defaultPreset.getFullPathName());

    // Only now may the timer run: its tick reads every parameter. No listener can have been added
    // yet, so nothing is owed to one.
    listenersOwed = false;

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThreadId = juce::Thread::getCurrentThreadId();

    timer = ReleasableTimer::start (
        [this]
        {
            messageThreadId = juce::Thread::getCurrentThreadId();
            timerCallback();
            return getNextTimerInterval();
        },
        rebuildTimerIntervalMs);
}

QuillmoteAudioProcessor::~QuillmoteAudioProcessor()
{
    timer->release();
}

FloatParameter* QuillmoteAudioProcessor::createParameter (int index)
{
    const auto& row = parameterTable[(size_t) index];
    auto* parameter = new FloatParameter (row.name, index, this, row.defaultValue);
    addParameter (parameter);
    return parameter;
}

//==============================================================================
const juce::String QuillmoteAudioProcessor::getName() const
{
    return "Quillmote";
}

double QuillmoteAudioProcessor::getTailLengthSeconds() const
{
    // Asked for from any thread, whenever a host wants it; the formats built here have no message
    // for a changed tail, so hosts read it afresh when they activate the plug-in. The stages run
    // one after another in every order, so their tails add up.
    return getFreezeTailSeconds() + getCombTailSeconds();
}

double QuillmoteAudioProcessor::getFreezeTailSeconds() const
{
    if (freezeBypassParam->getValue() >= 0.5f)
        return 0.0;

    // Resampling keeps the response's duration: its length in the recording's own frames.
    return FreezeImpulseShaper::cropLength (impulseLength, freezeSizeFraction) /
           FreezeImpulseShaper::recordingSampleRate;
}

double QuillmoteAudioProcessor::getCombTailSeconds() const
{
    const auto gain = feedbackGain.getTarget();

    if (feedbackBypassParam->getValue() >= 0.5f || !(gain > 0.0))
        return 0.0;

    // Each pass round the comb scales the signal by the gain; the sweep lengthens a pass at most
    // to the index its depth reaches.
    const auto baseIndex = (double) feedbackDelaySamples.load();
    const auto depth = (double) feedbackLfoDepthParam->getValue();
    const auto longestIndex =
        depth > 0.0 ? baseIndex + (1.0 + depth) * ((double) maximumDelayIndex - baseIndex) / 2.0 : baseIndex;
    const auto passes = std::ceil (std::log (juce::Decibels::decibelsToGain (combRingDownDecibels, -1000.0)) /
                                   std::log (gain));

    return passes * (longestIndex + 1.0) / currentSampleRate;
}

bool QuillmoteAudioProcessor::acceptsMidi() const
{
    return false;
}

bool QuillmoteAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* QuillmoteAudioProcessor::createEditor()
{
    return new QuillmoteAudioProcessorEditor (this);
}

bool QuillmoteAudioProcessor::hasEditor() const
{
    return true;
}

int QuillmoteAudioProcessor::getNumPrograms()
{
    return 1;
}

int QuillmoteAudioProcessor::getCurrentProgram()
{
    return 0;
}

void QuillmoteAudioProcessor::setCurrentProgram (int) {}

const juce::String QuillmoteAudioProcessor::getProgramName (int)
{
    return {};
}

void QuillmoteAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuillmoteAudioProcessor::isDspBypassed() const
{
    return dspBypassed;
}

bool QuillmoteAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto inputs = layouts.getMainInputChannels();
    const auto outputs = layouts.getMainOutputChannels();
    return (inputs == 1 && (outputs == 1 || outputs == 2)) || (inputs == 2 && outputs == 2);
}

//==============================================================================
void QuillmoteAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto workSamples = std::max (0, maximumExpectedSamplesPerBlock);

    for (auto* workBuffer : { &wetBuffer, &stereoBuffer, &freezeBuffer })
    {
        workBuffer->setSize (2, workSamples);
        workBuffer->clear();
    }

    feedbackDelayLine.setSize (2, delayLineLength);
    feedbackDelayLine.clear();
    feedbackDelayWritePosition = 0;

    if (maximumExpectedSamplesPerBlock > 0)
        blockSize = maximumExpectedSamplesPerBlock;

    currentSampleRate = sampleRate > 0.0 ? sampleRate : defaultSampleRate;

    for (auto* ramp : { &dry, &wet, &freezeAmount, &ringModAmount, &feedbackGain, &lfoDepth, &ringModCutoff })
        ramp->reset (currentSampleRate);

    feedbackLfo->setSampleRate (currentSampleRate);
    ringModLfo->setSampleRate (currentSampleRate);

    // The low-pass cut-off is held as a fraction of the rate, so it follows the new rate.
    ringModFrequencyParam->setValue (ringModFrequencyParam->getValue());
    ringModLowPassParam->setValue (ringModLowPassParam->getValue());

    prepareImpulseResponse();

    // A change counted after the build above, while the timer still took the processor for
    // unprepared, is debounced from the tick this wake brings.
    prepared = true;
    timer->wake();
}

void QuillmoteAudioProcessor::releaseResources()
{
    freezeBuffer.clear();
}

//==============================================================================
void QuillmoteAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    if (dspBypassed)
        return;

    const auto inputs = getTotalNumInputChannels();
    const auto outputs = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    if (buffer.getNumChannels() < std::max (inputs, outputs))
        return;

    if (inputs == 2 && outputs == 2)
    {
        ensureWorkBuffers (numSamples);
        processStereo (buffer);
    }
    else if (inputs == 1 && (outputs == 1 || outputs == 2))
    {
        ensureWorkBuffers (numSamples);
        stereoBuffer.setSize (2, numSamples, false, false, true);
        stereoBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
        stereoBuffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

        processStereo (stereoBuffer);

        if (outputs == 1)
        {
            utilities.copyFirstChannel (buffer, stereoBuffer);
        }
        else
        {
            buffer.copyFrom (0, 0, stereoBuffer, 0, 0, numSamples);
            buffer.copyFrom (1, 0, stereoBuffer, 1, 0, numSamples);
        }
    }
}

void QuillmoteAudioProcessor::ensureWorkBuffers (int numSamples)
{
    // Only a block longer than any before allocates; the storage is kept when blocks shrink.
    for (auto* workBuffer : { &wetBuffer, &freezeBuffer })
        if (workBuffer->getNumSamples() < numSamples)
            workBuffer->setSize (2, numSamples, false, false, true);
}

//==============================================================================
int QuillmoteAudioProcessor::getEffectCombination (float value) noexcept
{
    const auto v = (double) value;
    return (int) std::count_if (std::begin (combinationThresholds), std::end (combinationThresholds),
                                [v] (double threshold) { return v >= threshold; });
}

void QuillmoteAudioProcessor::guardInput (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];
        const auto magnitude = std::abs (x);

        // Not a number fails both comparisons, infinity the second.
        samples[i] =
            magnitude <= inputLimit
                ? x
                : (magnitude <= std::numeric_limits<float>::max() ? std::copysign (inputLimit, x) : 0.0f);
    }
}

void QuillmoteAudioProcessor::processStereo (juce::AudioBuffer<float>& buffer)
{
    // The stages of each combination A to F, in processing order.
    static constexpr Stage stageOrders[6][3] = {
        { Stage::ringMod, Stage::freeze, Stage::feedback },
        { Stage::ringMod, Stage::feedback, Stage::freeze },
        { Stage::feedback, Stage::ringMod, Stage::freeze },
        { Stage::feedback, Stage::freeze, Stage::ringMod },
        { Stage::freeze, Stage::feedback, Stage::ringMod },
        { Stage::freeze, Stage::ringMod, Stage::feedback },
    };

    if (firstCallDone == 0.0f)
    {
        firstCallDone = 1.0f;
        return;
    }

    if (dspBypassed)
        return;

    const auto numSamples = buffer.getNumSamples();

    // One bad sample would otherwise stay in the comb, the filters and the convolvers for good;
    // the dry path reads the block itself, so the guard works on the block.
    guardInput (buffer.getWritePointer (0), numSamples);
    guardInput (buffer.getWritePointer (1), numSamples);

    wetBuffer.copyFrom (0, 0, buffer, 0, 0, numSamples);
    wetBuffer.copyFrom (1, 0, buffer, 1, 0, numSamples);

    const auto combination = getEffectCombination (effectCombinationParam->getValue());

    for (auto stage : stageOrders[combination])
        runStage (stage, numSamples, combination == 0);

    mixInto (buffer);
    applyLimiter (buffer);
}

void QuillmoteAudioProcessor::runStage (Stage stage, int numSamples, bool additiveFreeze)
{
    switch (stage)
    {
        case Stage::ringMod:
            if (ringModBypassParam->getValue() < 0.5f)
                processRingMod (numSamples);
            break;

        case Stage::feedback:
            if (feedbackBypassParam->getValue() < 0.5f)
                processFeedback (numSamples);
            break;

        case Stage::freeze:
            if (freezeBypassParam->getValue() < 0.5f)
                processFreeze (numSamples, additiveFreeze);
            break;
    }
}

void QuillmoteAudioProcessor::processRingMod (int numSamples)
{
    auto* left = wetBuffer.getWritePointer (0);
    auto* right = wetBuffer.getWritePointer (1);

    const auto ringModulate = [] (float x, float m, float amount, HalfBandFilter& halfBand, Biquad& lowPass)
    {
        const auto s = x * m + (1.0f - amount) * x;
        return lowPass.process ((float) halfBand.process (s));
    };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto amount = (float) ringModAmount.next();
        const auto m = ringModLfo->getNextSample (TessaroDSP::sine) * amount;
        const auto cutoff = (double) (float) ringModCutoff.next();
        ringModLowPassL->setFc (cutoff);
        ringModLowPassR->setFc (cutoff);

        left[i] = ringModulate (left[i], m, amount, *ringModHalfBandL, *ringModLowPassL);
        right[i] = ringModulate (right[i], m, amount, *ringModHalfBandR, *ringModLowPassR);

        // Each half-band filter runs at twice the rate on the zero-stuffed signal: its output at
        // the samples' own instants keeps the magnitude (after the make-up gain) and shifts the phase.
        ringModHalfBandL->process (0.0);
        ringModHalfBandR->process (0.0);
    }

    wetBuffer.applyGain (0, numSamples, ringModMakeUpGain);
}

void QuillmoteAudioProcessor::processFeedback (int numSamples)
{
    auto* left = wetBuffer.getWritePointer (0);
    auto* right = wetBuffer.getWritePointer (1);
    auto* lineL = feedbackDelayLine.getWritePointer (0);
    auto* lineR = feedbackDelayLine.getWritePointer (1);

    // The delay line is a ring: element k back from the newest sample lies at
    // (feedbackDelayWritePosition + k) mod 201, so moving the line by one place is one step back.
    for (int i = 0; i < numSamples; ++i)
    {
        auto index = feedbackDelaySamples.load (std::memory_order_relaxed);

        if (feedbackLfoDepthParam->getValue() > 0.0f)
        {
            const auto sweep = feedbackLfo->getNextSample (TessaroDSP::sine);
            const auto depth = lfoDepth.next();
            const auto t = (float) ((double) sweep * depth);
            index = (int) utilities.mapRange (-1.0f, 1.0f, (float) index, maximumDelayIndex, t);
        }

        const auto gain = (float) feedbackGain.next();
        currentFeedbackGain = gain;

        auto readPosition = feedbackDelayWritePosition + index;

        if (readPosition >= delayLineLength)
            readPosition -= delayLineLength;

        left[i] += gain * lineL[readPosition];
        right[i] += gain * lineR[readPosition];

        feedbackDelayWritePosition =
            (feedbackDelayWritePosition > 0 ? feedbackDelayWritePosition : delayLineLength) - 1;
        lineL[feedbackDelayWritePosition] = left[i];
        lineR[feedbackDelayWritePosition] = right[i];
    }
}

void QuillmoteAudioProcessor::processFreeze (int numSamples, bool additive)
{
    const juce::ScopedLock lock (processLock);

    freezeBuffer.clear (0, numSamples);

    if (!isImpulseRebuildPending())
    {
        if (freezeConvolverL->isReady())
            freezeConvolverL->process (wetBuffer.getReadPointer (0), freezeBuffer.getWritePointer (0),
                                       numSamples);

        if (freezeConvolverR->isReady())
            freezeConvolverR->process (wetBuffer.getReadPointer (1), freezeBuffer.getWritePointer (1),
                                       numSamples);

        freezeBuffer.applyGain (0, numSamples, freezeLevel);
    }

    auto* left = wetBuffer.getWritePointer (0);
    auto* right = wetBuffer.getWritePointer (1);
    const auto* frozenL = freezeBuffer.getReadPointer (0);
    const auto* frozenR = freezeBuffer.getReadPointer (1);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto amount = (float) freezeAmount.next();

        if (additive)
        {
            left[i] = left[i] + frozenL[i] * amount;
            right[i] = right[i] + frozenR[i] * amount;
        }
        else
        {
            left[i] = frozenL[i] * amount + left[i] * (1.0f - amount);
            right[i] = frozenR[i] * amount + right[i] * (1.0f - amount);
        }
    }
}

void QuillmoteAudioProcessor::mixInto (juce::AudioBuffer<float>& buffer)
{
    const auto* wetL = wetBuffer.getReadPointer (0);
    const auto* wetR = wetBuffer.getReadPointer (1);
    auto* outL = buffer.getWritePointer (0);
    auto* outR = buffer.getWritePointer (1);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        const auto wetGain = (float) wet.next();
        const auto dryGain = (float) dry.next();
        outL[i] = wetL[i] * wetGain + outL[i] * dryGain;
        outR[i] = wetR[i] * wetGain + outR[i] * dryGain;
    }
}

void QuillmoteAudioProcessor::applyLimiter (juce::AudioBuffer<float>& buffer)
{
    if (limiterParam->getValue() <= 0.5f)
        return;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            if (samples[i] > 1.0f)
                samples[i] = 1.0f;
            else if (samples[i] < -1.0f)
                samples[i] = -1.0f;
        }
    }
}

//==============================================================================
// Freeze impulse response

void QuillmoteAudioProcessor::loadImpulseResponse()
{
    auto* stream = new juce::MemoryInputStream (BinaryData::impulseRecording,
                                                (size_t) BinaryData::impulseRecordingSize, false);
    impulseReader.reset (wavFormat.createReaderFor (stream, true));

    // A recording that does not decode leaves no frames: every rebuild then builds a silent
    // response, the convolvers stay not ready and Freeze adds silence.
    impulseLength = impulseReader != nullptr
                        ? (int) juce::jlimit<juce::int64> (0, std::numeric_limits<int>::max(),
                                                           impulseReader->lengthInSamples)
                        : 0;

    impulseBuffer.setSize (1, impulseLength);
    impulseBuffer.clear();

    if (impulseLength > 0)
        impulseReader->read (&impulseBuffer, 0, impulseLength, 0, true, true);
}

void QuillmoteAudioProcessor::scheduleImpulseRebuild() noexcept
{
    // Any thread, the audio thread included: nothing here waits. The request is counted after the
    // new setting is stored, so a rebuild that sees the request also sees the setting; counting it
    // is the change's last step, so a rebuild that runs beside the change either builds it or
    // leaves it pending. The timer notices the request at its next tick.
    requestedResponse.fetch_add (1, std::memory_order_acq_rel);

    if (requestCounted)
        requestCounted();
}

void QuillmoteAudioProcessor::noteParameterChange() noexcept
{
    // On the message thread the listeners are told by a change message, as ever. Elsewhere, the
    // audio thread included, a flag is raised for the timer's next tick, which tells them: posting
    // a message allocates and locks. Either way the timer is woken, which does neither, and ticks
    // every 6 ms from then on: a change is debounced as it always was.
    if (timer == nullptr)
        return;

    if (isMessageThread())
        sendChangeMessage();
    else
        listenersOwed.store (true, std::memory_order_release);

    timer->wake();
}

bool QuillmoteAudioProcessor::isMessageThread() const noexcept
{
    // JUCE's own test locks; the thread the timer last ticked on is the message thread.
    return juce::Thread::getCurrentThreadId() == messageThreadId.load (std::memory_order_relaxed);
}

void QuillmoteAudioProcessor::tellListenersSoon() noexcept
{
    listenersOwed.store (true, std::memory_order_release);
    timer->wake();
}

bool QuillmoteAudioProcessor::isImpulseRebuildPending() const noexcept
{
    // The built request is read first: it never passes the requested one, so finding the two equal
    // means that they were equal when the first was read.
    const auto built = builtResponse.load (std::memory_order_acquire);
    return built != requestedResponse.load (std::memory_order_acquire);
}

void QuillmoteAudioProcessor::prepareImpulseResponse()
{
    // The host processes no block while it prepares, so the response is built here, through the
    // same hand-over as the timer's rebuild and under the same lock, which keeps the two apart
    // when the host prepares on a thread other than the message thread. A new block size alone
    // needs no rebuild, as the convolvers are exact at any call length, unless the head is so long
    // for the new blocks that each would cost a whole head block's work.
    const juce::ScopedLock lock (impulseLock);

    if (responseSampleRate != currentSampleRate ||
        FreezeImpulseShaper::headTooLongFor (responseHeadBlockSize, blockSize))
        scheduleImpulseRebuild();

    rebuildImpulseResponse();
}

void QuillmoteAudioProcessor::buildPendingResponseIfPrepared()
{
    // As prepareToPlay does: a host that starts processing right after applying a state, such as
    // JUCE's LV2 host, which restores the state only after preparing, hears Freeze from the first
    // block. Before the first prepare the rate is not known, and that prepare builds.
    if (prepared.load (std::memory_order_acquire))
        rebuildImpulseResponse();
}

void QuillmoteAudioProcessor::timerCallback()
{
    debounceImpulseRebuild();

    if (listenersOwed.exchange (false, std::memory_order_acq_rel))
        sendSynchronousChangeMessage();
}

int QuillmoteAudioProcessor::getNextTimerInterval() const noexcept
{
    // While there is nothing to do the timer stands still; a change wakes it.
    const auto busy = (prepared.load (std::memory_order_acquire) && isImpulseRebuildPending()) ||
                      listenersOwed.load (std::memory_order_acquire);
    return busy ? rebuildTimerIntervalMs : 0;
}

void QuillmoteAudioProcessor::debounceImpulseRebuild()
{
    const auto requested = requestedResponse.load (std::memory_order_acquire);

    if (requested != lastSeenRequest)
    {
        lastSeenRequest = requested;
        rebuildTicks = 0;
    }

    if (!prepared.load (std::memory_order_acquire) || !isImpulseRebuildPending())
        return;

    if (rebuildTicks >= ticksBeforeRebuild)
    {
        rebuildTicks = 0;
        rebuildImpulseResponse();
    }
    else
    {
        ++rebuildTicks;
    }
}

void QuillmoteAudioProcessor::rebuildImpulseResponse()
{
    const juce::ScopedLock lock (impulseLock);

    // Only a pending request is built; a rebuild in prepareToPlay may have taken it meanwhile.
    // Requests counted from here on find the response not ready when this rebuild ends and get a
    // rebuild of their own.
    const auto request = requestedResponse.load (std::memory_order_acquire);

    if (request == builtResponse.load (std::memory_order_relaxed))
        return;

    ++impulseRebuildCount;

    // Hand-over: a Freeze stage begun before the request ends, and so does each convolver's last
    // background job; from here on only this rebuild touches the convolvers.
    {
        const juce::ScopedLock passThrough (processLock);
    }
    freezeConvolverL->waitForBackgroundProcessing();
    freezeConvolverR->waitForBackgroundProcessing();
    freezeConvolverL->markNotReady();
    freezeConvolverR->markNotReady();

    if (rebuildStarted)
        rebuildStarted();

    interpolator.reset();
    freezeConvolverL->reset();
    freezeConvolverR->reset();
    impulseHighPass->setFc ((double) impulseHighPassFc.load());
    impulseHighPass->reset();

    const auto cropLength = FreezeImpulseShaper::cropLength (impulseLength, freezeSizeFraction);
    juce::HeapBlock<float> crop ((size_t) cropLength, true);
    const auto framesKept = juce::jmin (cropLength, impulseLength);

    if (framesKept > 0)
        juce::FloatVectorOperations::copy (crop.get(), impulseBuffer.getReadPointer (0), framesKept);

    responseSampleRate = currentSampleRate;
    const auto ratio = FreezeImpulseShaper::speedRatio (responseSampleRate);
    resampledImpulseLength = FreezeImpulseShaper::resampledLength (cropLength, ratio);
    const auto length = resampledImpulseLength;
    juce::HeapBlock<float> response ((size_t) length, true);
    FreezeImpulseShaper::resample (interpolator, ratio, crop.get(), cropLength, response.get(), length);

    FreezeImpulseShaper::fadeOut (response.get(), length, freezeFadeOutParam->getValue());

    if (freezeHighPassParam->getValue() > 0.0f)
        for (int i = 0; i < length; ++i)
            response[i] = impulseHighPass->process (response[i]);

    const auto headBlockSize = FreezeImpulseShaper::headBlockSize (blockSize);
    responseHeadBlockSize = headBlockSize;
    freezeConvolverL->init (headBlockSize, FreezeImpulseShaper::tailBlockSize, response.get(), length);
    freezeConvolverR->init (headBlockSize, FreezeImpulseShaper::tailBlockSize, response.get(), length);

    builtResponse.store (request, std::memory_order_release);
    tellListenersSoon();
}

//==============================================================================
// Host state and presets

void QuillmoteAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement settings (SettingsElement::getTag (getName()));

    {
        const juce::ScopedLock callbackLock (getCallbackLock());
        SettingsElement::addParameters (settings, getParameters());
        settings.setAttribute (SettingsElement::presetAttribute, currentPresetName);
        SettingsElement::addLocks (settings, randomLocks.data(), numRandomLocks);
    }

    SettingsElement::writeStateBytes (settings, destData);
}

void QuillmoteAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    suspendProcessing (true);

    const auto settings = SettingsElement::readStateBytes (data, sizeInBytes);

    if (settings != nullptr && settings->getTagName().equalsIgnoreCase (SettingsElement::getTag (getName())))
    {
        const juce::ScopedLock callbackLock (getCallbackLock());
        SettingsElement::applyParameters (*settings, getParameters());
        currentPresetName = SettingsElement::limitPresetName (
            settings->getStringAttribute (SettingsElement::presetAttribute));
        SettingsElement::readLocks (*settings, randomLocks.data(), numRandomLocks);
        noteParameterChange(); // the preset name
    }

    suspendProcessing (false);
    buildPendingResponseIfPrepared();
}

void QuillmoteAudioProcessor::loadPresetFromFile (const juce::String& path)
{
    // Only a preset file of the presets folder is ever read.
    if (!juce::File::isAbsolutePath (path) || presetPaths.checkPresetFile (juce::File (path)).failed())
        return;

    suspendProcessing (true);
    wetBuffer.clear();
    freezeBuffer.clear();

    if (const auto settings = SettingsElement::readPresetFile (juce::File (path)))
        applyPreset (*settings);

    suspendProcessing (false);
    buildPendingResponseIfPrepared();
}

void QuillmoteAudioProcessor::applyPreset (const juce::XmlElement& settings)
{
    const juce::ScopedLock callbackLock (getCallbackLock());
    SettingsElement::applyParameters (settings, getParameters());
}

juce::Result QuillmoteAudioProcessor::savePresetToFile (const juce::File& file)
{
    if (const auto check = presetPaths.checkPresetFile (file); check.failed())
        return check;

    juce::XmlElement settings (SettingsElement::getTag (getName()));

    {
        const juce::ScopedLock callbackLock (getCallbackLock());
        SettingsElement::addParameters (settings, getParameters());
    }

    if (!SettingsElement::writePresetFile (settings, file))
        return juce::Result::fail ("The preset could not be written to " + file.getFullPathName() + ".");

    return juce::Result::ok();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuillmoteAudioProcessor();
}
