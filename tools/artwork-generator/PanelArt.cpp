/*
 * Draws the editor's fixed backdrop and the six section panels. background fills the whole editor
 * and adds the header, the output card and the footer. panel(combination) draws three section
 * cards in that combination's slot order, into an image the size of Layout's panel area.
 * Everything is placed in editor coordinates from Layout and the constants below, and panel
 * subtracts its origin so the image lines up when laid at panelX, panelY. All text goes through
 * Lettering, which records any that does not fit.
 */
#include "PanelArt.h"
#include "Layout.h"
#include "Palette.h"

namespace
{
/** Horizontal extent of the section card of each slot, in editor coordinates. */
constexpr float cardLeft[] = { 4.0f, 231.0f, 457.0f };
// The cards span x 4–220, 231–447 and 457–673 and y 50–352. In a panel image, whose origin is (0,
// 46), that is y 4 to 306 of its 307 rows.
constexpr float cardWidth = 216.0f, cardTop = 50.0f, cardBottom = 352.0f;
constexpr float captionHeight = 13.0f;

struct SectionArt
{
    const char* name;
    const char* topLeft;
    const char* topRight;
    const char* bottomLeft;  // empty for the one bottom-centre knob of the ring modulator
    const char* bottomRight; // the bottom-centre caption when bottomLeft is empty
};

// Indexed by the integer value of Layout::Section, so the rows must stay in enum order: ring mod,
// feedback, freeze.
const SectionArt sectionArt[] = { { "RING MOD", "FREQUENCY", "LOWPASS", "", "AMOUNT" },
                                  { "FEEDBACK", "LFO RATE", "LFO DEPTH", "DELAY", "AMOUNT" },
                                  { "FREEZE", "FADE OUT", "HIGHPASS", "SIZE", "AMOUNT" } };

juce::Image makeImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

/** A recessed well: darker inside, a dark upper edge and a faint light lower edge. */
void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // A light layer 1 px low, a dark layer on the area, then the fill with its top pixel trimmed.
    // The result is a dark line on top and a faint light one below.
    g.setColour (Palette::edgeLight);
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (Palette::edgeDark);
    g.fillRoundedRectangle (area, corner);
    g.setColour (fill);
    g.fillRoundedRectangle (area.withTrimmedTop (1.0f), corner);
}

/** A chevron pointing right, marking the flow of the signal. */
void drawFlowMark (juce::Graphics& g, juce::Point<float> tip)
{
    juce::Path chevron;
    chevron.startNewSubPath (tip.x - 4.0f, tip.y - 6.0f);
    chevron.lineTo (tip.x, tip.y);
    chevron.lineTo (tip.x - 4.0f, tip.y + 6.0f);
    g.setColour (Palette::accent);
    // Mitered so the tip is a sharp point, and rounded at the two open ends.
    g.strokePath (chevron, { 2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded });
}
} // namespace

PanelArt::PanelArt (Lettering& lettering_)
    : lettering (lettering_)
{
}

juce::Image PanelArt::background()
{
    auto image = makeImage (Layout::editorWidth, Layout::editorHeight);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient::vertical (
        Palette::backgroundTop, 0.0f, Palette::backgroundBottom, (float) Layout::editorHeight));
    g.fillAll();

    drawHeader (g);
    drawOutputSection (g);
    drawFooter (g);
    // The chevron between the last section card, which ends at x 673, and the output card, which
    // starts at 685.
    drawFlowMark (g, { 682.0f, 201.0f });
    return image;
}

juce::Image PanelArt::panel (int combination)
{
    auto image = makeImage (Layout::panelWidth, Layout::panelHeight);
    juce::Graphics g (image);
    // This editor point is the panel image's top-left, so every editor coordinate is shifted by
    // it.
    const juce::Point<int> origin (Layout::panelX, Layout::panelY);

    // combination must be 0 to 5, the rows of slotOrder. slot gives the card's position and
    // section gives its content.
    for (int slot = 0; slot < 3; ++slot)
        drawSection (g, slot, (int) Layout::slotOrder[combination][slot], origin);

    for (int gap = 0; gap < 2; ++gap)
        drawFlowMark (g, { cardLeft[gap + 1] - 2.5f - (float) origin.x, 201.0f - (float) origin.y });

    return image;
}

