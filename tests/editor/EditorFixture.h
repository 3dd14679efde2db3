#pragma once

#include "EditorTestSupport.h"
#include "editor/QuillmoteAudioProcessorEditor.h"
#include "tests/processor/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/** Reaches the editor's private members for the tests. */
struct EditorTestAccess
{
    QuillmoteAudioProcessorEditor& e;

    juce::ComboBox& presetBox() { return e.presetBox; }
    juce::PopupMenu& linksMenu() { return e.linksMenu; }
    juce::PopupMenu& optionsMenu() { return e.optionsMenu; }
    AboutWindow& aboutWindow() { return e.aboutWindow; }
    SetPresetNameWindow& savePresetWindow() { return e.savePresetWindow; }
    juce::ImageComponent& combinationPanel() { return e.combinationPanel; }
    juce::Random& random() { return e.random; }
    float cachedEffectCombination() const { return e.cachedEffectCombination; }

    ImageButtonW& logoButton() { return e.logoButton; }
    ImageButtonW& prevPresetButton() { return e.prevPresetButton; }
    ImageButtonW& nextPresetButton() { return e.nextPresetButton; }
    ImageButtonW& savePresetButton() { return e.savePresetButton; }
    ImageButtonW& deletePresetButton() { return e.deletePresetButton; }
    ImageButtonW& randomizeButton() { return e.randomizeButton; }
    ImageButtonW& moreButton() { return e.moreButton; }
    ImageButtonW& powerButton() { return e.powerButton; }

    ImageButtonW& ringModSwitch() { return e.ringModSwitch; }
    ImageButtonW& feedbackSwitch() { return e.feedbackSwitch; }
    ImageButtonW& freezeSwitch() { return e.freezeSwitch; }
    ImageButtonW& limiterButton() { return e.limiterButton; }
    ImageButtonW& combinationLockHolder() { return e.combinationLockHolder; }

    /** The combination buttons A to F. */
    std::array<ImageButtonW*, 6> combinationButtons() { return e.getCombinationButtons(); }

    /** The panel images A to F. */
    std::array<juce::Image*, 6> panelImages()
    {
        return { &e.panelImageA, &e.panelImageB, &e.panelImageC,
                 &e.panelImageD, &e.panelImageE, &e.panelImageF };
    }

    /** The sliders with their labels and parameters, in lock-index order. */
    auto sliderBindings() { return e.getSliderBindings(); }

    /** The 18 lockable controls with their parameters, in lock-index order. */
    auto lockableControls() { return e.getLockableControls(); }

    /** A lockable control's widget as a component. */
    static juce::Component& componentOf (const QuillmoteAudioProcessorEditor::LockableControl& control)
    {
        if (control.slider != nullptr)
            return *control.slider;

        return *control.button;
    }

    void randomizeParameters() { e.randomizeParameters(); }

    /** The result handler of the logo and More menus. */
    void menuResult (int result, ImageButtonW& button)
    {
        QuillmoteAudioProcessorEditor::menuCallback (result, &button, &e);
    }
};

/** Answers the editor's message boxes and records them and the web pages it opens. */
struct RecordingDialogs : public DesktopDialogs
{
    struct Shown
    {
        Box box;
        juce::String title, message;
    };

    bool showModalBox (Box box, const juce::String& title, const juce::String& message) override
    {
        shown.push_back ({ box, title, message });
        return answer;
    }

    void openWebPage (const juce::URL& address) override { opened.add (address.toString (true)); }

    bool answer = true;
    std::vector<Shown> shown;
    juce::StringArray opened;
};

using EditorTestSupport::drainMessages;

/** A processor under a temporary home folder and an editor on it, with recorded dialogs. */
class EditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TemporaryHome>();
        prepareHome();
        processor = std::make_unique<QuillmoteAudioProcessor>(); // unprepared, it builds nothing
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        drainMessages();
        home.reset();
    }

    /** Puts a name into the processor and lets a change message bring it into the preset box. */
    void showInPresetBox (const juce::String& name)
    {
        setProcessorPresetName (name);
        processor->sendChangeMessage();
        drainMessages();
    }

    /** Called before the processor is built: lets a test put files into the temporary home. */
    virtual void prepareHome() {}

    /** Builds the editor (the processor's own createEditor) and takes in its first messages. */
    void openEditor()
    {
        editor.reset (dynamic_cast<QuillmoteAudioProcessorEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
        editor->setDesktopDialogs (dialogs);
        access = std::make_unique<EditorTestAccess> (EditorTestAccess{ *editor });
        drainMessages();
    }

    void closeEditor()
    {
        access.reset();
        editor.reset();
    }

    juce::String processorPresetName()
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        return processor->currentPresetName;
    }

    void setProcessorPresetName (const juce::String& name)
    {
        const juce::ScopedLock lock (processor->getCallbackLock());
        processor->currentPresetName = name;
    }

    /** The value a 0..1 slider with 0.001 steps holds for v, as its parameter then stores it. */
    static float sliderRounded (double v)
    {
        return static_cast<float> (0.001 * std::floor (juce::jlimit (0.0, 1.0, v) / 0.001 + 0.5));
    }

    std::unique_ptr<TemporaryHome> home;
    std::unique_ptr<QuillmoteAudioProcessor> processor;
    std::unique_ptr<QuillmoteAudioProcessorEditor> editor;
    std::unique_ptr<EditorTestAccess> access;
    RecordingDialogs dialogs;
};

/** Records what a parameter tells its listeners: "begin", "end" and "value". */
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (juce::AudioProcessorParameter& p)
        : parameter (p)
    {
        parameter.addListener (this);
    }
    ~ParameterRecorder() override { parameter.removeListener (this); }

    juce::StringArray events;

private:
    void parameterValueChanged (int, float) override { events.add ("value"); }
    void parameterGestureChanged (int, bool starting) override { events.add (starting ? "begin" : "end"); }

    juce::AudioProcessorParameter& parameter;
};
