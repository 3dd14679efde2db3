#include "processor/FloatParameter.h"

#include "processor/NumberText.h"
#include "processor/QuillmoteAudioProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace
{
constexpr double unityGainThreshold = 0.71;
constexpr float unityGainValue = 0.71f;
constexpr float belowUnityScale = 1.4084507f;  // 1 / 0.71
constexpr float aboveUnityScale = 3.4482756f;  // 1 / (1 - 0.71)
constexpr float aboveUnityRange = 0.29000002f; // 1 - 0.71
constexpr float maximumTypedDecibels = 6.0f;
constexpr float minimumTypedDecibels = -99.9f;
constexpr double silenceDecibels = -100.0;
constexpr float impulseRecordingSeconds = 25.0f;
constexpr float impulseRecordingRate = 44100.0f;
constexpr const char* combinationLetters[] = { "A", "B", "C", "D", "E", "F" };

/** The value of each letter typed into "Effect Combination": what its button in the editor sets. */
constexpr float combinationValues[] = { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };

/** How many of the display's steps away from the parsed value a value showing the typed text is
    looked for: one more than the parsed value ever misses it by. */
constexpr int displayStepsSearched = 2;

/** x with exactly the given number of decimals, the magnitude rounded half up, and a minus sign
    whenever x is negative (so -0.04 with one decimal reads -0.0). */
juce::String toFixed (double x, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    const auto scaled = (juce::int64) std::floor (std::abs (x) * scale + 0.5);
    const auto units = (juce::int64) scale;
    const auto fraction = juce::String (scaled % units).paddedLeft ('0', decimals);

    return (x < 0.0 ? "-" : "") + juce::String (scaled / units) + "." + fraction;
}

/** x truncated toward zero, as a whole number. */
juce::String truncated (float x)
{
    return juce::String ((int) x);
}

/** The number at the start of a text: leading spaces, a sign, digits, a decimal point and an
    exponent; a text that does not start with a number reads as 0. */
float readNumber (const juce::String& text)
{
    auto start = text.trimStart();

    if (start.startsWithChar ('-') || start.startsWithChar ('+'))
        start = start.substring (1);

    if (!(juce::CharacterFunctions::isDigit (start[0]) || start[0] == '.'))
        return 0.0f;

    return static_cast<float> (NumberText::read (text));
}

float limit (float n, float lo, float hi)
{
    n = std::min (n, hi);
    return n < lo ? lo : n;
}

juce::String onOffText (bool on)
{
    return on ? "on" : "off";
}

/** n / steps for a display that shows the whole number of steps, truncated: raised, where the
    quotient was rounded down, to the first value whose steps reach n, so that a whole n typed
    shows n again. */
float valueForSteps (float n, float steps)
{
    auto value = n / steps;

    while (value * steps < n)
        value = std::nextafter (value, 1.0f);

    return value;
}

/** The position of a value of 0..1 among the floats, and back: the floats of 0..1 are ordered as
    their bit patterns. */
std::uint32_t floatPosition (float value)
{
    std::uint32_t position;
    value = std::max (0.0f, value); // and -0 as +0
    std::memcpy (&position, &value, sizeof (position));
    return position;
}

float floatAtPosition (std::uint32_t position)
{
    float value;
    std::memcpy (&value, &position, sizeof (value));
    return value;
}

/** The inverse of the gain law for a typed level in dB, from -99.9 dB up to +6 dB. */
float valueForDecibels (float decibels)
{
    decibels = std::min (decibels, maximumTypedDecibels);

    if (decibels < minimumTypedDecibels)
        decibels = minimumTypedDecibels;

    const auto gain = std::pow (10.0f, decibels * 0.05f);

    if (gain <= 1.0f)
        return std::sqrt (gain) * unityGainValue;

    return (gain - 1.0f) * aboveUnityRange + unityGainValue;
}
} // namespace

