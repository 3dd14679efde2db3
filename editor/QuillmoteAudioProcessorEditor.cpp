/*
 * Builds the plug-in window around a QuillmoteAudioProcessor: it decodes embedded images, lays out
 * a header of preset and menu buttons, and binds knobs, faders and switches to the processor's
 * parameters. User changes go straight to the parameters with host notification, while the other
 * direction is polled: a timer copies parameter values into the controls without notifications,
 * and processor change messages refresh the preset name, the effect-combination layout and the
 * lock flags. The effect combination selects one of six layouts that reorder the three effect
 * sections across three fixed slots. Lock flags live on the controls and are copied into the
 * processor's randomLocks by index under the processor's callback lock, as is the preset name.
 */
#include "QuillmoteAudioProcessorEditor.h"

#include "editor/ArialTypefaces.h"
#include "editor/WebLinks.h"
#include "editor/WindowManagerAtoms.h"
#include "processor/SettingsElement.h"

#include <BinaryData.h>
#include <cmath>

namespace
{
// Runs as the plug-in binary loads, before JUCE opens its own X connection and looks the atoms up.
[[maybe_unused]] const bool windowManagerAtomsCreated = (WindowManagerAtoms::create(), true);

// The editor's fixed size; setupHeader gives the background component exactly these bounds.
constexpr int editorWidth = 800;
constexpr int editorHeight = 396;
// Period in milliseconds of timerCallback, which copies parameter values into the knobs, faders,
// switches and value labels.
constexpr int pollIntervalMs = 68;
// Stored in cachedEffectCombination so the next comparison in updateFromProcessor differs and
// redraws the layout, unless the parameter reads exactly 10.
constexpr float noCombinationShown = 10.0f;
const juce::Colour transparent{ 0x00000000 };
const juce::Colour editingFieldColour{ 0xff1d2d3a }; // a value label's field while it is edited

// Passed to the About window in setupHeader: the name as its title, the version into its version
// line.
const char* const productName = "Quillmote";
const char* const versionText = "1.5.1";

// Menu item ids.
constexpr int websiteItem = 1000;
constexpr int twitterItem = 1001;
constexpr int facebookItem = 1002;
constexpr int instagramItem = 1003;
constexpr int youtubeItem = 1004;
// The options menu ids only need to differ from each other: menuCallback picks the handler by the
// button that opened the menu, not by the id.
constexpr int manualItem = 203;
constexpr int aboutItem = 205;

// The film strips.
constexpr int knobFrames = 65;
// Passed with the strips in bindSlider; the slider maps its 0..1 value onto frames 0 to count - 1.
constexpr int faderFrames = 128;

// Fixed sizes of the moving controls.
constexpr int knobWidth = 77, knobHeight = 70;
// Sizes arrangeSections gives every knob label; the two fader labels get their own bounds in
// setupLabel.
constexpr int labelWidth = 62, labelHeight = 16;
constexpr int switchWidth = 44, switchHeight = 24;

/** The layout number (1 = A .. 6 = F) of an "Effect Combination" value; 0 for a value in no range. */
int layoutForCombinationValue (float value)
{
    // A NaN value never reaches getEffectCombination and gives 0, which showCombination ignores,
    // so the current layout stays.
    if (std::isnan (value))
        return 0;

    // The processor's combination index counts from 0, the layouts from 1.
    return QuillmoteAudioProcessor::getEffectCombination (value) + 1;
}

/** The value a combination button sets, for layout 1 (A) to 6 (F). */
float valueForLayout (int layout)
{
    // The layout must be 1 to 6; the only caller passes button index + 1. Example: layout 3 (C)
    // gives values[2] = 0.4.
    const float values[] = { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f };
    return values[layout - 1];
}

juce::Image decodeImage (const void* data, int size)
{
    // On data it cannot decode JUCE returns an invalid Image, which a film strip slider treats as
    // no strip and does not draw.
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

//==============================================================================
// Section layouts: where each control of a section sits in each of the three slots.

struct XY
{
    // A position in editor coordinates.
    int x, y;
};

// Index into a slot's knob and label arrays; numSlotPositions sizes those arrays.
enum SlotPosition
{
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    // Only the ring modulator section uses this position, as the one section with three knobs.
    bottomCentre,
    numSlotPositions
};

// Where one slot puts the knob and label of each position, and where it puts the section's on/off
// switch.
struct SlotGeometry
{
    XY knobs[numSlotPositions];
    XY labels[numSlotPositions];
    XY sectionSwitch;
};

// Rows are the left, middle and right slot; each row's knob, label and switch x values sit about
// 225 pixels right of the row before, while y values are the same in all three rows.
constexpr SlotGeometry slotGeometry[3] = {
    { { { 19, 81 }, { 129, 81 }, { 19, 215 }, { 129, 215 }, { 74, 215 } },
      { { 26, 166 }, { 136, 166 }, { 26, 301 }, { 136, 301 }, { 82, 301 } },
      { 9, 327 } },
    { { { 245, 81 }, { 355, 81 }, { 245, 215 }, { 355, 215 }, { 300, 215 } },
      { { 253, 166 }, { 363, 166 }, { 253, 301 }, { 363, 301 }, { 307, 301 } },
      { 236, 327 } },
    { { { 470, 81 }, { 580, 81 }, { 470, 215 }, { 580, 215 }, { 525, 215 } },
      { { 478, 166 }, { 588, 166 }, { 478, 301 }, { 588, 301 }, { 532, 301 } },
      { 462, 327 } },
};

// The enumerators index the sections array in arrangeSections, so their order must match it: ring
// modulator, feedback, freeze.
enum Section
{
    ringModSection,
    feedbackSection,
    freezeSection
};

/** The sections in the left, middle and right slot, for layout 1 (A) to 6 (F): the processing order. */
constexpr Section sectionOrder[6][3] = {
    { ringModSection, freezeSection, feedbackSection }, { ringModSection, feedbackSection, freezeSection },
    { feedbackSection, ringModSection, freezeSection }, { feedbackSection, freezeSection, ringModSection },
    { freezeSection, feedbackSection, ringModSection }, { freezeSection, ringModSection, feedbackSection },
};

/** Makes sure the freedesktop trash folder exists when there is none, so that moving a file to the
    trash works for a user whose desktop has never made one. */
void ensureTrashFolderExists()
{
#if JUCE_LINUX || JUCE_BSD
    // Only ~/.Trash is checked; when it is not a folder the files and info subfolders are made
    // under ~/.local/share/Trash, and JUCE's createDirectory makes any missing parent folders as
    // well.
    if (!juce::File ("~/.Trash").isDirectory())
    {
        const juce::File trash ("~/.local/share/Trash");
        trash.getChildFile ("files").createDirectory();
        trash.getChildFile ("info").createDirectory();
    }
#endif
}
} // namespace

//==============================================================================
bool QuillmoteAudioProcessorEditor::LockableControl::isLocked() const
{
    // Each entry sets exactly one of slider and button, so the button is dereferenced whenever the
    // slider is null.
    return slider != nullptr ? slider->isRandomLocked() : button->isRandomLocked();
}

void QuillmoteAudioProcessorEditor::LockableControl::setLocked (bool locked) const
{
    if (slider != nullptr)
        slider->setRandomLocked (locked);
    else
        button->setRandomLocked (locked);
}

juce::ActionBroadcaster& QuillmoteAudioProcessorEditor::LockableControl::getBroadcaster() const
{
    // Both control types derive from ActionBroadcaster, which is how their lock menus reach
    // actionListenerCallback with "lockAll" and "unLockAll".
    if (slider != nullptr)
        return *slider;

    return *button;
}

//==============================================================================
QuillmoteAudioProcessorEditor::QuillmoteAudioProcessorEditor (QuillmoteAudioProcessor* owner)
    : juce::AudioProcessorEditor (owner)
{
    // Kept so the destructor can unregister from the processor and clear the pointer, which
    // updateFromProcessor and refreshPresetList check for null.
    ownerProcessor = owner;
    ownerProcessor->addChangeListener (this);

    // The order matters: images are decoded before the header and controls use them, and
    // setupControls calls showCombination, which needs combinationPanel and presetBox from
    // setupHeader.
    setSize (editorWidth, editorHeight);
    loadImages();
    setupHeader();
    setupControls();
    // Apart from the name and layout this copies the lock flags just set on the controls back into
    // the processor.
    updateFromProcessor();

    // The save window's name component sends "SavePresetButtonClicked" when the user confirms a
    // save.
    savePresetWindow.getNameComponent()->addActionListener (this);
    // Makes menuLookAndFeel JUCE's global default, so components and menus without a look-and-feel
    // of their own draw with it.
    juce::LookAndFeel::setDefaultLookAndFeel (&menuLookAndFeel);

    // Replaces the value setupControls cached, so the first change message redraws the layout even
    // if the combination has not moved.
    cachedEffectCombination = noCombinationShown;
    startTimer (pollIntervalMs);
}

QuillmoteAudioProcessorEditor::~QuillmoteAudioProcessorEditor()
{
    // The two windows close before any listener is removed below.
    if (savePresetWindow.isVisible())
        savePresetWindow.closeWindow();

    if (aboutWindow.isVisible())
        aboutWindow.closeWindow();

    savePresetWindow.getNameComponent()->removeActionListener (this);

    // getLockableControls reads parameter pointers through ownerProcessor, so this loop has to run
    // before the pointer is cleared below.
    for (auto& control : getLockableControls())
        control.getBroadcaster().removeActionListener (this);

    if (ownerProcessor != nullptr)
    {
        ownerProcessor->removeChangeListener (this);
        ownerProcessor = nullptr;
    }

    // Closes the header menus and any lock menu opened from the controls, each of whose callbacks
    // then gets 0.
    juce::PopupMenu::dismissAllActiveMenus();
}

void QuillmoteAudioProcessorEditor::paint (juce::Graphics& g)
{
    // A linear vertical gradient from the top edge to the bottom edge of the editor.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffffffff), 0.0f, 0.0f, juce::Colour (0xff808080),
                                             0.0f, static_cast<float> (getHeight()), false));
    g.fillAll();
}

