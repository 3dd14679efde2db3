/*
 * Checks where the editor places each section's knobs, labels and switch for the six effect
 * combinations A to F. It also checks how the combination follows button clicks and the
 * processor's parameter. expectedPlaces builds every control's expected bounds from the slot table
 * and the combination's row of sectionSlots. expectLayout compares those bounds, the panel image
 * and the single lit combination button. Combinations change by clicking, by host automation
 * followed by a change message, or before the editor opens.
 */
#include "EditorFixture.h"

#include <cmath>

namespace
{
using EditorLayoutTest = EditorFixture;

// Where each section's controls go in the left, middle and right slot.
struct Slot
{
    // Top-left corners of the knobs, then of their labels, then of the section's switch; the three
    // slots share heights and differ only in x.
    juce::Point<int> topLeft, topRight, bottomLeft, bottomRight, bottomCentre;
    juce::Point<int> labelTopLeft, labelTopRight, labelBottomLeft, labelBottomRight, labelBottomCentre;
    juce::Point<int> sectionSwitch;
};

// Labels sit 85 or 86 pixels below their knob and 7 or 8 to the right: the knob at (19, 81) has
// its label at (26, 166).
const Slot slots[3] = {
    { { 19, 81 },
      { 129, 81 },
      { 19, 215 },
      { 129, 215 },
      { 74, 215 },
      { 26, 166 },
      { 136, 166 },
      { 26, 301 },
      { 136, 301 },
      { 82, 301 },
      { 9, 327 } },
    { { 245, 81 },
      { 355, 81 },
      { 245, 215 },
      { 355, 215 },
      { 300, 215 },
      { 253, 166 },
      { 363, 166 },
      { 253, 301 },
      { 363, 301 },
      { 307, 301 },
      { 236, 327 } },
    { { 470, 81 },
      { 580, 81 },
      { 470, 215 },
      { 580, 215 },
      { 525, 215 },
      { 478, 166 },
      { 588, 166 },
      { 478, 301 },
      { 588, 301 },
      { 532, 301 },
      { 462, 327 } },
};

// Slots of the ring modulator, feedback comb and Freeze in combinations A to F.
struct SectionSlots
{
    // Slot 0, 1 or 2 for each section. Each row is a permutation, so no two sections ever share a
    // slot.
    int ringMod, feedback, freeze;
};

// Combination A puts the ring modulator left, Freeze in the middle and the feedback comb right.
const SectionSlots sectionSlots[6] = {
    { 0, 2, 1 }, { 0, 1, 2 }, { 1, 0, 2 }, { 2, 0, 1 }, { 2, 1, 0 }, { 1, 2, 0 },
};

struct ExpectedPlace
{
    const char* name;
    juce::Component* component;
    juce::Rectangle<int> bounds;
};

std::vector<ExpectedPlace> expectedPlaces (EditorTestAccess& access, int combination)
{
    const auto b = access.sliderBindings(); // lock-index order
    // The structured binding needs exactly 13 bindings, named here in lock-index order.
    auto& [freezeSize, freezeHighPass, freezeFadeOut, freezeAmount, ringModFrequency, ringModAmount,
           ringModLowPass, feedbackLfoDepth, feedbackLfoRate, feedbackDelay, feedbackAmount, wet, dry] = b;
    const auto& ring = slots[sectionSlots[combination].ringMod];
    const auto& comb = slots[sectionSlots[combination].feedback];
    const auto& freeze = slots[sectionSlots[combination].freeze];

    // Every knob is 77 by 70, every label 62 by 16 and every section switch 44 by 24; only the
    // corner depends on the slot.
    const auto knob = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x, p.y, 77, 70); };
    const auto label = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x, p.y, 62, 16); };
    const auto toggle = [] (juce::Point<int> p) { return juce::Rectangle<int> (p.x, p.y, 44, 24); };

    // Wet, dry, limiter and lock holder keep fixed bounds whatever the combination.
    return {
        { "ringModFrequency", ringModFrequency.slider, knob (ring.topLeft) },
        { "ringModLowPass", ringModLowPass.slider, knob (ring.topRight) },
        { "ringModAmount", ringModAmount.slider, knob (ring.bottomCentre) },
        { "ringModFrequencyLabel", ringModFrequency.label, label (ring.labelTopLeft) },
        { "ringModLowPassLabel", ringModLowPass.label, label (ring.labelTopRight) },
        { "ringModAmountLabel", ringModAmount.label, label (ring.labelBottomCentre) },
        { "ringModSwitch", &access.ringModSwitch(), toggle (ring.sectionSwitch) },
        { "feedbackLfoRate", feedbackLfoRate.slider, knob (comb.topLeft) },
        { "feedbackLfoDepth", feedbackLfoDepth.slider, knob (comb.topRight) },
        { "feedbackDelay", feedbackDelay.slider, knob (comb.bottomLeft) },
        { "feedbackAmount", feedbackAmount.slider, knob (comb.bottomRight) },
        { "feedbackLfoRateLabel", feedbackLfoRate.label, label (comb.labelTopLeft) },
        { "feedbackLfoDepthLabel", feedbackLfoDepth.label, label (comb.labelTopRight) },
        { "feedbackDelayLabel", feedbackDelay.label, label (comb.labelBottomLeft) },
        { "feedbackAmountLabel", feedbackAmount.label, label (comb.labelBottomRight) },
        { "feedbackSwitch", &access.feedbackSwitch(), toggle (comb.sectionSwitch) },
        { "freezeFadeOut", freezeFadeOut.slider, knob (freeze.topLeft) },
        { "freezeHighPass", freezeHighPass.slider, knob (freeze.topRight) },
        { "freezeSize", freezeSize.slider, knob (freeze.bottomLeft) },
        { "freezeAmount", freezeAmount.slider, knob (freeze.bottomRight) },
        { "freezeFadeOutLabel", freezeFadeOut.label, label (freeze.labelTopLeft) },
        { "freezeHighPassLabel", freezeHighPass.label, label (freeze.labelTopRight) },
        { "freezeSizeLabel", freezeSize.label, label (freeze.labelBottomLeft) },
        { "freezeAmountLabel", freezeAmount.label, label (freeze.labelBottomRight) },
        { "freezeSwitch", &access.freezeSwitch(), toggle (freeze.sectionSwitch) },
        // Fixed for the editor's life.
        { "wetFader", wet.slider, { 749, 86, 33, 179 } },
        { "dryFader", dry.slider, { 697, 86, 33, 179 } },
        { "wetLabel", wet.label, { 744, 270, 41, 16 } },
        { "dryLabel", dry.label, { 692, 270, 41, 16 } },
        { "limiter", &access.limiterButton(), { 701, 292, 35, 28 } },
        { "lockHolder", &access.combinationLockHolder(), { 165, 361, 37, 27 } },
    };
}