FloatParameter::FloatParameter (const juce::String& name, int index, QuillmoteAudioProcessor* owner,
                                float defaultValue)
    : juce::AudioProcessorParameterWithID (juce::ParameterID{ name.removeCharacters (" ") }, name)
    , defaultValue (defaultValue)
    , value (defaultValue)
    , index (index)
    , owner (owner)
{
    jassert (owner != nullptr);
    setValue (defaultValue);
}

float FloatParameter::getValue() const
{
    return value.load (std::memory_order_relaxed);
}

void FloatParameter::setValue (float newValue)
{
    if (std::isnan (newValue))
        return;

    // A negative zero is stored as zero: it would be written "-0", which reads back as 0.
    const auto v = newValue > 0.0f ? juce::jmin (newValue, 1.0f) : 0.0f;
    const auto previous = value.exchange (v, std::memory_order_relaxed);
    applyToProcessor (v, v != previous);
    owner->noteParameterChange();
}

void FloatParameter::applyToProcessor (float v, bool changed)
{
    auto& p = *owner;

    switch (index)
    {
        case ringModFrequency:
            if (p.ringModLfo != nullptr)
                p.ringModLfo->setFrequency (utilities.fromNormalisedLog (v, 0.01f, 4000.0f));
            break;

        case ringModAmount:
            p.ringModAmount.setTarget (v);
            break;

        case ringModLowPass:
            if (p.ringModLowPassL != nullptr && p.ringModLowPassR != nullptr)
                p.ringModCutoff.setTarget (utilities.fromNormalisedLog (v, 1000.0f, 20000.0f) /
                                           p.currentSampleRate.load());
            break;

        case feedbackAmount:
        {
            const auto amount = v < 0.5f ? utilities.mapRange (0.0f, 0.5f, 0.0f, 0.85f, v)
                                         : utilities.mapRange (0.5f, 1.0f, 0.85f, 0.98f, v);
            p.feedbackGain.setTarget (amount * amount);
            break;
        }

        case feedbackDelay:
            p.feedbackDelaySamples = (int) (v * 199.0f);
            break;

        case feedbackLfoRate:
            if (p.feedbackLfo != nullptr)
                p.feedbackLfo->setFrequency (utilities.fromNormalisedLog (v, 0.01f, 50.0f));
            break;

        case feedbackLfoDepth:
            p.lfoDepth.setTarget (v);
            break;

        // The Freeze response depends on these three: only a new value asks for a rebuild, so that
        // a host re-sending a value, or a state equal to the current one, keeps Freeze playing.
        case freezeSize:
            setFreezeSizeFraction (v);

            if (changed)
                p.scheduleImpulseRebuild();
            break;

        case freezeAmount:
            p.freezeAmount.setTarget (v);
            break;

        case freezeFadeOut:
            if (changed)
                p.scheduleImpulseRebuild();
            break;

        case freezeHighPass:
            setImpulseHighPass (v);

            if (changed)
                p.scheduleImpulseRebuild();
            break;

        case wet:
            p.wet.setTarget (gainForValue (v));
            break;

        case dry:
            p.dry.setTarget (gainForValue (v));
            break;

        case dspBypass:
            p.dspBypassed = v >= 0.5f;
            break;

        default: // the stage bypasses, "Effect Combination" and "Limiter" are read by the engine
            break;
    }
}

void FloatParameter::setFreezeSizeFraction (float v)
{
    const auto share = utilities.mapRange (0.0f, 1.0f, 0.01f, 1.0f, v);
    owner->freezeSizeFraction =
        utilities.fromNormalisedLog (share, 0.01f, impulseRecordingSeconds) / impulseRecordingSeconds;
}

void FloatParameter::setImpulseHighPass (float v)
{
    // The impulse response is filtered at the recording's own rate; the rebuild hands the cut-off
    // to its filter.
    owner->impulseHighPassFc = utilities.fromNormalisedLog (v, 1.0f, 3500.0f) / impulseRecordingRate;
}

float FloatParameter::getDefaultValue() const
{
    return defaultValue;
}

juce::String FloatParameter::getName (int) const
{
    return name;
}

juce::String FloatParameter::getLabel() const
{
    return {};
}