//==============================================================================
// Construction and header

void QuillmoteAudioProcessorEditor::loadImages()
{
    using namespace BinaryData;

    // Each image is decoded once and kept as a member, because the buttons, panels and film strips
    // set up later draw from these members.
    logoImage = decodeImage (logo_png, logo_pngSize);
    prevImage = decodeImage (prev_png, prev_pngSize);
    prevDownImage = decodeImage (prev_down_png, prev_down_pngSize);
    nextImage = decodeImage (next_png, next_pngSize);
    nextDownImage = decodeImage (next_down_png, next_down_pngSize);
    powerImage = decodeImage (power_png, power_pngSize);
    powerDownImage = decodeImage (power_down_png, power_down_pngSize);
    headerButtonImage = decodeImage (header_button_png, header_button_pngSize);
    headerButtonDownImage = decodeImage (header_button_down_png, header_button_down_pngSize);

    // The six panel images are kept in layout order A to F; showCombination indexes them by layout
    // - 1.
    backgroundImage = decodeImage (background_png, background_pngSize);
    panelImageA = decodeImage (panel_a_png, panel_a_pngSize);
    panelImageB = decodeImage (panel_b_png, panel_b_pngSize);
    panelImageC = decodeImage (panel_c_png, panel_c_pngSize);
    panelImageD = decodeImage (panel_d_png, panel_d_pngSize);
    panelImageE = decodeImage (panel_e_png, panel_e_pngSize);
    panelImageF = decodeImage (panel_f_png, panel_f_pngSize);

    // The knob strip holds 65 frames and the fader strip 128, both stacked vertically, as
    // bindSlider expects.
    knobStripImage = decodeImage (knob_strip_png, knob_strip_pngSize);
    faderStripImage = decodeImage (fader_strip_png, fader_strip_pngSize);
    switchImage = decodeImage (switch_png, switch_pngSize);
    switchDownImage = decodeImage (switch_down_png, switch_down_pngSize);
    limiterImage = decodeImage (limiter_png, limiter_pngSize);
    limiterDownImage = decodeImage (limiter_down_png, limiter_down_pngSize);
    // Normal and pressed images of combination buttons A to F; setupControls pairs each with the
    // button at the same index.
    combinationImageA = decodeImage (combination_a_png, combination_a_pngSize);
    combinationDownImageA = decodeImage (combination_a_down_png, combination_a_down_pngSize);
    combinationImageB = decodeImage (combination_b_png, combination_b_pngSize);
    combinationDownImageB = decodeImage (combination_b_down_png, combination_b_down_pngSize);
    combinationImageC = decodeImage (combination_c_png, combination_c_pngSize);
    combinationDownImageC = decodeImage (combination_c_down_png, combination_c_down_pngSize);
    combinationImageD = decodeImage (combination_d_png, combination_d_pngSize);
    combinationDownImageD = decodeImage (combination_d_down_png, combination_d_down_pngSize);
    combinationImageE = decodeImage (combination_e_png, combination_e_pngSize);
    combinationDownImageE = decodeImage (combination_e_down_png, combination_e_down_pngSize);
    combinationImageF = decodeImage (combination_f_png, combination_f_pngSize);
    combinationDownImageF = decodeImage (combination_f_down_png, combination_f_down_pngSize);
}