/** The combination whose button is on, 0 to 5; -1 unless exactly one is on. */
int combinationShown (EditorTestAccess& access)
{
    int shown = -1;
    const auto buttons = access.combinationButtons();

    for (int i = 0; i < 6; ++i)
    {
        // A second lit button makes the result -1, and so does none.
        if (buttons[(size_t) i]->getToggleState())
        {
            if (shown >= 0)
                return -1;

            shown = i;
        }
    }

    return shown;
}

void expectLayout (EditorTestAccess& access, int combination)
{
    const char letter = static_cast<char> ('A' + combination);
    EXPECT_EQ (combinationShown (access), combination) << letter;
    // juce::Image equality holds only when both share the same image data, so the panel must show
    // that exact entry of panelImages.
    EXPECT_TRUE (access.combinationPanel().getImage() == *access.panelImages()[(size_t) combination])
        << letter;

    for (const auto& place : expectedPlaces (access, combination))
        EXPECT_EQ (place.component->getBounds(), place.bounds) << letter << " " << place.name;
}

TEST_F (EditorLayoutTest, EachCombinationButtonLaysOutItsSectionsInProcessingOrder)
{
    openEditor();
    expectLayout (*access, 0);

    // Combination n is stored as n / 5, so D, index 3, is 0.6.
    const float values[] = { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };

    // Out of order, so each click moves away from a different combination.
    for (int combination : { 2, 5, 1, 4, 3, 0 })
    {
        ParameterRecorder recorder (*processor->effectCombinationParam);
        access->combinationButtons()[(size_t) combination]->triggerClick();
        drainMessages();

        EXPECT_EQ (processor->effectCombinationParam->getValue(), values[combination]);
        // A combination click sends a bare value with no begin or end.
        EXPECT_EQ (recorder.events.joinIntoString (" "), "value") << "no gesture around a combination click";
        expectLayout (*access, combination);
    }
}

