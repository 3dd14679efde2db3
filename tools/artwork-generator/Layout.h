#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the editor places its controls, which the background and the panels are drawn around. */
namespace Layout
{
constexpr int editorWidth = 800, editorHeight = 396;
constexpr int panelX = 0, panelY = 46, panelWidth = 675, panelHeight = 307;

const juce::Rectangle<int> logoButton{ 9, 3, 29, 38 };
const juce::Rectangle<int> presetBox{ 259, 11, 222, 24 };
const juce::Rectangle<int> prevButton{ 236, 13, 16, 19 };
const juce::Rectangle<int> nextButton{ 486, 13, 16, 19 };
const juce::Rectangle<int> headerButtons[] = {
    { 509, 21, 23, 14 }, { 548, 21, 23, 14 }, { 596, 21, 23, 14 }, { 644, 21, 23, 14 }
};
const char* const headerCaptions[] = { "SAVE", "DELETE", "RANDOM", "MORE" };
const juce::Rectangle<int> powerButton{ 760, 11, 34, 27 };

const juce::Rectangle<int> dryFader{ 697, 86, 33, 179 };
const juce::Rectangle<int> wetFader{ 749, 86, 33, 179 };
const juce::Rectangle<int> dryLabel{ 692, 270, 41, 16 };
const juce::Rectangle<int> limiterButton{ 701, 292, 35, 28 };
const juce::Rectangle<int> combinationLockHolder{ 165, 361, 37, 27 };
constexpr int combinationButtonX[] = { 220, 286, 352, 419, 485, 551 };
constexpr int combinationButtonY = 361, combinationButtonWidth = 37, combinationButtonHeight = 27;

/** The three effect sections. */
enum class Section
{
    ringMod,
    feedback,
    freeze
};

/** The sections left to right for combinations A to F, in processing order. */
const Section slotOrder[6][3] = { { Section::ringMod, Section::freeze, Section::feedback },
                                  { Section::ringMod, Section::feedback, Section::freeze },
                                  { Section::feedback, Section::ringMod, Section::freeze },
                                  { Section::feedback, Section::freeze, Section::ringMod },
                                  { Section::freeze, Section::feedback, Section::ringMod },
                                  { Section::freeze, Section::ringMod, Section::feedback } };

/** Knob positions within a slot, in editor coordinates, per slot (left, middle, right). */
constexpr int knobLeftX[] = { 19, 245, 470 };
constexpr int knobRightX[] = { 129, 355, 580 };
constexpr int knobCentreX[] = { 74, 300, 525 };
constexpr int knobTopY = 81, knobBottomY = 215, knobWidth = 77, knobHeight = 70;
constexpr int labelTopY = 166, labelBottomY = 301;
constexpr int switchX[] = { 9, 236, 462 };
constexpr int switchY = 327, switchWidth = 44, switchHeight = 24;
} // namespace Layout