void QuillmoteAudioProcessorEditor::setupHeader()
{
    // Added first, so it sits behind every child added after it.
    addAndMakeVisible (backgroundComponent);
    backgroundComponent.setImage (backgroundImage);
    backgroundComponent.setBounds (0, 0, editorWidth, editorHeight);

    // Added after the background and before the controls, so the panel of the current layout lies
    // between the two.
    addAndMakeVisible (combinationPanel);
    combinationPanel.setImage (panelImageA);
    combinationPanel.setBounds (0, 46, 675, 307);

    addAndMakeVisible (presetBox);
    presetBox.setBounds (259, 11, 222, 24);
    presetBox.addListener (this);
    presetBox.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff2e3236));
    presetBox.setColour (juce::ComboBox::textColourId, juce::Colour (0xffb5bac0));
    // With outline, button and arrow transparent, only the box's background and text are drawn.
    presetBox.setColour (juce::ComboBox::outlineColourId, transparent);
    presetBox.setColour (juce::ComboBox::buttonColourId, transparent);
    presetBox.setColour (juce::ComboBox::arrowColourId, transparent);
    // Its pop-up list of presets then uses the dark menu colours set further down.
    presetBox.setLookAndFeel (&menuLookAndFeel);
    presetBox.setTextWhenNothingSelected ("No preset loaded...");
    presetBox.setJustificationType (juce::Justification::centred);
    // Recorded so that updateFromProcessor pushes only later changes of the processor's name into
    // the box.
    lastProcessorPresetName = getProcessorPresetName();
    // Set before refreshPresetList runs: the box has no items yet, so the refresh adds items
    // without clearing and this text survives.
    presetBox.setText (lastProcessorPresetName, juce::dontSendNotification);

    // The logo is drawn at 0.8 opacity and at full opacity under the mouse; its pressed image is
    // the logo itself.
    setupHeaderButton (logoButton, { 9, 3, 140, 42 }, logoImage, 0.8f, logoImage);
    // setImages with its first flag true sizes the button to its normal image, so of these bounds
    // the position is what mostly counts.
    setupHeaderButton (prevPresetButton, { 236, 13, 22, 39 }, prevImage, 1.0f, prevDownImage);
    setupHeaderButton (nextPresetButton, { 486, 13, 22, 39 }, nextImage, 1.0f, nextDownImage);
    setupHeaderButton (savePresetButton, { 509, 21, 63, 39 }, headerButtonImage, 1.0f, headerButtonDownImage);
    savePresetButton.setTooltip ("Save Preset");
    setupHeaderButton (deletePresetButton, { 548, 21, 63, 39 }, headerButtonImage, 1.0f,
                       headerButtonDownImage);
    deletePresetButton.setTooltip ("Delete Preset");
    setupHeaderButton (randomizeButton, { 596, 21, 44, 39 }, headerButtonImage, 1.0f, headerButtonDownImage);
    randomizeButton.setTooltip ("Randomize Parameters");
    setupHeaderButton (moreButton, { 644, 21, 38, 39 }, headerButtonImage, 1.0f, headerButtonDownImage);
    moreButton.setTooltip ("More options/settings");
    setupHeaderButton (powerButton, { 760, 11, 39, 39 }, powerImage, 0.9f, powerDownImage);
    // A toggle: on means processing, off means bypassed, so it starts as the inverse of
    // isDspBypassed.
    powerButton.setClickingTogglesState (true);
    powerButton.setToggleState (!ownerProcessor->isDspBypassed(), juce::dontSendNotification);
    powerButton.setTooltip ("Bypass Plugin");

    const juce::Colour menuBackground (0xff2e3236);
    const juce::Colour menuText (0xffd9dde4);
    // These colours go on menuLookAndFeel, which the constructor also makes the default, so every
    // pop-up menu of the editor uses them.
    menuLookAndFeel.setColour (juce::PopupMenu::backgroundColourId, menuBackground);
    menuLookAndFeel.setColour (juce::PopupMenu::textColourId, menuText);
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedBackgroundColourId,
                               menuBackground.brighter (0.4f));
    menuLookAndFeel.setColour (juce::PopupMenu::highlightedTextColourId, menuText.brighter (0.4f));
    menuLookAndFeel.setColour (juce::PopupMenu::headerTextColourId, menuText);

    // The item ids are matched again in linksMenuItemChosen.
    linksMenu.addItem (websiteItem, WebLinks::makerSiteName, true, false);
    linksMenu.addSeparator();
    linksMenu.addItem (twitterItem, "Visit our Twitter", true, false);
    linksMenu.addItem (facebookItem, "Visit our Facebook", true, false);
    linksMenu.addItem (instagramItem, "Visit our Instagram", true, false);
    linksMenu.addItem (youtubeItem, "Visit our Youtube", true, false);
    linksMenu.setLookAndFeel (&menuLookAndFeel);

    optionsMenu.addItem (manualItem, "Visit Online Manual", true, false);
    optionsMenu.addSeparator();
    optionsMenu.addItem (aboutItem, "About", true, false);
    optionsMenu.setLookAndFeel (&menuLookAndFeel);

    // The name goes through the window, the version straight to its About component.
    aboutWindow.setProductName (productName);
    aboutWindow.getAboutComponent()->setVersion (versionText);

    // Fills the preset box with item ids counted from 1.
    refreshPresetList();
}

void QuillmoteAudioProcessorEditor::setupHeaderButton (ImageButtonW& button, juce::Rectangle<int> bounds,
                                                       const juce::Image& normal, float normalOpacity,
                                                       const juce::Image& down)
{
    addAndMakeVisible (button);
    button.setBounds (bounds);
    // The over state is the normal image at full opacity, no image gets an overlay colour, and a
    // hit-test threshold of 0 makes the whole button clickable, not only its opaque pixels.
    button.setImages (true, true, true, normal, normalOpacity, transparent, normal, 1.0f, transparent, down,
                      1.0f, transparent, 0.0f);
    // Every header button reports to buttonClicked, which tells them apart by address.
    button.addListener (this);
}

