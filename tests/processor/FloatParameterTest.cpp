/*
 * Tests the processor's float parameters: their names, IDs, defaults, display texts, parsing of
 * typed text, wet/dry gain law, range limits, change messages and round trips from text to value
 * and back. The fixture builds a QuillmoteAudioProcessor and reaches each parameter by casting the
 * entries of its parameter list by index. The tests compare against parameterTable for names and
 * defaults. Two helpers search along the float line by bisection: one finds the value where a
 * frequency text changes form, the other lists every distinct text a parameter shows between 0 and
 * 1.
 */
#include "processor/QuillmoteAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
class FloatParameterTest : public ::testing::Test
{
protected:
    // The static_cast relies on every entry of getParameters() being a FloatParameter; callers
    // pass indices from 0 to numParameters - 1, a count the first test asserts.
    FloatParameter& parameter (int index)
    {
        return *static_cast<FloatParameter*> (processor.getParameters()[index]);
    }

    // The length limit of 1024 is far above any text these parameters show, so comparisons see the
    // whole text.
    juce::String textOf (int index, float value) { return parameter (index).getText (value, 1024); }

    /** The largest value whose mapped frequency is at most hz (the mapping rises with the value). */
    static float largestValueMappingAtMost (float hz, float lo, float hi)
    {
        // The search relies on fromNormalisedLog rising with the value. It keeps below mapping to
        // at most hz and above mapping past it, with above starting at 1 unchecked.
        const Utilities utilities;
        float below = 0.0f, above = 1.0f;

        // The loop stops once below and above are adjacent floats, so below is the last float that
        // maps to at most hz, not an approximation.
        while (std::nextafter (below, 1.0f) < above)
        {
            // Adding half the gap to below keeps middle inside [below, above].
            const auto middle = below + (above - below) / 2.0f;
            (utilities.fromNormalisedLog (middle, lo, hi) <= hz ? below : above) = middle;
        }

        return below;
    }

    // Every parameter the tests touch belongs to this processor, and a new fixture is built for
    // each test, so values set in one test do not reach another.
    QuillmoteAudioProcessor processor;
};

// value is a normalised value from 0 to 1; text is what getText must show for it.
struct TextCase
{
    int index;
    float value;
    const char* text;
};

// The typed text must parse to value within tolerance; a tolerance of 0 demands the exact float.
struct TypedCase
{
    int index;
    const char* text;
    float value;
    float tolerance;
};
} // namespace

TEST_F (FloatParameterTest, RowsHaveTheirNamesIdsDefaultsAndDefaultTexts)
{
    // One default text per parameter, in index order. The loop reads defaultTexts[i] for every
    // index, so the array needs at least numParameters entries.
    const char* defaultTexts[] = { "6.32Hz", "50%", "20kHz",   "off",   "0%",   "100",    "0.71Hz",
                                   "50%",    "off", "1.62sec", "50%",   "100%", "0.01Hz", "off",
                                   "A",      "off", "0.0dB",   "0.0dB", "off" };

    // ASSERT ends the test on a wrong count before the loop indexes parameterTable and
    // defaultTexts.
    ASSERT_EQ (processor.getParameters().size(), FloatParameter::numParameters);

    for (int i = 0; i < FloatParameter::numParameters; ++i)
    {
        auto& p = parameter (i);
        const juce::String name (parameterTable[(size_t) i].name);
        // The full name is expected even though the length limit passed is only 4.
        EXPECT_EQ (p.getName (4), name);
        // The ID is the table name with its spaces removed, e.g. "RingMod Frequency" gives
        // "RingModFrequency".
        EXPECT_EQ (p.getParameterID(), name.removeCharacters (" "));
        EXPECT_EQ (p.getParameterIndex(), i);
        // Exact equality: a freshly built processor holds each table default unchanged.
        EXPECT_EQ (p.getValue(), parameterTable[(size_t) i].defaultValue) << name;
        EXPECT_EQ (p.getDefaultValue(), parameterTable[(size_t) i].defaultValue) << name;
        EXPECT_EQ (p.getText (p.getValue(), 1024), defaultTexts[i]) << name;
        EXPECT_EQ (p.getLabel(), "");
        // Every parameter reports 1000 steps, the on/off switches and the lettered combination
        // included.
        EXPECT_EQ (p.getNumSteps(), 1000);
        EXPECT_TRUE (p.isAutomatable());
    }

    // The processor's named pointers must be the very objects found at those indices, not copies.
    EXPECT_EQ (processor.ringModFrequencyParam, &parameter (FloatParameter::ringModFrequency));
    EXPECT_EQ (processor.ringModAmountParam, &parameter (FloatParameter::ringModAmount));
    EXPECT_EQ (processor.feedbackLfoDepthParam, &parameter (FloatParameter::feedbackLfoDepth));
    EXPECT_EQ (processor.freezeAmountParam, &parameter (FloatParameter::freezeAmount));
    EXPECT_EQ (processor.wetParam, &parameter (FloatParameter::wet));
    EXPECT_EQ (processor.dryParam, &parameter (FloatParameter::dry));
    EXPECT_EQ (processor.dspBypassParam, &parameter (FloatParameter::dspBypass));
}