int FloatParameter::getNumSteps() const
{
    return 1000;
}

juce::String FloatParameter::getText (float valueToShow, int) const
{
    // Texts are shown for the value the parameter would take.
    const auto x = std::isnan (valueToShow) ? 0.0f : juce::jlimit (0.0f, 1.0f, valueToShow);

    switch (index)
    {
        case ringModFrequency:
        {
            const auto f = utilities.fromNormalisedLog (x, 0.01f, 4000.5f);
            return (f > 99.0f ? truncated (f) : toFixed (f, 2)) + "Hz";
        }

        case ringModAmount:
        case feedbackAmount:
        case feedbackLfoDepth:
        case freezeAmount:
        case freezeFadeOut:
            return truncated (100.0f * x) + "%";

        case ringModLowPass:
        {
            const auto f = utilities.fromNormalisedLog (x, 1000.0f, 20001.0f);
            return f > 5000.0f ? truncated (f / 1000.0f) + "kHz" : truncated (f) + "Hz";
        }

        case ringModBypass:
        case feedbackBypass:
        case freezeBypass:
        case limiter:
            return onOffText (x > 0.5f);

        case feedbackDelay:
            return truncated (200.0f * x);

        case feedbackLfoRate:
            return toFixed (utilities.fromNormalisedLog (x, 0.01f, 50.0f), 2) + "Hz";

        case freezeSize:
            return toFixed (utilities.fromNormalisedLog (x, 0.01f, impulseRecordingSeconds), 2) + "sec";

        case freezeHighPass:
        {
            const auto f = utilities.fromNormalisedLog (x, 0.01f, 3500.0f);
            return f < 1000.0f ? toFixed (f, 2) + "Hz" : toFixed (f / 1000.0f, 1) + "kHz";
        }

        case effectCombination:
            return combinationLetters[QuillmoteAudioProcessor::getEffectCombination (x)];

        case wet:
        case dry:
            return getDecibelText (x);

        case dspBypass:
            return onOffText (x >= 0.5f);

        default:
            return {};
    }
}

juce::String FloatParameter::getDecibelText (float x) const
{
    double decibels = silenceDecibels;

    if ((double) x <= unityGainThreshold)
    {
        const auto gain = gainForValue (x);

        if (gain > 0.0)
            decibels = std::max (silenceDecibels, 20.0 * std::log10 (gain));
    }
    else
    {
        const auto gain = (float) gainForValue (x);
        decibels = std::max ((float) silenceDecibels, 20.0f * std::log10 (gain));
    }

    const auto text = toFixed (decibels, 1);
    return (text.contains ("-100") ? juce::String ("-inf ") : text) + "dB";
}

float FloatParameter::getValueForText (const juce::String& text) const
{
    return nearestValueShowing (text, parseTypedText (text));
}

float FloatParameter::parseTypedText (const juce::String& text) const
{
    switch (index)
    {
        case ringModFrequency:
            return normalisedLogFor (getFrequencyForText (text), 0.01f, 4000.0f);

        case ringModAmount:
        case feedbackAmount:
        case feedbackLfoDepth:
        case freezeAmount:
        case freezeFadeOut:
            return valueForSteps (limit (readNumber (text.removeCharacters ("%")), 0.0f, 100.0f), 100.0f);

        case ringModLowPass:
            return normalisedLogFor (getFrequencyForText (text), 1000.0f, 20000.0f);

        case feedbackDelay: // the inverse of the whole-number display 0..200
            return valueForSteps (limit (readNumber (text), 0.0f, 200.0f), 200.0f);

        case feedbackLfoRate:
        {
            return normalisedLogFor (readNumber (text.toLowerCase().removeCharacters ("hz")), 0.01f, 50.0f);
        }

        case freezeSize:
        {
            return normalisedLogFor (readNumber (text.removeCharacters ("sec")), 0.01f,
                                     impulseRecordingSeconds);
        }

        case freezeHighPass:
            return normalisedLogFor (getFrequencyForText (text), 0.01f, 3500.0f);

        case wet:
        case dry:
            if (text.trimStart().startsWithIgnoreCase ("-inf")) // the display of silence
                return 0.0f;

            return valueForDecibels (readNumber (text.toLowerCase().removeCharacters ("db")));

        case ringModBypass:
        case feedbackBypass:
        case freezeBypass:
        case limiter:
            return text.trim().equalsIgnoreCase ("on") ? 1.0f : 0.0f;

        case effectCombination:
            for (size_t letter = 0; letter < std::size (combinationLetters); ++letter)
                if (text.trim().equalsIgnoreCase (combinationLetters[letter]))
                    return combinationValues[letter];

            return 0.0f;

        case dspBypass:
            return text.containsIgnoreCase ("off") ? 0.0f : 1.0f;

        default:
            return 0.0f;
    }
}