//==============================================================================
// Effect controls and layouts

std::array<QuillmoteAudioProcessorEditor::LockableControl, QuillmoteAudioProcessorEditor::numLocks>
QuillmoteAudioProcessorEditor::getLockableControls()
{
    // Parameter pointers are read from the processor on every call, so ownerProcessor must still
    // be set.
    auto& p = *ownerProcessor;

    // The entry order is the lock index: entry i pairs with the processor's randomLocks[i] in
    // setupControls and copyLocksToProcessor. The last entry, the combination lock holder, is set
    // up apart from the others.
    return { {
        { &freezeSizeKnob, nullptr, p.freezeSizeParam },
        { &freezeHighPassKnob, nullptr, p.freezeHighPassParam },
        { &freezeFadeOutKnob, nullptr, p.freezeFadeOutParam },
        { &freezeAmountKnob, nullptr, p.freezeAmountParam },
        { nullptr, &freezeSwitch, p.freezeBypassParam },
        { &ringModFrequencyKnob, nullptr, p.ringModFrequencyParam },
        { &ringModAmountKnob, nullptr, p.ringModAmountParam },
        { &ringModLowPassKnob, nullptr, p.ringModLowPassParam },
        { nullptr, &ringModSwitch, p.ringModBypassParam },
        { &feedbackLfoDepthKnob, nullptr, p.feedbackLfoDepthParam },
        { &feedbackLfoRateKnob, nullptr, p.feedbackLfoRateParam },
        { &feedbackDelayKnob, nullptr, p.feedbackDelayParam },
        { &feedbackAmountKnob, nullptr, p.feedbackAmountParam },
        { nullptr, &feedbackSwitch, p.feedbackBypassParam },
        { &wetFader, nullptr, p.wetParam },
        { &dryFader, nullptr, p.dryParam },
        { nullptr, &limiterButton, p.limiterParam },
        { nullptr, &combinationLockHolder, p.effectCombinationParam },
    } };
}

std::array<QuillmoteAudioProcessorEditor::SliderBinding, QuillmoteAudioProcessorEditor::numSliders>
QuillmoteAudioProcessorEditor::getSliderBindings()
{
    auto& p = *ownerProcessor;

    // The thirteen slider, label and parameter triples that route slider moves, label edits and
    // timer updates to the right parameter.
    return { {
        { &freezeSizeKnob, &freezeSizeLabel, p.freezeSizeParam },
        { &freezeHighPassKnob, &freezeHighPassLabel, p.freezeHighPassParam },
        { &freezeFadeOutKnob, &freezeFadeOutLabel, p.freezeFadeOutParam },
        { &freezeAmountKnob, &freezeAmountLabel, p.freezeAmountParam },
        { &ringModFrequencyKnob, &ringModFrequencyLabel, p.ringModFrequencyParam },
        { &ringModAmountKnob, &ringModAmountLabel, p.ringModAmountParam },
        { &ringModLowPassKnob, &ringModLowPassLabel, p.ringModLowPassParam },
        { &feedbackLfoDepthKnob, &feedbackLfoDepthLabel, p.feedbackLfoDepthParam },
        { &feedbackLfoRateKnob, &feedbackLfoRateLabel, p.feedbackLfoRateParam },
        { &feedbackDelayKnob, &feedbackDelayLabel, p.feedbackDelayParam },
        { &feedbackAmountKnob, &feedbackAmountLabel, p.feedbackAmountParam },
        { &wetFader, &wetLabel, p.wetParam },
        { &dryFader, &dryLabel, p.dryParam },
    } };
}

std::array<ImageButtonW*, 6> QuillmoteAudioProcessorEditor::getCombinationButtons()
{
    // Order A to F matters: index i stands for layout i + 1 in showCombination and buttonClicked.
    return { &combinationButtonA, &combinationButtonB, &combinationButtonC,
             &combinationButtonD, &combinationButtonE, &combinationButtonF };
}