void PanelArt::drawHeader (juce::Graphics& g)
{
    // The same height as Layout::panelY, so the panels start right under the header.
    constexpr float headerHeight = 46.0f;
    g.setGradientFill (
        juce::ColourGradient::vertical (Palette::headerTop, 0.0f, Palette::headerBottom, headerHeight));
    g.fillRect (0.0f, 0.0f, (float) Layout::editorWidth, headerHeight);
    g.setColour (Palette::edgeDark);
    // A dark line on the header's last row and a light line on the row below it.
    g.fillRect (0.0f, headerHeight - 1.0f, (float) Layout::editorWidth, 1.0f);
    g.setColour (Palette::edgeLight);
    g.fillRect (0.0f, headerHeight, (float) Layout::editorWidth, 1.0f);

    lettering.draw (g, "QUILLMOTE", lettering.bold (18.0f, 0.14f), Palette::title,
                    { 46.0f, 7.0f, 170.0f, 22.0f }, juce::Justification::centredLeft);
    lettering.draw (g, "TESSARO", lettering.bold (8.5f, 0.6f), Palette::caption,
                    { 47.0f, 28.0f, 120.0f, 11.0f }, juce::Justification::centredLeft);

    // A well around both arrows and the preset box: from 5 px left of the previous arrow to 5 px
    // right of the next, and from y 9 to 37.
    const auto field = juce::Rectangle<float>::leftTopRightBottom (
        (float) Layout::prevButton.getX() - 5.0f, (float) Layout::presetBox.getY() - 2.0f,
        (float) Layout::nextButton.getRight() + 5.0f, (float) Layout::presetBox.getBottom() + 2.0f);
    drawWell (g, field, 6.0f, Palette::presetField);
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    // Faint dividers between each arrow and the preset box, stopping 6 px short of the well's top
    // and bottom.
    for (auto x : { (float) Layout::presetBox.getX() - 3.0f, (float) Layout::presetBox.getRight() + 2.0f })
        g.fillRect (x, field.getY() + 6.0f, 1.0f, field.getHeight() - 12.0f);

    const auto captionFont = lettering.bold (8.0f, 0.08f);
    for (int i = 0; i < 4; ++i)
    {
        const auto button = Layout::headerButtons[i].toFloat();
        // A dark well 2 px around each header button, 1 px shorter at the bottom. The caption goes
        // above it, in a 44 px box centred on the button.
        drawWell (g, button.expanded (2.0f, 2.0f).withTrimmedBottom (1.0f), 4.0f, Palette::edgeDark);
        lettering.draw (g, Layout::headerCaptions[i], captionFont, Palette::caption,
                        { button.getCentreX() - 22.0f, 6.0f, 44.0f, 11.0f }, juce::Justification::centred);
    }

    g.setColour (Palette::edgeDark);
    // A dark and a light 1 px line at x 748 and 749 separate the power button from the rest of the
    // header.
    g.fillRect ((float) Layout::powerButton.getX() - 12.0f, 9.0f, 1.0f, 28.0f);
    g.setColour (Palette::edgeLight);
    g.fillRect ((float) Layout::powerButton.getX() - 11.0f, 9.0f, 1.0f, 28.0f);
}

void PanelArt::drawOutputSection (juce::Graphics& g)
{
    const auto card = juce::Rectangle<float>::leftTopRightBottom (685.0f, cardTop, 795.0f, cardBottom);
    // Number 0 means no badge, so the name is centred.
    drawCard (g, card, 0, "OUTPUT");

    const auto captionFont = lettering.bold (8.5f, 0.1f);
    // Each caption box is 4 px wider than its fader on both sides and sits at y 74, above the
    // faders' top at 86.
    for (auto [fader, text] : { std::pair (Layout::dryFader, "DRY"), std::pair (Layout::wetFader, "WET") })
        lettering.draw (
            g, text, captionFont, Palette::caption,
            { (float) fader.getX() - 4.0f, 74.0f, (float) fader.getWidth() + 8.0f, captionHeight - 2.0f },
            juce::Justification::centred);

    const auto limiter = Layout::limiterButton.toFloat();
    // The label starts 3 px right of the limiter button and ends 2 px short of the card's right
    // edge.
    lettering.draw (g, "LIMITER", captionFont, Palette::caption,
                    { limiter.getRight() + 3.0f, limiter.getY(), card.getRight() - limiter.getRight() - 5.0f,
                      limiter.getHeight() - 2.0f },
                    juce::Justification::centredLeft);
}

void PanelArt::drawFooter (juce::Graphics& g)
{
    // A dark line at y 355, then the footer colour down to the editor's bottom at 396.
    constexpr float footerTop = 355.0f;
    g.setColour (Palette::edgeDark);
    g.fillRect (0.0f, footerTop, (float) Layout::editorWidth, 1.0f);
    g.setColour (Palette::footer);
    g.fillRect (0.0f, footerTop + 1.0f, (float) Layout::editorWidth,
                (float) Layout::editorHeight - footerTop - 1.0f);

    const auto first = (float) Layout::combinationButtonX[0];
    const auto last = (float) Layout::combinationButtonX[5] + (float) Layout::combinationButtonWidth;
    // A rail behind all six combination buttons, from x 214 to 594 and from y 358 to 390.
    const auto rail = juce::Rectangle<float>::leftTopRightBottom (
        first - 6.0f, (float) Layout::combinationButtonY - 3.0f, last + 6.0f,
        (float) (Layout::combinationButtonY + Layout::combinationButtonHeight) + 2.0f);
    drawWell (g, rail, 7.0f, Palette::edgeDark.brighter (0.15f));

    const auto holder = Layout::combinationLockHolder.toFloat();
    // Right-aligned so the text ends at the lock holder's right edge, x 202.
    lettering.draw (g, "EFFECT ORDER", lettering.bold (9.0f, 0.16f), Palette::caption,
                    { 40.0f, holder.getY(), holder.getRight() - 40.0f, holder.getHeight() },
                    juce::Justification::centredRight);
}

