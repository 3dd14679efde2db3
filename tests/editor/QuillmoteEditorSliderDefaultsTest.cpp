/*
 * Checks, for every slider the editor binds, that a double-click puts its parameter back at the
 * default listed here and does so as one begin, value, end gesture. Bindings and table rows are
 * paired by index, so the size assertion and the name check per row catch any change in the
 * editor's slider order.
 */
#include "EditorFixture.h"

namespace
{
using EditorSliderDefaultsTest = EditorFixture;

/** The default of each slider's parameter, in lock-index order. */
struct SliderDefault
{
    const char* parameterName;
    float defaultValue;
};

// Rows must keep the order of access->sliderBindings(); a slider added to the editor needs a row
// here in the same place, or the size check fails.
const SliderDefault sliderDefaults[] = {
    { "Freeze Size", 0.65f },
    { "Freeze HighPass", 0.0f },
    { "Freeze Fade Out", 1.0f },
    { "Freeze Amount", 0.5f },
    { "RingMod Frequency", 0.5f },
    { "RingMod Amount", 0.5f },
    { "RingMod LowPass", 1.0f },
    { "Feedback LFO Depth", 0.5f },
    { "Feedback LFO Rate", 0.5f },
    { "Feedback Delay", 0.5f },
    { "Feedback Amount", 0.0f },
    { "Wet", 0.71f },
    { "Dry", 0.71f },
};

/** A value away from every default, that each slider's 0.001 steps hold exactly. */
constexpr float movedValue = 0.237f;

TEST_F (EditorSliderDefaultsTest, ADoubleClickReturnsEachSliderToItsParametersDefaultInOneGesture)
{
    openEditor();
    const auto bindings = access->sliderBindings();
    ASSERT_EQ (bindings.size(), std::size (sliderDefaults));

    for (size_t i = 0; i < bindings.size(); ++i)
    {
        const auto& binding = bindings[i];
        const auto& expected = sliderDefaults[i];
        ASSERT_EQ (binding.parameter->getName (100), expected.parameterName);

        binding.parameter->setValue (movedValue);
        // The recorder is made only after the timer has synced the slider, so the events it
        // records are the double-click's alone.
        editor->timerCallback(); // the slider shows the moved value
        ParameterRecorder recorder (*binding.parameter);

        using namespace EditorTestSupport;
        binding.slider->mouseDoubleClick (press (*binding.slider, { 38.0f, 35.0f }, leftButton));

        // The default goes through sliderRounded, so the expectation follows the value the slider
        // can actually hold rather than the raw table value.
        EXPECT_EQ (binding.parameter->getValue(), sliderRounded (expected.defaultValue))
            << expected.parameterName;
        EXPECT_EQ (recorder.events.joinIntoString (" "), "begin value end") << expected.parameterName;
    }
}
} // namespace