void QuillmoteAudioProcessorEditor::setupControls()
{
    // The processor's lock flags are copied once, under its callback lock, before any control is
    // bound.
    const auto locks = getProcessorLocks();
    const auto controls = getLockableControls();

    // All entries but the last, the combination lock holder, which is configured below.
    for (int i = 0; i < numLocks - 1; ++i)
    {
        const auto& control = controls[static_cast<size_t> (i)];
        const bool locked = locks[static_cast<size_t> (i)];

        // Sliders find their strip and bounds in bindSlider; the limiter gets fixed bounds, and
        // the section switches an empty rectangle, so that arrangeSections places them.
        if (control.slider != nullptr)
            bindSlider (*control.slider, *control.parameter, locked);
        else if (control.button == &limiterButton)
            bindSwitch (limiterButton, { 701, 292, 35, 28 }, limiterImage, limiterDownImage, locked);
        else
            bindSwitch (*control.button, {}, switchImage, switchDownImage, locked);
    }

    // Every value label is given this look-and-feel in setupLabel.
    labelLookAndFeel.setColour (juce::Label::backgroundColourId, transparent);
    labelLookAndFeel.setColour (juce::Label::textColourId, juce::Colour (150, 158, 161));
    labelLookAndFeel.setColour (juce::Label::outlineColourId, transparent);
    labelLookAndFeel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (0xffa3a6a9));
    labelLookAndFeel.setColour (juce::TextEditor::backgroundColourId, editingFieldColour);
    // A label sets its editor's background to its own, transparent, unless the look-and-feel names
    // a background for editing: this one gives the field the editor background above.
    labelLookAndFeel.setColour (juce::Label::backgroundWhenEditingColourId, editingFieldColour);
    labelLookAndFeel.setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    labelLookAndFeel.setColour (juce::TextEditor::textColourId, juce::Colour (150, 158, 161));
    labelLookAndFeel.setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffa0a7ac));
    labelLookAndFeel.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xff55585a));
    labelLookAndFeel.setColour (juce::TextEditor::outlineColourId, transparent);
    labelLookAndFeel.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffa0a7ac));

    // The same thirteen labels as in getSliderBindings.
    for (auto* label :
         { &feedbackLfoRateLabel, &feedbackLfoDepthLabel, &feedbackDelayLabel, &feedbackAmountLabel,
           &ringModFrequencyLabel, &ringModLowPassLabel, &ringModAmountLabel, &freezeFadeOutLabel,
           &freezeHighPassLabel, &freezeSizeLabel, &freezeAmountLabel, &wetLabel, &dryLabel })
        setupLabel (*label);

    // All three image opacities are 0, so this button is invisible; it carries the effect
    // combination's lock and lock menu, and clicking it changes no parameter, since buttonClicked
    // has no branch for it.
    addAndMakeVisible (combinationLockHolder);
    combinationLockHolder.setBounds (165, 361, 37, 27);
    combinationLockHolder.setImages (true, true, true, combinationImageA, 0.0f, transparent,
                                     combinationImageA, 0.0f, transparent, combinationDownImageA, 0.0f,
                                     transparent, 0.0f);
    combinationLockHolder.addListener (this);
    combinationLockHolder.addActionListener (this);
    combinationLockHolder.setClickingTogglesState (true);
    combinationLockHolder.setTriggeredOnMouseDown (true);
    combinationLockHolder.setRandomLockMenuEnabled (true);
    // The last lock flag belongs to the effect combination, as the last entry of
    // getLockableControls.
    combinationLockHolder.setRandomLocked (locks[numLocks - 1]);

    const juce::Image* normalImages[] = { &combinationImageA, &combinationImageB, &combinationImageC,
                                          &combinationImageD, &combinationImageE, &combinationImageF };
    const juce::Image* downImages[] = { &combinationDownImageA, &combinationDownImageB,
                                        &combinationDownImageC, &combinationDownImageD,
                                        &combinationDownImageE, &combinationDownImageF };
    // The x position of each combination button A to F; all sit at the same y.
    const int buttonX[] = { 220, 286, 352, 419, 485, 551 };
    const auto combinationButtons = getCombinationButtons();

    for (size_t i = 0; i < combinationButtons.size(); ++i)
    {
        auto& button = *combinationButtons[i];
        addAndMakeVisible (button);
        button.setBounds (buttonX[i], 361, 37, 27);
        button.setImages (true, true, true, *normalImages[i], 1.0f, transparent, *normalImages[i], 1.0f,
                          transparent, *downImages[i], 1.0f, transparent, 0.0f);
        button.addListener (this);
        // Clicking toggles on press; showCombination then sets the toggle states so that only the
        // selected button stays on.
        button.setClickingTogglesState (true);
        button.setTriggeredOnMouseDown (true);
    }

    // The labels are filled before the layout is drawn.
    updateValueLabels();

    // showCombination gets 0 for a NaN value and then leaves the layout and panel as they are.
    cachedEffectCombination = ownerProcessor->effectCombinationParam->getValue();
    showCombination (layoutForCombinationValue (cachedEffectCombination));
    // Runs the timer body once, so the controls match the parameters before the first tick.
    timerCallback();
}

void QuillmoteAudioProcessorEditor::bindSlider (FilmStripSlider& slider, FloatParameter& parameter,
                                                bool locked)
{
    // Faders are told apart by address: they get the fader strip and fixed bounds, while knobs are
    // placed by arrangeSections.
    const bool isFader = &slider == &wetFader || &slider == &dryFader;

    addAndMakeVisible (slider);
    // The value follows a drag in either direction; the faders use this style too.
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // false stacks the frames vertically, as both embedded strips are laid out.
    slider.setFilmStrip (isFader ? faderStripImage : knobStripImage, isFader ? faderFrames : knobFrames,
                         false);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    if (&slider == &wetFader)
        slider.setBounds (749, 86, 33, 179);
    else if (&slider == &dryFader)
        slider.setBounds (697, 86, 33, 179);

    // The parameter's normalised 0..1 value in steps of 0.001; setting it without notification
    // keeps the binding from writing the value back to the host.
    slider.setRange (0.0, 1.0, 0.001);
    slider.setValue (parameter.getValue(), juce::dontSendNotification);
    slider.addListener (this);
    slider.addActionListener (this);
    // Used both by a double-click and by the slider's alt-click to return to the parameter's
    // default.
    slider.setDoubleClickReturnValue (true, parameter.getDefaultValue());
    slider.setRandomLockMenuEnabled (true);
    slider.setRandomLocked (locked);
}

void QuillmoteAudioProcessorEditor::bindSwitch (ImageButtonW& button, juce::Rectangle<int> fixedBounds,
                                                const juce::Image& normal, const juce::Image& down,
                                                bool locked)
{
    addAndMakeVisible (button);

    // An empty rectangle leaves the button where it is, for arrangeSections to place.
    if (!fixedBounds.isEmpty())
        button.setBounds (fixedBounds);

    button.setImages (true, true, true, normal, 1.0f, transparent, normal, 1.0f, transparent, down, 1.0f,
                      transparent, 0.0f);
    button.addListener (this);
    button.addActionListener (this);
    button.setClickingTogglesState (true);
    // Toggles on press rather than on release, like the combination buttons.
    button.setTriggeredOnMouseDown (true);
    button.setRandomLockMenuEnabled (true);
    button.setRandomLocked (locked);
}

void QuillmoteAudioProcessorEditor::setupLabel (juce::Label& label)
{
    addAndMakeVisible (label);

    if (&label == &wetLabel)
        label.setBounds (744, 270, 41, 16);
    else if (&label == &dryLabel)
        label.setBounds (692, 270, 41, 16);

    // The dry label gets a font with the embedded face attached; every other label gets a plain
    // font of height 12.
    label.setFont (&label == &dryLabel ? ArialTypefaces::makeFont (12.0f, false) : juce::Font (12.0f));
    label.setJustificationType (juce::Justification::horizontallyCentred);
    label.setLookAndFeel (&labelLookAndFeel);
    // A single click starts editing, and losing focus keeps the typed text rather than discarding
    // it.
    label.setEditable (true, false, false);
    // The editor then receives labelTextChanged and the editorShown and editorHidden calls.
    label.addListener (this);
}

void QuillmoteAudioProcessorEditor::showCombination (int layout)
{
    // Layout 0, from a NaN value, and any other out-of-range number leave the current layout in
    // place.
    if (layout < 1 || layout > 6)
        return;

    const auto combinationButtons = getCombinationButtons();

    for (size_t i = 0; i < combinationButtons.size(); ++i)
        combinationButtons[i]->setToggleState (static_cast<int> (i) == layout - 1,
                                               juce::dontSendNotification);

    const juce::Image* panels[] = { &panelImageA, &panelImageB, &panelImageC,
                                    &panelImageD, &panelImageE, &panelImageF };
    // The panel of layout n is panels[n - 1].
    combinationPanel.setImage (*panels[layout - 1]);
    arrangeSections (layout);
}