TEST_F (EditorLayoutTest, TheSpotsTheLayoutTableSingsOut)
{
    openEditor();
    const auto b = access->sliderBindings();

    // C puts the ring modulator in the middle slot, with its amount knob at that slot's bottom
    // centre.
    access->combinationButtons()[2]->triggerClick(); // C
    drainMessages();
    EXPECT_EQ (b[5].slider->getPosition(), juce::Point<int> (300, 215)); // ring modulator amount
    EXPECT_EQ (b[5].label->getPosition(), juce::Point<int> (307, 301));

    // A puts Freeze in the middle slot, where its amount label takes the bottom-right label
    // corner.
    access->combinationButtons()[0]->triggerClick(); // A
    drainMessages();
    EXPECT_EQ (b[3].label->getPosition(), juce::Point<int> (363, 301)); // Freeze amount
}

TEST_F (EditorLayoutTest, ClickingTheButtonThatIsOnKeepsItOnAndSetsItsValueAgain)
{
    openEditor();
    access->combinationButtons()[3]->triggerClick();
    drainMessages();

    ParameterRecorder recorder (*processor->effectCombinationParam);
    // Clicking D a second time writes its value once more and keeps its button lit.
    access->combinationButtons()[3]->triggerClick();
    drainMessages();

    EXPECT_EQ (recorder.events.joinIntoString (" "), "value");
    EXPECT_EQ (processor->effectCombinationParam->getValue(), 0.6f);
    expectLayout (*access, 3);
}

TEST_F (EditorLayoutTest, HostAutomationOfTheCombinationIsFollowedOnTheNextChangeMessage)
{
    openEditor();

    struct Case
    {
        float value;
        int combination;
    };

    // The nearest float above or below v, so both sides of each threshold are tested.
    const auto above = [] (float v) { return std::nextafter (v, 2.0f); };
    const auto below = [] (float v) { return std::nextafter (v, -1.0f); };

    // The bands: up to 0.16 is A, up to 0.32 is B, up to 0.48 is C, up to 0.64 is D, below 0.85 is
    // E, and 0.85 and above is F.
    const Case cases[] = {
        { 0.0f, 0 },          { 0.16f, 0 },         { above (0.16f), 1 }, { 0.2f, 1 },
        { 0.32f, 1 },         { above (0.32f), 2 }, { 0.4f, 2 },          { 0.48f, 2 },
        { above (0.48f), 3 }, { 0.6f, 3 },          { 0.64f, 3 },         { above (0.64f), 4 },
        { 0.8f, 4 },          { below (0.85f), 4 }, { 0.85f, 5 },         { 1.0f, 5 },
    };

    for (const auto& c : cases)
    {
        const int before = combinationShown (*access);
        processor->effectCombinationParam->setValueNotifyingHost (c.value);
        // The poll alone must not change the shown combination; the layout follows only once the
        // queued messages are delivered.
        editor->timerCallback();
        EXPECT_EQ (combinationShown (*access), before) << "the poll leaves the combination alone";
        drainMessages();
        expectLayout (*access, c.combination);
    }
}

TEST_F (EditorLayoutTest, OpensOnTheCombinationOfTheProcessor)
{
    // 0.7 falls in E's band, above 0.64 and below 0.85, so the editor must open on index 4.
    processor->effectCombinationParam->setValueNotifyingHost (0.7f);
    drainMessages();

    openEditor();
    expectLayout (*access, 4);
}

TEST_F (EditorLayoutTest, ControlsLieInFrontOfTheHeaderAndOnlyDryIsInArial)
{
    openEditor();
    const auto bindings = access->sliderBindings();
    const int panelIndex = editor->getIndexOfChildComponent (&access->combinationPanel());

    for (const auto& binding : bindings)
    {
        // A higher child index paints later, so every knob must lie in front of the combination
        // panel.
        EXPECT_GT (editor->getIndexOfChildComponent (binding.slider), panelIndex);
        // Binding 12 is the dry label; every label must be 12 high.
        EXPECT_EQ (binding.label->getFont().getTypefaceName(),
                   binding.label == bindings[12].label ? "Arial" : juce::Font::getDefaultSansSerifFontName());
        EXPECT_EQ (binding.label->getFont().getHeight(), 12.0f);
    }
}
} // namespace