void PanelArt::drawSection (juce::Graphics& g, int slot, int section, juce::Point<int> origin)
{
    const auto& art = sectionArt[section];
    // Cards are placed in editor coordinates and then shifted by the panel origin.
    const auto card = juce::Rectangle<float> (cardLeft[slot], cardTop, cardWidth, cardBottom - cardTop)
                          .translated ((float) -origin.x, (float) -origin.y);
    drawCard (g, card, slot + 1, art.name);

    // Captions go just under the knobs, whose rows end at y 151 and 285.
    const int topBottom = Layout::knobTopY + Layout::knobHeight;
    const int lowBottom = Layout::knobBottomY + Layout::knobHeight;
    drawCaption (g, art.topLeft, Layout::knobLeftX[slot], topBottom, origin);
    drawCaption (g, art.topRight, Layout::knobRightX[slot], topBottom, origin);

    // An empty bottomLeft marks a single bottom knob, which is centred and captioned with
    // bottomRight.
    if (juce::String (art.bottomLeft).isEmpty())
    {
        drawCaption (g, art.bottomRight, Layout::knobCentreX[slot], lowBottom, origin);
    }
    else
    {
        drawCaption (g, art.bottomLeft, Layout::knobLeftX[slot], lowBottom, origin);
        drawCaption (g, art.bottomRight, Layout::knobRightX[slot], lowBottom, origin);
    }

    const auto switchArea = juce::Rectangle<int> (Layout::switchX[slot], Layout::switchY, Layout::switchWidth,
                                                  Layout::switchHeight)
                                .translated (-origin.x, -origin.y)
                                .toFloat();
    // The label sits 4 px right of the slot's switch and spans the switch's height.
    lettering.draw (g, "ACTIVE", lettering.bold (8.5f, 0.12f), Palette::dimCaption,
                    { switchArea.getRight() + 4.0f, switchArea.getY(), 60.0f, switchArea.getHeight() },
                    juce::Justification::centredLeft);
}

void PanelArt::drawCard (juce::Graphics& g, juce::Rectangle<float> card, int number, const juce::String& name)
{
    constexpr float corner = 8.0f;
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRoundedRectangle (card.translated (0.0f, 1.5f), corner);
    g.setGradientFill (juce::ColourGradient::vertical (Palette::cardTop, card.getY(), Palette::cardBottom,
                                                       card.getBottom()));
    g.fillRoundedRectangle (card, corner);
    g.setColour (Palette::cardBorder);
    g.drawRoundedRectangle (card.reduced (0.5f), corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.fillRect (card.getX() + corner, card.getY() + 1.0f, card.getWidth() - 2.0f * corner, 1.0f);

    // The title row: 18 px high, 6 px below the card's top and 10 px in from each side.
    auto header =
        juce::Rectangle<float> (card.getX() + 10.0f, card.getY() + 6.0f, card.getWidth() - 20.0f, 18.0f);
    // Section cards get a round badge with the slot number, 1 to 3, and the name moves 24 px right
    // to clear it.
    if (number > 0)
    {
        const auto badge =
            juce::Rectangle<float> (16.0f, 16.0f).withCentre ({ header.getX() + 8.0f, header.getCentreY() });
        g.setColour (Palette::accent);
        g.drawEllipse (badge.reduced (0.75f), 1.5f);
        lettering.draw (g, juce::String (number), lettering.bold (9.5f), Palette::accent,
                        badge.translated (0.0f, 0.5f), juce::Justification::centred);
        header.removeFromLeft (24.0f);
    }

    lettering.draw (g, name, lettering.bold (11.0f, 0.22f), Palette::sectionName, header,
                    number > 0 ? juce::Justification::centredLeft : juce::Justification::centred);

    // A divider 27 px below the card's top, fading from the border colour to transparent towards
    // the right.
    g.setGradientFill (juce::ColourGradient::horizontal (Palette::cardBorder, card.getX() + 10.0f,
                                                         Palette::cardBorder.withAlpha (0.0f),
                                                         card.getRight() - 10.0f));
    g.fillRect (card.getX() + 10.0f, card.getY() + 27.0f, card.getWidth() - 20.0f, 1.0f);
}

void PanelArt::drawCaption (juce::Graphics& g, const juce::String& text, int knobX, int knobBottom,
                            juce::Point<int> origin)
{
    // The box is 12 px wider than the knob on each side, starts 1 px below the knob's bottom and
    // is 13 px high. Example, the top-left caption of slot 0: x 19 − 12 = 7, y 151 + 1 − 46 = 106,
    // width 101.
    const auto box =
        juce::Rectangle<float> ((float) (knobX - 12 - origin.x), (float) (knobBottom + 1 - origin.y),
                                (float) (Layout::knobWidth + 24), captionHeight);
    lettering.draw (g, text, lettering.bold (8.5f, 0.12f), Palette::caption, box,
                    juce::Justification::centred);
}