void QuillmoteAudioProcessorEditor::arrangeSections (int layout)
{
    struct Placement
    {
        FilmStripSlider* knob;
        juce::Label* label;
        SlotPosition position;
    };

    struct SectionControls
    {
        Placement knobs[4];
        int numKnobs;
        ImageButtonW* sectionSwitch;
    };

    // Entries in the order of the Section enum; the ring modulator's unused fourth placement is
    // left empty and skipped by numKnobs.
    const SectionControls sections[] = {
        { { { &ringModFrequencyKnob, &ringModFrequencyLabel, topLeft },
            { &ringModLowPassKnob, &ringModLowPassLabel, topRight },
            { &ringModAmountKnob, &ringModAmountLabel, bottomCentre } },
          3,
          &ringModSwitch },
        { { { &feedbackLfoRateKnob, &feedbackLfoRateLabel, topLeft },
            { &feedbackLfoDepthKnob, &feedbackLfoDepthLabel, topRight },
            { &feedbackDelayKnob, &feedbackDelayLabel, bottomLeft },
            { &feedbackAmountKnob, &feedbackAmountLabel, bottomRight } },
          4,
          &feedbackSwitch },
        { { { &freezeFadeOutKnob, &freezeFadeOutLabel, topLeft },
            { &freezeHighPassKnob, &freezeHighPassLabel, topRight },
            { &freezeSizeKnob, &freezeSizeLabel, bottomLeft },
            { &freezeAmountKnob, &freezeAmountLabel, bottomRight } },
          4,
          &freezeSwitch },
    };

    if (layout >= 1 && layout <= 6)
    {
        for (int slot = 0; slot < 3; ++slot)
        {
            // Example: layout 4 (D) is { feedback, freeze, ring mod }, so the ring modulator lands
            // in slot 2 with its amount knob at bottomCentre, 525, 215, and its label at 532, 301.
            const auto& section = sections[sectionOrder[layout - 1][slot]];
            const auto& geometry = slotGeometry[slot];

            for (int k = 0; k < section.numKnobs; ++k)
            {
                const auto& placement = section.knobs[k];
                const auto knobAt = geometry.knobs[placement.position];
                const auto labelAt = geometry.labels[placement.position];
                placement.knob->setBounds (knobAt.x, knobAt.y, knobWidth, knobHeight);
                placement.label->setBounds (labelAt.x, labelAt.y, labelWidth, labelHeight);
            }

            // Each section's switch moves with the section into its slot.
            section.sectionSwitch->setBounds (geometry.sectionSwitch.x, geometry.sectionSwitch.y, switchWidth,
                                              switchHeight);
        }
    }

    // Every call, including one with an out-of-range layout, copies a non-empty preset box text
    // into the processor's preset name.
    syncPresetNameFromBox();
}

//==============================================================================
// Behaviour

void QuillmoteAudioProcessorEditor::timerCallback()
{
    // Values are set without notification, so no sliderValueChanged follows and nothing is written
    // back to the host.
    for (const auto& binding : getSliderBindings())
        binding.slider->setValue (binding.parameter->getValue(), juce::dontSendNotification);

    auto& p = *ownerProcessor;
    // A section switch is lit while its bypass parameter reads below 0.5, that is while the
    // section is active.
    freezeSwitch.setToggleState (p.freezeBypassParam->getValue() < 0.5f, juce::dontSendNotification);
    feedbackSwitch.setToggleState (p.feedbackBypassParam->getValue() < 0.5f, juce::dontSendNotification);
    ringModSwitch.setToggleState (p.ringModBypassParam->getValue() < 0.5f, juce::dontSendNotification);
    // The limiter has the opposite sense: lit above 0.5.
    limiterButton.setToggleState (p.limiterParam->getValue() > 0.5f, juce::dontSendNotification);
    powerButton.setToggleState (p.dspBypassParam->getValue() < 0.5f, juce::dontSendNotification);

    // The value texts follow the new values on each tick.
    updateValueLabels();
}

void QuillmoteAudioProcessorEditor::updateValueLabels()
{
    // A label being edited is skipped, so the poll does not overwrite what the user is typing.
    for (const auto& binding : getSliderBindings())
        if (!binding.label->isBeingEdited())
            binding.label->setText (binding.parameter->getText (binding.parameter->getValue(), 3),
                                    juce::dontSendNotification);
}

void QuillmoteAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // Every change message from the processor rereads the preset name and the combination and
    // copies the locks back.
    updateFromProcessor();
}

void QuillmoteAudioProcessorEditor::updateFromProcessor()
{
    // Cleared by the destructor; a message arriving after that does nothing.
    if (ownerProcessor == nullptr)
        return;

    const float combination = ownerProcessor->effectCombinationParam->getValue();
    const auto name = getProcessorPresetName();

    // Only a name that changed in the processor goes into the box: a selection the user has just
    // made, whose load is still on its way, must not be undone by an unrelated change message.
    if (name != lastProcessorPresetName)
    {
        lastProcessorPresetName = name;

        if (presetBox.getText() != name)
            presetBox.setText (name, juce::dontSendNotification);
    }

    // An exact float comparison: any change of the parameter redraws the layout, and so does the
    // first message after construction, against the sentinel.
    if (combination != cachedEffectCombination)
    {
        cachedEffectCombination = combination;
        showCombination (layoutForCombinationValue (combination));
    }

    // Sends the controls' lock flags to the processor on every call.
    copyLocksToProcessor();
}

void QuillmoteAudioProcessorEditor::syncPresetNameFromBox()
{
    const auto text = presetBox.getText();

    // With no text, as when nothing is selected, the processor keeps its earlier name.
    if (text.isNotEmpty())
        setProcessorPresetName (text);
}

juce::String QuillmoteAudioProcessorEditor::getProcessorPresetName() const
{
    // Reads under the processor's callback lock, the lock JUCE holds around the audio callback,
    // and returns a copy.
    const juce::ScopedLock lock (ownerProcessor->getCallbackLock());
    return ownerProcessor->currentPresetName;
}

void QuillmoteAudioProcessorEditor::setProcessorPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (ownerProcessor->getCallbackLock());
    // The name passes through SettingsElement::limitPresetName before it is stored.
    ownerProcessor->currentPresetName = SettingsElement::limitPresetName (name);
}