float FloatParameter::nearestValueShowing (const juce::String& text, float value) const
{
    // The parsed value can miss the typed text by a step of the display: the display's log maps
    // end a hair above the parsing's (4000.5 Hz, 20001 Hz), and texts change form at the edges of
    // their steps (1000.00Hz and 1.0kHz, -0.0dB and 0.0dB). The nearest value that shows the text
    // is then taken instead.
    if (getText (value, 0) == text)
        return value;

    const auto below = findValueShowing (text, value, false);
    const auto above = findValueShowing (text, value, true);

    if (below < 0.0f)
        return above < 0.0f ? value : above;

    return above < 0.0f || value - below <= above - value ? below : above;
}

float FloatParameter::findValueShowing (const juce::String& text, float value, bool upwards) const
{
    auto position = floatPosition (value);

    for (int step = 0; step < displayStepsSearched; ++step)
    {
        const auto next = firstPositionShowingAnother (position, upwards);

        if (next == position)
            break;

        position = next;

        if (getText (floatAtPosition (position), 0) == text)
            return floatAtPosition (position);
    }

    return -1.0f;
}

std::uint32_t FloatParameter::firstPositionShowingAnother (std::uint32_t position, bool upwards) const
{
    const auto shown = getText (floatAtPosition (position), 0);
    const auto room = upwards ? floatPosition (1.0f) - position : position;
    const auto textAt = [&] (std::uint32_t distance)
    { return getText (floatAtPosition (upwards ? position + distance : position - distance), 0); };

    // Gallops to a position that shows another text, then bisects back to the first such one.
    std::uint32_t same = 0, differs = 1;

    while (true)
    {
        if (differs > room)
            return position;

        if (textAt (differs) != shown)
            break;

        same = differs;

        if (same == room)
            return position;

        differs = std::min (room, 2 * differs);
    }

    while (differs - same > 1)
    {
        const auto middle = same + (differs - same) / 2;
        (textAt (middle) == shown ? same : differs) = middle;
    }

    return upwards ? position + differs : position - differs;
}

float FloatParameter::getFrequencyForText (const juce::String& text) const
{
    const auto lowerCase = text.toLowerCase();

    if (lowerCase.containsChar ('k'))
        return readNumber (lowerCase.removeCharacters ("khz")) * 1000.0f;

    return readNumber (lowerCase.removeCharacters ("hz"));
}

float FloatParameter::normalisedLogFor (float n, float lo, float hi) const
{
    // Held within 0..1: at hi the logarithms' rounding could otherwise give a hair above 1.
    return juce::jlimit (0.0f, 1.0f, toNormalisedLog (limit (n, lo, hi), lo, hi));
}

float FloatParameter::toNormalisedLog (float x, float lo, float hi) const
{
    const auto lnLo = (float) std::log ((double) lo);
    const auto lnHi = (float) std::log ((double) hi);
    return (float) ((std::log ((double) x) - lnLo) / (lnHi - lnLo));
}

double FloatParameter::gainForValue (float value) noexcept
{
    if ((double) value <= unityGainThreshold)
    {
        const auto scaled = (double) (value * belowUnityScale);
        return scaled * scaled;
    }

    return (double) ((value - unityGainValue) * aboveUnityScale + 1.0f);
}