TEST_F (FloatParameterTest, DisplayTexts)
{
    // Neighbouring floats from nextafter pin each boundary exactly. effectCombination shows A up
    // to and including 0.16, B from the next float, then C, D, E and F, with F from 0.85 itself.
    // ringModBypass and feedbackBypass show "on" only above 0.5, while dspBypass is on at 0.5
    // itself.
    const TextCase cases[] = {
        { FloatParameter::ringModFrequency, 1.0f, "4000Hz" },
        { FloatParameter::ringModFrequency, 0.0f, "0.01Hz" },
        { FloatParameter::ringModLowPass, 0.0f, "1000Hz" },
        { FloatParameter::ringModLowPass, 1.0f, "20kHz" },
        { FloatParameter::ringModLowPass, 0.6899f, "7kHz" }, // about 7900 Hz: the kilohertz are truncated
        { FloatParameter::ringModAmount, 1.0f, "100%" },
        { FloatParameter::feedbackAmount, 0.999f, "99%" },
        { FloatParameter::freezeFadeOut, 0.0f, "0%" },
        { FloatParameter::ringModBypass, 0.5f, "off" },
        { FloatParameter::feedbackBypass, std::nextafter (0.5f, 1.0f), "on" },
        { FloatParameter::limiter, 0.5f, "off" },
        { FloatParameter::freezeBypass, 1.0f, "on" },
        { FloatParameter::feedbackDelay, 1.0f, "200" },
        { FloatParameter::feedbackDelay, 0.0f, "0" },
        { FloatParameter::feedbackLfoRate, 1.0f, "50.00Hz" },
        { FloatParameter::feedbackLfoRate, 0.0f, "0.01Hz" },
        { FloatParameter::freezeSize, 1.0f, "25.00sec" },
        { FloatParameter::freezeSize, 0.0f, "0.01sec" },
        { FloatParameter::freezeHighPass, 1.0f, "3.5kHz" },
        { FloatParameter::freezeHighPass, 0.0f, "0.01Hz" },
        { FloatParameter::effectCombination, 0.0f, "A" },
        { FloatParameter::effectCombination, 0.16f, "A" },
        { FloatParameter::effectCombination, std::nextafter (0.16f, 1.0f), "B" },
        { FloatParameter::effectCombination, 0.2f, "B" },
        { FloatParameter::effectCombination, 0.32f, "B" },
        { FloatParameter::effectCombination, std::nextafter (0.32f, 1.0f), "C" },
        { FloatParameter::effectCombination, 0.48f, "C" },
        { FloatParameter::effectCombination, std::nextafter (0.48f, 1.0f), "D" },
        { FloatParameter::effectCombination, 0.64f, "D" },
        { FloatParameter::effectCombination, std::nextafter (0.64f, 1.0f), "E" },
        { FloatParameter::effectCombination, std::nextafter (0.85f, 0.0f), "E" },
        { FloatParameter::effectCombination, 0.85f, "F" },
        { FloatParameter::effectCombination, 1.0f, "F" },
        { FloatParameter::wet, 0.0f, "-inf dB" },
        { FloatParameter::wet, 0.71f, "0.0dB" },
        { FloatParameter::dry, 1.0f, "6.0dB" },
        { FloatParameter::dry, 0.5f, "-6.1dB" },
        { FloatParameter::wet, 0.00225f, "-inf dB" }, // -99.96 dB reads -100.0
        { FloatParameter::wet, 0.0023f, "-99.6dB" },
        { FloatParameter::dspBypass, 0.5f, "on" },
        { FloatParameter::dspBypass, std::nextafter (0.5f, 0.0f), "off" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.index, c.value), c.text)
            << parameterTable[(size_t) c.index].name << " at " << c.value;
}