std::array<bool, QuillmoteAudioProcessor::numRandomLocks>
QuillmoteAudioProcessorEditor::getProcessorLocks() const
{
    const juce::ScopedLock lock (ownerProcessor->getCallbackLock());
    // Returns a copy of the whole array, taken under the lock.
    return ownerProcessor->randomLocks;
}

void QuillmoteAudioProcessorEditor::copyLocksToProcessor()
{
    // The control list is built before the lock is taken, so only the writes happen while holding
    // it.
    const auto controls = getLockableControls();
    const juce::ScopedLock lock (ownerProcessor->getCallbackLock());

    // Index i of the control list pairs with randomLocks[i], the same pairing setupControls reads
    // from.
    for (size_t i = 0; i < controls.size(); ++i)
        ownerProcessor->randomLocks[i] = controls[i].isLocked();
}

void QuillmoteAudioProcessorEditor::setAllLocks (bool locked)
{
    // Each control's setRandomLocked also rebuilds its lock menu to show the new state.
    for (const auto& control : getLockableControls())
        control.setLocked (locked);

    copyLocksToProcessor();
}

FloatParameter* QuillmoteAudioProcessorEditor::getParameterForSlider (juce::Slider* slider)
{
    // A linear search over the thirteen bindings; any other slider gives nullptr, and the callers
    // below then do nothing.
    for (const auto& binding : getSliderBindings())
        if (binding.slider == slider)
            return binding.parameter;

    return nullptr;
}

void QuillmoteAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    // The slider's 0..1 value goes to the parameter as is, for example 0.375.
    if (auto* parameter = getParameterForSlider (slider))
        parameter->setValueNotifyingHost (static_cast<float> (slider->getValue()));
}

void QuillmoteAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    // Together with sliderDragEnded this brackets a drag, so the host records it as one gesture.
    if (auto* parameter = getParameterForSlider (slider))
        parameter->beginChangeGesture();
}

void QuillmoteAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider (slider))
        parameter->endChangeGesture();
}

// Only a label of a binding is handled; any other label's text change is ignored.
void QuillmoteAudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    for (const auto& binding : getSliderBindings())
    {
        if (binding.label == label)
        {
            // The typed value reaches the parameter as it is: rounded to the slider's steps it can fall
            // just below the display step it was typed as and show the text of the step before.
            const auto value = binding.parameter->getValueForText (label->getText (false));
            binding.parameter->setValueNotifyingHost (value);
            // Set without notification, so sliderValueChanged does not write the value a second
            // time.
            binding.slider->setValue (value, juce::dontSendNotification);
            return;
        }
    }
}

void QuillmoteAudioProcessorEditor::editorShown (juce::Label* label, juce::TextEditor&)
{
    // The label moves up one pixel while its editor shows and editorHidden moves it back down; the
    // two calls must stay paired or the label drifts.
    label->setBounds (label->getBounds().translated (0, -1));
}

void QuillmoteAudioProcessorEditor::editorHidden (juce::Label* label, juce::TextEditor&)
{
    label->setBounds (label->getBounds().translated (0, 1));
}

void QuillmoteAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto& p = *ownerProcessor;
    // Read after the click has toggled the state; for buttons that do not toggle it is never used.
    const bool on = button->getToggleState();

    const std::pair<juce::Button*, FloatParameter*> sectionSwitches[] = {
        { &ringModSwitch, p.ringModBypassParam },
        { &feedbackSwitch, p.feedbackBypassParam },
        { &freezeSwitch, p.freezeBypassParam },
    };

    for (const auto& [sectionSwitch, bypass] : sectionSwitches)
    {
        if (button == sectionSwitch)
        {
            // The bypass is written inside a gesture: a switch turned on writes 0 and off writes
            // 1, the reverse of timerCallback's test below 0.5.
            bypass->beginChangeGesture();
            bypass->setValueNotifyingHost (on ? 0.0f : 1.0f);
            syncPresetNameFromBox();
            bypass->endChangeGesture();
            return;
        }
    }

    const auto combinationButtons = getCombinationButtons();

    for (size_t i = 0; i < combinationButtons.size(); ++i)
    {
        if (button == combinationButtons[i])
        {
            const int layout = static_cast<int> (i) + 1;
            // Example: button C is index 2, so layout 3 and value 0.4. The layout is redrawn
            // directly; cachedEffectCombination is not updated here, so the next change message
            // compares against the old value and may redraw the same layout.
            p.effectCombinationParam->setValueNotifyingHost (valueForLayout (layout));
            // Also resets the toggles, so clicking the button already selected leaves it on.
            showCombination (layout);
            return;
        }
    }

    if (button == &limiterButton)
    {
        // On writes 1 and off writes 0, with no change gesture around the write, unlike the
        // section switches.
        p.limiterParam->setValueNotifyingHost (on ? 1.0f : 0.0f);
        syncPresetNameFromBox();
    }
    else if (button == &powerButton)
    {
        // Power on means processing, so it writes 0 to the bypass parameter, and off writes 1.
        p.dspBypassParam->setValueNotifyingHost (on ? 0.0f : 1.0f);
    }
    else if (button == &logoButton)
    {
        // Opens without blocking; JUCE later calls menuCallback with the result, this button and
        // the editor.
        linksMenu.showMenuAsync (juce::PopupMenu::Options(),
                                 juce::ModalCallbackFunction::withParam (menuCallback, &logoButton, this));
    }
    else if (button == &moreButton)
    {
        // The same callback as the logo menu; the button passed along tells the two menus apart.
        optionsMenu.showMenuAsync (juce::PopupMenu::Options(),
                                   juce::ModalCallbackFunction::withParam (menuCallback, &moreButton, this));
    }
    else if (button == &randomizeButton)
    {
        randomizeParameters();
    }
    else if (button == &prevPresetButton)
    {
        selectPreviousPreset();
    }
    else if (button == &nextPresetButton)
    {
        selectNextPreset();
    }
    else if (button == &savePresetButton)
    {
        showSavePresetWindow();
    }
    else if (button == &deletePresetButton)
    {
        deletePreset();
    }
}

void QuillmoteAudioProcessorEditor::menuCallback (int result, ImageButtonW* button,
                                                  QuillmoteAudioProcessorEditor* editor)
{
    // A menu that the editor's destructor dismissed reports 0, after the editor has gone.
    if (result == 0)
        return;

    // The button decides which menu the id belongs to.
    if (button == &editor->moreButton)
        editor->optionsMenuItemChosen (result);
    else if (button == &editor->logoButton)
        editor->linksMenuItemChosen (result);
}

