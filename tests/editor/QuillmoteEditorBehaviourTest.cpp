/*
 * Checks how the open editor's controls, labels and switches mirror the processor's parameters,
 * and how user actions write them back. ParameterRecorder captures parameter writes, and its
 * events are compared as the words begin, value and end. A value without begin and end means no
 * host gesture. Timer polls run by calling timerCallback directly, and drainMessages delivers
 * clicks and change messages that arrive asynchronously. Lock state is read from
 * processor->randomLocks under the processor's callback lock.
 */
#include "EditorFixture.h"

#include <set>

namespace
{
using EditorBehaviourTest = EditorFixture;

/** Types text into a value label and ends the edit as Return does. */
void typeInto (juce::Label& label, const juce::String& text)
{
    label.showEditor();
    // On failure this returns only from the helper; the calling test goes on.
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    label.getCurrentTextEditor()->setText (text, false);
    // false keeps the typed text, so the edit is committed the way Return commits it.
    label.hideEditor (false);
}

TEST_F (EditorBehaviourTest, PollMovesControlsAndLabelsWithoutWritingParameters)
{
    openEditor();
    const auto bindings = access->sliderBindings();

    std::vector<std::unique_ptr<ParameterRecorder>> recorders;
    for (auto* parameter : processor->getParameters())
        recorders.push_back (std::make_unique<ParameterRecorder> (*parameter));

    // Values 0.05, 0.12 and so on, up to 0.89 for 13 bindings. They are distinct and inside 0 to
    // 1, so a slider showing another binding's value would fail.
    for (size_t i = 0; i < bindings.size(); ++i)
        bindings[i].parameter->setValue (0.05f + 0.07f * static_cast<float> (i));

    // The recorders must stay empty afterwards, so neither these direct setValue writes nor the
    // poll may produce any event.
    processor->freezeBypassParam->setValue (1.0f);
    processor->limiterParam->setValue (1.0f);
    processor->dspBypassParam->setValue (1.0f);
    editor->timerCallback();

    for (const auto& binding : bindings)
    {
        EXPECT_NEAR (binding.slider->getValue(), binding.parameter->getValue(), 1.0e-6);
        EXPECT_EQ (binding.label->getText(), binding.parameter->getText (binding.parameter->getValue(), 3));
    }

    // Freeze bypass at 1 shows its switch off. The feedback and ring modulator bypasses were left
    // untouched and their switches are expected on. Limiter at 1 is on, and plugin bypass at 1
    // turns the power button off.
    EXPECT_FALSE (access->freezeSwitch().getToggleState());
    EXPECT_TRUE (access->feedbackSwitch().getToggleState());
    EXPECT_TRUE (access->ringModSwitch().getToggleState());
    EXPECT_TRUE (access->limiterButton().getToggleState());
    EXPECT_FALSE (access->powerButton().getToggleState());

    for (const auto& recorder : recorders)
        EXPECT_TRUE (recorder->events.isEmpty()) << recorder->events.joinIntoString (" ");
}

TEST_F (EditorBehaviourTest, PollShowsBypassesAtExactlyOneHalfAsOff)
{
    openEditor();
    // 0.5 lies on the boundary. The bypasses count it as bypassed, so their switch and the power
    // button show off, while the limiter counts it as off.
    processor->ringModBypassParam->setValue (0.5f);
    processor->limiterParam->setValue (0.5f);
    processor->dspBypassParam->setValue (0.5f);
    editor->timerCallback();

    EXPECT_FALSE (access->ringModSwitch().getToggleState()) << "a bypass of 0.5 bypasses its stage";
    EXPECT_FALSE (access->limiterButton().getToggleState()) << "a limiter of 0.5 is off";
    EXPECT_FALSE (access->powerButton().getToggleState());
}

TEST_F (EditorBehaviourTest, ALabelBeingEditedKeepsItsTextAndMovesUpOnePixel)
{
    openEditor();
    auto& label = *access->sliderBindings()[0].label;
    const auto bounds = label.getBounds();
    const auto shown = label.getText();

    label.showEditor();
    // Opening the editor lifts the label by one pixel; closing it must restore the original
    // bounds.
    EXPECT_EQ (label.getBounds(), bounds.translated (0, -1));
    label.getCurrentTextEditor()->setText ("2 sec", false);

    // The poll during the edit must leave both the shown text and the typed text alone; getText
    // (true) reads the editor's contents.
    processor->freezeSizeParam->setValue (0.1f);
    editor->timerCallback();
    EXPECT_EQ (label.getText(), shown);
    EXPECT_EQ (label.getText (true), "2 sec");

    // true discards the typed text, so the next poll shows the parameter's text for 0.1 rather
    // than 2 sec.
    label.hideEditor (true);
    EXPECT_EQ (label.getBounds(), bounds);
    editor->timerCallback();
    EXPECT_EQ (label.getText(), processor->freezeSizeParam->getText (0.1f, 3));
}

TEST_F (EditorBehaviourTest, TypedValuesReachTheirOwnParameterAsTyped)
{
    openEditor();

    // In lock-index order: the label's text and where it should land.
    const char* texts[] = { "3 sec", "500 Hz", "25%", "75 %", "1.5k",  "40%", "5 kHz",
                            "10%",   "2 Hz",   "50",  "33%",  "-6 dB", "3dB" };
    const auto bindings = access->sliderBindings();

    for (size_t i = 0; i < bindings.size(); ++i)
    {
        const auto& binding = bindings[i];
        // texts must line up with the bindings by index, one per binding. The expected value comes
        // from the parameter's own text parsing, and it must differ from the default so that a
        // lost edit shows.
        const auto expected = binding.parameter->getValueForText (texts[i]);

        // Fresh recorders for each binding. The lookup below assumes a parameter's index equals
        // its position in getParameters().
        std::vector<std::unique_ptr<ParameterRecorder>> recorders;
        for (auto* parameter : processor->getParameters())
            recorders.push_back (std::make_unique<ParameterRecorder> (*parameter));

        typeInto (*binding.label, texts[i]);

        EXPECT_FLOAT_EQ (binding.parameter->getValue(), expected) << texts[i];
        EXPECT_NE (binding.parameter->getValue(), binding.parameter->getDefaultValue()) << texts[i];

        for (auto* parameter : processor->getParameters())
        {
            const auto& events = recorders[(size_t) parameter->getParameterIndex()]->events;
            // The bound parameter gets only a value, with no begin or end around it, and every
            // other parameter gets nothing.
            EXPECT_EQ (events.joinIntoString (" "), parameter == binding.parameter ? "value" : "")
                << texts[i] << ": no gesture, and no other parameter moves";
        }
    }
}

TEST_F (EditorBehaviourTest, EveryTextALabelShowsTypedBackShowsAgain)
{
    openEditor();
    // 1001 evenly spaced normalised values, 0 to 1 in steps of 0.001. The set keeps each distinct
    // text once, so a parameter with coarse text is typed only as often as it has texts.
    constexpr int positions = 1000;

    for (const auto& binding : access->sliderBindings())
    {
        std::set<juce::String> texts;
        for (int i = 0; i <= positions; ++i)
            texts.insert (binding.parameter->getText (static_cast<float> (i) / positions, 64));

        for (const auto& text : texts)
        {
            // Each shown text typed back must give a value whose text, at the same length of 64,
            // is identical.
            typeInto (*binding.label, text);
            EXPECT_EQ (binding.parameter->getText (binding.parameter->getValue(), 64), text)
                << binding.parameter->getName (64);
        }
    }
}

TEST_F (EditorBehaviourTest, EndingAnEditWithTheShownTextChangesNothing)
{
    openEditor();
    const auto bindings = access->sliderBindings();
    // In lock-index order, binding 4 is the ring modulator frequency.
    const auto& binding = bindings[4];
    ParameterRecorder recorder (*binding.parameter);

    // Committing unchanged text must write nothing at all, not even the same value again.
    typeInto (*binding.label, binding.label->getText());
    EXPECT_TRUE (recorder.events.isEmpty());
}

TEST_F (EditorBehaviourTest, AKnobDragIsOneGestureAroundItsValueChanges)
{
    openEditor();
    auto& knob = *access->sliderBindings()[0].slider;
    ParameterRecorder recorder (*processor->freezeSizeParam);
    const auto before = processor->freezeSizeParam->getValue();

    using namespace EditorTestSupport;
    // A press near the knob's centre, then drags 20 and 40 pixels up; the last point lies above
    // the knob's top edge.
    const auto down = press (knob, { 38.0f, 35.0f }, leftButton);
    knob.mouseDown (down);
    knob.mouseDrag (dragTo (down, { 38.0f, 15.0f }));
    knob.mouseDrag (dragTo (down, { 38.0f, -5.0f }));
    knob.mouseUp (dragTo (down, { 38.0f, -5.0f }));

    const auto& events = recorder.events;
    // At least begin, one value and end; the loop then requires every event between the first and
    // the last to be a value.
    ASSERT_GE (events.size(), 3) << events.joinIntoString (" ");
    EXPECT_EQ (events[0], "begin");
    EXPECT_EQ (events[events.size() - 1], "end");

    for (int i = 1; i < events.size() - 1; ++i)
        EXPECT_EQ (events[i], "value") << events.joinIntoString (" ");

    // Dragging upward must raise the value.
    EXPECT_GT (processor->freezeSizeParam->getValue(), before);
}

TEST_F (EditorBehaviourTest, ClicksSetTheValuesOfTheClickTable)
{
    openEditor();
    // The box text is set without notification; a click that syncs the name copies this text into
    // the processor.
    access->presetBox().setText ("Shown Name", juce::dontSendNotification);

    struct Case
    {
        const char* name;
        juce::Button& button;
        FloatParameter* parameter;
        float afterFirstClick, afterSecondClick;
        const char* events;
        bool syncsName;
    };

    // Each control goes to 1 on the first click and back to 0 on the second. The section switches
    // wrap their write in a gesture, while the limiter and power button send a bare value. Only
    // the power button leaves the processor's preset name alone.
    const Case cases[] = {
        { "ringModSwitch", access->ringModSwitch(), processor->ringModBypassParam, 1.0f, 0.0f,
          "begin value end", true },
        { "feedbackSwitch", access->feedbackSwitch(), processor->feedbackBypassParam, 1.0f, 0.0f,
          "begin value end", true },
        { "freezeSwitch", access->freezeSwitch(), processor->freezeBypassParam, 1.0f, 0.0f, "begin value end",
          true },
        { "limiter", access->limiterButton(), processor->limiterParam, 1.0f, 0.0f, "value", true },
        { "power", access->powerButton(), processor->dspBypassParam, 1.0f, 0.0f, "value", false },
    };

    for (const auto& c : cases)
    {
        for (const float expected : { c.afterFirstClick, c.afterSecondClick })
        {
            // Reset before each click so that a name sync shows as a change away from Other.
            setProcessorPresetName ("Other");
            ParameterRecorder recorder (*c.parameter);
            c.button.triggerClick();
            // triggerClick delivers its click asynchronously, so the message loop must run before
            // the checks.
            drainMessages();

            EXPECT_EQ (c.parameter->getValue(), expected) << c.name;
            EXPECT_EQ (recorder.events.joinIntoString (" "), c.events) << c.name;

            EXPECT_EQ (processorPresetName(), c.syncsName ? "Shown Name" : "Other") << c.name;
        }
    }
}

TEST_F (EditorBehaviourTest, AnEmptyPresetBoxLeavesTheProcessorsNameAlone)
{
    // An empty processor name before opening leaves the box empty; the name is set afterwards, so
    // only the processor holds Kept.
    setProcessorPresetName ({});
    openEditor();
    setProcessorPresetName ("Kept");

    access->limiterButton().triggerClick();
    // Neither a limiter click nor a combination click may copy the empty box text into the
    // processor.
    access->combinationButtons()[1]->triggerClick();
    drainMessages();
    EXPECT_EQ (processorPresetName(), "Kept");
}

TEST_F (EditorBehaviourTest, ChangeMessagesSyncTheBoxAndCopyTheWidgetLocksIntoTheProcessor)
{
    openEditor();
    const auto controls = access->lockableControls();
    // Five of the 18 lockable controls; the rest stay unlocked and must read false in the
    // processor.
    const std::set<size_t> locked{ 0, 4, 9, 16, 17 };

    for (size_t i : locked)
        controls[i].setLocked (true);

    setProcessorPresetName ("From Host");
    // One change message must both show the processor's name in the box and copy every widget's
    // lock into randomLocks.
    processor->sendChangeMessage();
    drainMessages();

    EXPECT_EQ (access->presetBox().getText(), "From Host");

    const juce::ScopedLock lock (processor->getCallbackLock());
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (processor->randomLocks[i], locked.count (i) == 1) << "lock " << i;
}

TEST_F (EditorBehaviourTest, LockAllAndUnlockAllFromAnyWidgetReachAll18AndTheProcessorAtOnce)
{
    openEditor();
    const auto controls = access->lockableControls();

    for (const auto* message : { "lockAll", "unLockAll" })
    {
        const bool locked = juce::String (message) == "lockAll";
        // lockAll is sent from control 17 and unLockAll from control 6; since unlocking comes
        // second, that pass starts from all locked.
        controls[locked ? 17 : 6].getBroadcaster().sendActionMessage (message);
        drainMessages();

        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ (controls[i].isLocked(), locked) << message << " " << i;

        const juce::ScopedLock lock (processor->getCallbackLock());
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ (processor->randomLocks[i], locked) << message << " " << i;
    }
}

TEST_F (EditorBehaviourTest, TheProcessorsLocksReachTheWidgetsWhenTheEditorOpens)
{
    {
        // Locks set in the processor before the editor exists; opening must copy exactly these two
        // to the widgets.
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->randomLocks[4] = true;
        processor->randomLocks[17] = true;
    }

    openEditor();
    const auto controls = access->lockableControls();

    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_EQ (controls[i].isLocked(), i == 4 || i == 17) << i;
}
} // namespace