// Each threshold is found by bisection on the log mapping over the parameter's range, and the
// texts just below and just above it are compared.
TEST_F (FloatParameterTest, FrequencyTextsChangeFormAtTheirThresholds)
{
    // "RingMod Frequency": two decimals up to 99 Hz, whole hertz above.
    const auto at99 = largestValueMappingAtMost (99.0f, 0.01f, 4000.5f);
    // at99 maps to at most 99 Hz, so it keeps two decimals; the next float maps past 99 Hz and
    // drops them.
    EXPECT_EQ (textOf (FloatParameter::ringModFrequency, at99), "99.00Hz");
    EXPECT_EQ (textOf (FloatParameter::ringModFrequency, std::nextafter (at99, 1.0f)), "99Hz");

    // "Freeze HighPass": two decimals in hertz below 1000 Hz, one in kilohertz from there.
    const auto below1000 = largestValueMappingAtMost (std::nextafter (1000.0f, 0.0f), 0.01f, 3500.0f);
    // This value maps just under 1000 Hz yet rounds to "1000.00Hz"; the next float reaches 1000 Hz
    // and switches to kilohertz.
    EXPECT_EQ (textOf (FloatParameter::freezeHighPass, below1000), "1000.00Hz");
    EXPECT_EQ (textOf (FloatParameter::freezeHighPass, std::nextafter (below1000, 1.0f)), "1.0kHz");

    // "RingMod LowPass": whole hertz up to 5000 Hz, truncated kilohertz above.
    const auto at5000 = largestValueMappingAtMost (5000.0f, 1000.0f, 20001.0f);
    // at5000 may map a fraction under 5000, so the expected text truncates the mapped hertz, e.g.
    // 4999.9 gives "4999Hz".
    const auto hertz = Utilities().fromNormalisedLog (at5000, 1000.0f, 20001.0f);
    EXPECT_EQ (textOf (FloatParameter::ringModLowPass, at5000), juce::String ((int) hertz) + "Hz");
    // A mapping just over 5000 Hz truncates to "5kHz".
    EXPECT_EQ (textOf (FloatParameter::ringModLowPass, std::nextafter (at5000, 1.0f)), "5kHz");
}

