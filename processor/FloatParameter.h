#pragma once

#include "dsp/Utilities.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>

class QuillmoteAudioProcessor;

/** One of the plug-in's 19 parameters: a normalised value in 0..1 that setValue applies at once to
    the processor's engine state, with display texts in the parameter's unit and typed-value parsing.

    The stable identifier that hosts and the state use is the name without spaces
    ("RingModFrequency"). A value outside 0..1 is held at the nearer end; a value that is not a
    number leaves the parameter as it is.
*/
class FloatParameter final : public juce::AudioProcessorParameterWithID
{
public:
    /** The rows of the parameter table, in the order hosts see them. */
    enum Index : int
    {
        ringModFrequency,
        ringModAmount,
        ringModLowPass,
        ringModBypass,
        feedbackAmount,
        feedbackDelay,
        feedbackLfoRate,
        feedbackLfoDepth,
        feedbackBypass,
        freezeSize,
        freezeAmount,
        freezeFadeOut,
        freezeHighPass,
        freezeBypass,
        effectCombination,
        limiter,
        wet,
        dry,
        dspBypass,
        numParameters
    };

    /** Stores the default as the value and applies it to the owner at once. */
    FloatParameter (const juce::String& name, int index, QuillmoteAudioProcessor* owner, float defaultValue);

    /** The current normalised value. */
    float getValue() const override;
    /** Stores the value (held within 0..1) and applies it to the processor, which tells its change
        listeners on the message thread; any thread, without allocating or locking. */
    void setValue (float newValue) override;
    /** The row's default value. */
    float getDefaultValue() const override;
    /** The whole name, whatever the maximum length. */
    juce::String getName (int maximumStringLength) const override;
    /** Empty: the unit is part of the display text. */
    juce::String getLabel() const override;
    /** 1000. */
    int getNumSteps() const override;
    /** The display text of the given value, with its unit. */
    juce::String getText (float value, int maximumStringLength) const override;
    /** The normalised value of a typed text, in 0..1. A text typed as the display writes it
        gives a value that shows that text again. */
    float getValueForText (const juce::String& text) const override;

    /** The inverse of Utilities::fromNormalisedLog: lo gives 0, hi gives 1. */
    float toNormalisedLog (float x, float lo, float hi) const;

    /** The gain of "Wet" and "Dry": 0 at 0, exactly 1 at the default 0.71, 2 at 1. */
    static double gainForValue (float value) noexcept;

private:
    void applyToProcessor (float v, bool changed);
    void setFreezeSizeFraction (float v);
    void setImpulseHighPass (float v);
    float parseTypedText (const juce::String& text) const;
    float nearestValueShowing (const juce::String& text, float value) const;
    float findValueShowing (const juce::String& text, float value, bool upwards) const;
    std::uint32_t firstPositionShowingAnother (std::uint32_t position, bool upwards) const;
    float normalisedLogFor (float n, float lo, float hi) const;
    juce::String getDecibelText (float x) const;
    float getFrequencyForText (const juce::String& text) const;

    const float defaultValue;
    std::atomic<float> value;
    const int index;
    Utilities utilities;
    QuillmoteAudioProcessor* const owner;
};

/** The name and default value of one parameter. */
struct ParameterRow
{
    const char* name;   ///< the name hosts show
    float defaultValue; ///< the normalised default
};

/** The 19 parameters in index order. */
inline constexpr std::array<ParameterRow, FloatParameter::numParameters> parameterTable{ {
    { "RingMod Frequency", 0.5f },
    { "RingMod Amount", 0.5f },
    { "RingMod LowPass", 1.0f },
    { "RingMod Bypass", 0.0f },
    { "Feedback Amount", 0.0f },
    { "Feedback Delay", 0.5f },
    { "Feedback LFO Rate", 0.5f },
    { "Feedback LFO Depth", 0.5f },
    { "Feedback Bypass", 0.0f },
    { "Freeze Size", 0.65f },
    { "Freeze Amount", 0.5f },
    { "Freeze Fade Out", 1.0f },
    { "Freeze HighPass", 0.0f },
    { "Freeze Bypass", 0.0f },
    { "Effect Combination", 0.0f },
    { "Limiter", 0.0f },
    { "Wet", 0.71f },
    { "Dry", 0.71f },
    { "DSP Bypass", 0.0f },
} };