void QuillmoteAudioProcessorEditor::linksMenuItemChosen (int itemId)
{
    // Item id to address; an id not in the table opens nothing.
    const std::pair<int, const char*> links[] = {
        { websiteItem, WebLinks::makerSite }, { twitterItem, WebLinks::twitter },
        { facebookItem, WebLinks::facebook }, { instagramItem, WebLinks::instagram },
        { youtubeItem, WebLinks::youtube },
    };

    for (const auto& [id, address] : links)
        if (id == itemId)
            dialogs->openWebPage (juce::URL (address));
}

void QuillmoteAudioProcessorEditor::optionsMenuItemChosen (int itemId)
{
    if (itemId == manualItem)
        dialogs->openWebPage (juce::URL (WebLinks::onlineManual));
    else if (itemId == aboutItem)
        aboutWindow.showCentredOn (this);
}

void QuillmoteAudioProcessorEditor::randomizeParameters()
{
    for (const auto& control : getLockableControls())
    {
        // Locked controls keep their value.
        if (!control.isLocked())
        {
            const float n = random.nextFloat();
            // Example: n = 0.4567 gives floor(45.67) / 100 = 0.45, so every value is one of 0.00
            // to 0.99 and never 1.0. Switches and the combination get such values too: a bypass
            // set to 0.73 then shows its switch off on the next tick.
            control.parameter->setValueNotifyingHost (std::floor (n * 100.0f) / 100.0f);
        }
    }
}

void QuillmoteAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    // Exact string matches: the first message comes from the save window's name component, the
    // other two from a lockable control's lock menu.
    if (message == "SavePresetButtonClicked")
        savePreset();
    else if (message == "lockAll")
        setAllLocks (true);
    else if (message == "unLockAll")
        setAllLocks (false);
}

//==============================================================================
// Presets

juce::File QuillmoteAudioProcessorEditor::getPresetFile (const juce::String& name) const
{
    // Name to file lookup is left to presetPaths.
    return presetPaths.getPresetFile (name);
}

void QuillmoteAudioProcessorEditor::refreshPresetList()
{
    if (ownerProcessor == nullptr)
        return;

    // Clearing only when items exist; its asynchronous notification later reaches comboBoxChanged.
    if (presetBox.getNumItems() > 0)
        presetBox.clear (juce::sendNotificationAsync);

    // Ids start at 1 because a ComboBox item id of 0 is not allowed.
    int id = 1;

    for (const auto& name : presetPaths.getPresetNames())
    {
        // A file named just ".tqp" shows no item but still takes its id.
        if (name.isNotEmpty())
            presetBox.addItem (name, id);

        // Example: names "A", "" and "B" give A id 1 and B id 3, with id 2 unused.
        ++id;
    }
}

void QuillmoteAudioProcessorEditor::comboBoxChanged (juce::ComboBox* box)
{
    // Only the preset box is handled, and only while the editor still has its processor.
    if (box != &presetBox || ownerProcessor == nullptr)
        return;

    const auto name = presetBox.getText();
    const auto file = getPresetFile (name);

    // A default File, as compared here, starts no load, yet the name below is still stored.
    if (file != juce::File())
        ownerProcessor->loadPresetFromFile (file.getFullPathName());

    // Stored after the load call, so this name replaces the processor's current preset name.
    setProcessorPresetName (name);
}

void QuillmoteAudioProcessorEditor::selectPreviousPreset()
{
    const int index = presetBox.getSelectedItemIndex();
    // Steps back with wrap-around: with 5 items, index 0 goes to 4 and index 3 to 2.
    const int target = (index != 0 ? index : presetBox.getNumItems()) - 1;
    // Asynchronous notification, so comboBoxChanged then loads the chosen preset.
    presetBox.setSelectedItemIndex (target, juce::sendNotificationAsync);
}

void QuillmoteAudioProcessorEditor::selectNextPreset()
{
    const int index = presetBox.getSelectedItemIndex();
    // Steps forward with wrap-around: with 5 items, index 4 goes to 0.
    const int target = index == presetBox.getNumItems() - 1 ? 0 : index + 1;
    presetBox.setSelectedItemIndex (target, juce::sendNotificationAsync);
}

void QuillmoteAudioProcessorEditor::showSavePresetWindow()
{
    // The save window starts with the name shown in the box.
    savePresetWindow.setPresetName (presetBox.getText());
    savePresetWindow.showCentredOn (this);
}

void QuillmoteAudioProcessorEditor::savePreset()
{
    const auto name = savePresetWindow.getPresetName();
    const auto file = getPresetFile (name);

    // Only an existing file asks first; answering Cancel returns and leaves the save window open.
    if (file.existsAsFile() && !dialogs->showModalBox (DesktopDialogs::Box::overwritePreset, "Overwrite",
                                                       "Are you sure you want to overwrite " + name + "?"))
        return;

    // An unusable name or a missing presets folder gives no file; the processor then says why.
    const auto result = ownerProcessor->savePresetToFile (file);

    if (result.failed())
    {
        // The box shows the processor's error message, and its answer is ignored.
        dialogs->showModalBox (DesktopDialogs::Box::saveFailed, "Problem saving preset",
                               result.getErrorMessage());
    }
    else
    {
        refreshPresetList();
        // Set without notification, so the preset just saved is not loaded again.
        presetBox.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
        // The refresh posts no change when the list was empty or the box showed nothing, so the
        // processor takes the saved name here: a host project then stores the name shown.
        setProcessorPresetName (presetBox.getText());
    }

    // The window closes after a failed save as well as after a successful one.
    savePresetWindow.closeWindow();
}

void QuillmoteAudioProcessorEditor::deletePreset()
{
    const auto name = presetBox.getText();

    // With nothing selected there is nothing to delete, and no box is shown.
    if (name.isEmpty())
        return;

    if (!dialogs->showModalBox (DesktopDialogs::Box::deletePreset, "Delete Preset",
                                "Are you sure you want to delete " + name + "?"))
        return;

    const auto file = getPresetFile (name);

    // A file that is already gone is skipped, but the list is still refreshed below.
    if (file.existsAsFile())
    {
        ensureTrashFolderExists();
        // The file goes to the desktop trash rather than being deleted outright.
        file.moveToTrash();
    }

    refreshPresetList();
    // Asynchronous selection of the first item, which comboBoxChanged then loads.
    presetBox.setSelectedItemIndex (0, juce::sendNotificationAsync);
}