TEST_F (FloatParameterTest, TypedValues)
{
    // The value parsed from "1500Hz" becomes the exact expected value for the "k" spellings below,
    // so every spelling must parse to the same float.
    const auto kiloValue = parameter (FloatParameter::ringModFrequency).getValueForText ("1500Hz");
    EXPECT_NEAR (kiloValue, 0.924f, 0.001f);

    // Numbers past a range are held at 0 or 1, including exponents that overflow, and "nan" or
    // "inf" read as 0. Unreadable wet/dry text reads as 0.71, and only "-inf" gives 0, since -200
    // dB gives about 0.00226. dspBypass is on for anything but "off" in any case. The other
    // switches are on only for "on", with spaces trimmed, so "1" is off. Letters A to F step by
    // 0.2 from 0, and unknown letters give 0.
    const TypedCase cases[] = {
        { FloatParameter::ringModFrequency, "1.5k", kiloValue, 0.0f },
        { FloatParameter::ringModFrequency, "1.5 kHz", kiloValue, 0.0f },
        { FloatParameter::ringModFrequency, "1.5KHZ", kiloValue, 0.0f },
        { FloatParameter::ringModFrequency, "10000", 1.0f, 1e-6f },
        { FloatParameter::ringModFrequency, "0", 0.0f, 1e-6f },
        { FloatParameter::ringModFrequency, "6.32Hz", 0.5f, 1e-3f },
        { FloatParameter::ringModLowPass, "500 Hz", 0.0f, 1e-6f },
        { FloatParameter::ringModLowPass, "30 kHz", 1.0f, 1e-6f },
        { FloatParameter::ringModLowPass, "5k", (float) (std::log (5.0) / std::log (20.0)), 1e-6f },
        { FloatParameter::ringModAmount, "150", 1.0f, 0.0f },
        { FloatParameter::feedbackAmount, "150 %", 1.0f, 0.0f },
        { FloatParameter::feedbackLfoDepth, "-5%", 0.0f, 0.0f },
        { FloatParameter::freezeAmount, "25%", 0.25f, 0.0f },
        { FloatParameter::freezeFadeOut, "inf%", 0.0f, 0.0f }, // not a number: reads as 0
        { FloatParameter::feedbackDelay, "100", 0.5f, 0.0f },
        { FloatParameter::feedbackDelay, "250", 1.0f, 0.0f },
        { FloatParameter::feedbackDelay, "-3", 0.0f, 0.0f },
        { FloatParameter::feedbackDelay, "nan", 0.0f, 0.0f },
        { FloatParameter::feedbackLfoRate, "0.71Hz", 0.5f, 2e-3f },
        { FloatParameter::feedbackLfoRate, "100", 1.0f, 1e-6f },
        { FloatParameter::freezeSize, "1.62sec", 0.65f, 1e-3f },
        { FloatParameter::freezeSize, "30", 1.0f, 1e-6f },
        { FloatParameter::freezeHighPass, "3.5k", 1.0f, 1e-6f },
        { FloatParameter::freezeHighPass, "0.01Hz", 0.0f, 1e-6f },
        { FloatParameter::wet, "-6 dB", 0.5026f, 1e-4f },
        { FloatParameter::dry, "20dB", 0.9986f, 1e-4f },
        { FloatParameter::wet, "loud", 0.71f, 0.0f },
        { FloatParameter::dry, "0dB", 0.71f, 0.0f },
        { FloatParameter::wet, "-200", 0.00226f, 1e-5f },
        { FloatParameter::dspBypass, "off", 0.0f, 0.0f },
        { FloatParameter::dspBypass, "OFF", 0.0f, 0.0f },
        { FloatParameter::dspBypass, "on", 1.0f, 0.0f },
        { FloatParameter::dspBypass, "anything", 1.0f, 0.0f },
        { FloatParameter::wet, "-inf dB", 0.0f, 0.0f },
        { FloatParameter::dry, " -INF", 0.0f, 0.0f },
        { FloatParameter::ringModBypass, "on", 1.0f, 0.0f },
        { FloatParameter::ringModBypass, "off", 0.0f, 0.0f },
        { FloatParameter::feedbackBypass, "1", 0.0f, 0.0f },
        { FloatParameter::freezeBypass, " ON ", 1.0f, 0.0f },
        { FloatParameter::freezeBypass, "anything", 0.0f, 0.0f },
        { FloatParameter::effectCombination, "F", 1.0f, 0.0f },
        { FloatParameter::effectCombination, "b", 0.2f, 0.0f },
        { FloatParameter::effectCombination, "E", 0.8f, 0.0f },
        { FloatParameter::effectCombination, "G", 0.0f, 0.0f },
        { FloatParameter::limiter, "on", 1.0f, 0.0f },
        { FloatParameter::freezeAmount, "1e99999999999%", 1.0f, 0.0f },
        { FloatParameter::feedbackDelay, "5e-99999999999", 0.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto value = parameter (c.index).getValueForText (c.text);
        EXPECT_NEAR (value, c.value, c.tolerance)
            << parameterTable[(size_t) c.index].name << " typed " << c.text;
        // Whatever the text, including overflowing exponents, the parsed value must stay within
        // 0..1.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f)
            << parameterTable[(size_t) c.index].name << " typed " << c.text;
    }

    // "1k" for the LFO rate reads 1 (the "k" is not removed), which lies inside 0.01..50 Hz.
    EXPECT_NEAR (parameter (FloatParameter::feedbackLfoRate).getValueForText ("1k"),
                 parameter (FloatParameter::feedbackLfoRate).toNormalisedLog (1.0f, 0.01f, 50.0f), 1e-6f);
}

TEST_F (FloatParameterTest, GainLawOfWetAndDry)
{
    // Zero gives silence, 0.71 unity gain and 1 a gain of 2.
    EXPECT_EQ (FloatParameter::gainForValue (0.0f), 0.0);
    EXPECT_EQ (FloatParameter::gainForValue (0.71f), 1.0);
    EXPECT_NEAR (FloatParameter::gainForValue (1.0f), 2.0, 1e-6);
    // Below 0.71 the law squares the value scaled by about 1/0.71. For 0.5: 0.5 × 1.4084507 ≈
    // 0.704, squared ≈ 0.496, about -6.1 dB, the text the dry case at 0.5 shows.
    const auto half = (double) (0.5f * 1.4084507f);
    EXPECT_EQ (FloatParameter::gainForValue (0.5f), half * half);
    // Above 0.71 the gain rises linearly from 1 with slope about 1/0.29, so 0.8 gives (0.09 ×
    // 3.4482756) + 1 ≈ 1.31, and 1 reaches 2.
    EXPECT_EQ (FloatParameter::gainForValue (0.8f), (double) ((0.8f - 0.71f) * 3.4482756f + 1.0f));
}

TEST_F (FloatParameterTest, ValuesOutsideTheRangeAreHeldWithinItAndNaNIsIgnored)
{
    struct Case
    {
        float value;
        float expected;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = { { nan, 0.3f }, { inf, 1.0f }, { -inf, 0.0f }, { -1.0f, 0.0f }, { 2.0f, 1.0f } };

    for (int i = 0; i < FloatParameter::numParameters; ++i)
    {
        for (const auto& c : cases)
        {
            // The value is reset to 0.3 first so the NaN case can show that the earlier value is
            // kept, while infinities and out-of-range values are held at the nearer end.
            parameter (i).setValue (0.3f);
            parameter (i).setValue (c.value);
            EXPECT_EQ (parameter (i).getValue(), c.expected)
                << parameterTable[(size_t) i].name << " set to " << c.value;
        }
    }
}

TEST_F (FloatParameterTest, EveryCallSendsAChangeMessage)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;

    processor.addChangeListener (&counter);

    for (int i = 0; i < FloatParameter::numParameters; ++i)
    {
        counter.count = 0;
        // Setting the unchanged value must still post exactly one change message.
        parameter (i).setValue (parameter (i).getValue()); // unchanged value
        // dispatchPendingMessages delivers the queued asynchronous change message now, so the
        // count can be checked without a message loop.
        processor.dispatchPendingMessages();
        EXPECT_EQ (counter.count, 1) << parameterTable[(size_t) i].name;
    }

    // The listener is removed before the local counter is destroyed at the end of the test.
    processor.removeChangeListener (&counter);
}

TEST_F (FloatParameterTest, DspBypassTakesEffectFromOneHalf)
{
    // 0.5 itself already bypasses, and the float just below does not.
    parameter (FloatParameter::dspBypass).setValue (0.5f);
    EXPECT_TRUE (processor.isDspBypassed());
    parameter (FloatParameter::dspBypass).setValue (std::nextafter (0.5f, 0.0f));
    EXPECT_FALSE (processor.isDspBypassed());
}

namespace
{
/** The float of the given order among the non-negative floats (0 is the first); the order of the
    bit patterns is the order of the values. */
float floatAt (std::uint32_t order)
{
    float f;
    // memcpy copies the bit pattern without a pointer cast. For non-negative floats, larger
    // unsigned patterns are larger values, so floatAt (1) is the smallest positive denormal.
    std::memcpy (&f, &order, sizeof (f));
    return f;
}

std::uint32_t orderOf (float f)
{
    std::uint32_t order;
    std::memcpy (&order, &f, sizeof (order));
    return order;
}

/** Every text the parameter shows for a value in 0..1, each with the first value that shows it.
    From each value it gallops to the next one showing another text and then bisects down to the
    first such value, so no text, however narrow its range, is passed over. */
std::vector<std::pair<juce::String, float>> everyDisplayText (const FloatParameter& parameter)
{
    // Orders 0 through orderOf (1.0f) cover every float from 0 to 1 inclusive.
    const auto last = orderOf (1.0f);
    std::vector<std::pair<juce::String, float>> texts;
    // stride is the length of the last run of equal texts; it sizes the first gallop step.
    std::uint32_t stride = 1;

    for (std::uint32_t first = 0; first <= last;)
    {
        const auto text = parameter.getText (floatAt (first), 1024);
        texts.emplace_back (text, floatAt (first));

        // [same, differs): the text is still the same at `same`; it differs at `differs` (or the
        // range ends there).
        auto same = first;
        auto differs = first;

        // Steps start at half the previous run, at least 1, and double until a sampled value shows
        // another text or passes last. For example, a previous run of 8 tries offsets 4, 8, 16 and
        // so on.
        for (auto step = std::max (1u, stride / 2);; step *= 2)
        {
            // Clipping at last + 1 stands for the end of the range and keeps the loop from passing
            // 1.0.
            differs = std::min (last + 1, same + step);

            if (differs > last || parameter.getText (floatAt (differs), 1024) != text)
                break;

            same = differs;
        }

        // The bisection keeps same showing the text and differs not showing it, or lying past the
        // end, until they are adjacent. Then differs is the first float in that interval with a
        // new text.
        while (differs - same > 1)
        {
            const auto middle = same + (differs - same) / 2;
            (parameter.getText (floatAt (middle), 1024) == text ? same : differs) = middle;
        }

        // The run just found seeds the next gallop, so long runs are crossed in few getText calls.
        stride = differs - first;
        first = differs;
    }

    return texts;
}
} // namespace

TEST_F (FloatParameterTest, EveryDisplayedTextTypedBackShowsTheSameText)
{
    for (int i = 0; i < FloatParameter::numParameters; ++i)
    {
        const auto& p = parameter (i);
        int failures = 0;
        const auto texts = everyDisplayText (p);

        for (const auto& [text, firstValue] : texts)
        {
            // Each distinct text is parsed back to a value, which must show that same text again.
            const auto typed = p.getValueForText (text);
            const auto shown = p.getText (typed, 1024);

            // Only the first ten failures per parameter are reported, to keep the output short;
            // the expectation below still gives the total.
            if (shown != text && ++failures <= 10)
                ADD_FAILURE() << p.getName (64) << ": typed " << text << " (first shown at " << firstValue
                              << ") gives " << typed << ", which shows " << shown;
        }

        EXPECT_EQ (failures, 0) << p.getName (64) << " of " << texts.size() << " texts";
    }
}

TEST_F (FloatParameterTest, WholeNumbersTypedWithoutTheirUnitShowAgain)
{
    for (auto index :
         { FloatParameter::ringModAmount, FloatParameter::feedbackAmount, FloatParameter::feedbackDelay,
           FloatParameter::feedbackLfoDepth, FloatParameter::freezeAmount, FloatParameter::freezeFadeOut })
    {
        const auto& p = parameter (index);
        // Feedback delay shows whole numbers from 0 to 200 with no unit; the others show 0 to 100
        // with "%". Either way the bare integer typed in must show again with its unit.
        const auto steps = index == FloatParameter::feedbackDelay ? 200 : 100;
        const juce::String unit = index == FloatParameter::feedbackDelay ? "" : "%";

        for (int n = 0; n <= steps; ++n)
            EXPECT_EQ (p.getText (p.getValueForText (juce::String (n)), 1024), juce::String (n) + unit)
                << p.getName (64) << " typed " << n;
    }
}
