/*
 * Renders each control picture into a transparent ARGB image. The knob and fader become film
 * strips stepped evenly from value 0 to 1; the other controls are two-state keys and switches,
 * plus the padlock and the quill logos. Helpers in the anonymous namespace draw the parts that
 * repeat: the glow halo, a lit or unlit key, and one knob or fader frame. The public methods size
 * an image, place these parts at fixed coordinates and add text through the shared Lettering,
 * which records any text too large for its box. Only the padlock takes two passes: first a white
 * alpha mask, then a recoloured copy with adjusted alpha.
 */
#include "ControlArt.h"
#include "Palette.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
// The two knob ends sit 0.78π radians either side of straight up, since JUCE measures these angles
// clockwise from 12 o'clock. The sweep therefore covers 1.56π, about 281 degrees, and leaves its
// gap at the bottom.
constexpr float knobStartAngle = -pi * 0.78f;
constexpr float knobEndAngle = pi * 0.78f;

juce::Image makeImage (int width, int height)
{
    // The true argument clears the image to fully transparent, and the software type keeps its
    // pixels in ordinary memory.
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::PathStrokeType roundStroke (float width)
{
    // Curved joins and rounded ends, used for arcs and pointers so they have no square tips.
    return { width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded };
}

/** A soft halo of the colour around a stroked path. */
void strokeGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
{
    // Three passes at the same low alpha, widest first, at the width plus 6.6, 4.4 and 2.2. The
    // band nearest the path is covered three times and looks brightest; for a 3 px value arc the
    // widths are 9.6, 7.4 and 5.2 px. Callers stroke the solid path after this, on top of the
    // halo.
    for (int ring = 3; ring >= 1; --ring)
    {
        g.setColour (colour.withAlpha (0.08f));
        g.strokePath (path, roundStroke (width + 2.2f * (float) ring));
    }
}

/** A soft halo of the colour around a filled circle. */
void fillGlow (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour)
{
    // A radial gradient (the final true) from 55% alpha at the centre to none at the given radius.
    // The ellipse filled below has that same radius, so the halo fades out exactly at its edge.
    juce::ColourGradient glow (colour.withAlpha (0.55f), centre, colour.withAlpha (0.0f),
                               centre.translated (radius, 0.0f), true);
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

/** A push key: a rounded body with a drop shadow, graphite when off and lit cyan when on. */
void drawKey (juce::Graphics& g, juce::Rectangle<float> body, float corner, bool on)
{
    // The shadow goes first: the same rounded body one pixel lower, so a dark lip shows under the
    // bottom edge.
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillRoundedRectangle (body.translated (0.0f, 1.0f), corner);

    const auto top = on ? Palette::accent.brighter (0.15f) : Palette::keyTop;
    const auto bottom = on ? Palette::accentDeep : Palette::keyBottom;
    g.setGradientFill (juce::ColourGradient::vertical (top, body.getY(), bottom, body.getBottom()));
    g.fillRoundedRectangle (body, corner);

    g.setColour (on ? Palette::accent.brighter (0.5f) : Palette::keyBorder);
    // Inset by half a pixel so the 1 px outline lies within the body's own edge.
    g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.0f);

    g.setColour (juce::Colours::white.withAlpha (on ? 0.35f : 0.1f));
    // A 1 px highlight just under the top edge, brighter when the key is on. It is inset by the
    // corner radius on both sides so it stays on the straight part of the top.
    g.fillRect (body.getX() + corner, body.getY() + 1.0f, body.getWidth() - 2.0f * corner, 1.0f);
}

void drawKnob (juce::Graphics& g, juce::Point<float> centre, float value)
{
    constexpr float arcRadius = 29.0f, bodyRadius = 21.0f, faceRadius = 16.5f;
    // Maps the value 0..1 linearly onto the sweep: 0 gives the start angle, 1 the end angle, and
    // 0.5 gives angle 0, a pointer straight up.
    const float angle = knobStartAngle + value * (knobEndAngle - knobStartAngle);

    juce::Path trackArc;
    // The full unlit track goes down first, so the value arc drawn next covers its lit part.
    trackArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, knobStartAngle, knobEndAngle,
                            true);
    g.setColour (Palette::track);
    g.strokePath (trackArc, roundStroke (4.5f));

    // Skipped at value 0, so the first frame shows the bare track with no accent.
    if (value > 0.0f)
    {
        juce::Path valueArc;
        valueArc.addCentredArc (centre.x, centre.y, arcRadius, arcRadius, 0.0f, knobStartAngle, angle, true);
        strokeGlow (g, valueArc, Palette::accent, 3.0f);
        g.setColour (Palette::accent);
        g.strokePath (valueArc, roundStroke (3.0f));
    }

    // A small dim dot 4.5 px outside each end of the track, marking the minimum and the maximum.
    for (auto end : { knobStartAngle, knobEndAngle })
    {
        const auto dot = centre.getPointOnCircumference (arcRadius + 4.5f, end);
        g.setColour (Palette::dimCaption);
        g.fillEllipse (juce::Rectangle<float> (2.2f, 2.2f).withCentre (dot));
    }

    // A radial shadow centred 3 px below the knob, fading to transparent 4 px beyond the body
    // radius, so the body looks lifted.
    juce::ColourGradient shadow (juce::Colours::black.withAlpha (0.6f), centre.translated (0.0f, 3.0f),
                                 juce::Colours::transparentBlack, centre.translated (bodyRadius + 4.0f, 3.0f),
                                 true);
    g.setGradientFill (shadow);
    g.fillEllipse (juce::Rectangle<float> (2.0f * (bodyRadius + 4.0f), 2.0f * (bodyRadius + 4.0f))
                       .withCentre (centre.translated (0.0f, 3.0f)));

    const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (Palette::metalLight, body.getTopLeft(), Palette::metalDark,
                                             body.getBottomRight(), false));
    g.fillEllipse (body);
    // The rim is stroked with a vertical gradient over the diagonal metal fill, light at the top
    // and dark at the bottom.
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::white.withAlpha (0.3f), body.getY(),
                                                       juce::Colours::black.withAlpha (0.3f),
                                                       body.getBottom()));
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    // A flat inner face of radius 16.5 inside the 21 px body, which leaves a 4.5 px metal ring.
    const auto face = juce::Rectangle<float> (2.0f * faceRadius, 2.0f * faceRadius).withCentre (centre);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff30363b), face.getY(),
                                                       juce::Colour (0xff3c434a), face.getBottom()));
    g.fillEllipse (face);

    juce::Path pointer;
    // The pointer runs from radius 7 to 18.5, just short of the body's edge, on the same angle
    // where the value arc ends.
    pointer.startNewSubPath (centre.getPointOnCircumference (7.0f, angle));
    pointer.lineTo (centre.getPointOnCircumference (bodyRadius - 2.5f, angle));
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // A wider dark copy one pixel lower is drawn first as the pointer's shadow.
    g.strokePath (pointer, roundStroke (4.0f), juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (Palette::pointer);
    g.strokePath (pointer, roundStroke (2.6f));
}

void drawFader (juce::Graphics& g, juce::Rectangle<float> frame, float value)
{
    // Offsets from the frame's top. The cap centre travels between 159 (value 0) and 20 (value 1),
    // and the slot spans 10 to 169, a little beyond the travel.
    constexpr float travelTop = 20.0f, travelBottom = 159.0f, slotTop = 10.0f, slotBottom = 169.0f;
    const float cx = frame.getCentreX();
    // Example: value 0.5 puts the cap centre at top + 159 − 0.5 × 139 = top + 89.5.
    const float capY = frame.getY() + travelBottom - value * (travelBottom - travelTop);

    // Eleven pairs of ticks, 13.9 px apart along the travel, one tick on each side of the frame.
    // Ticks 0, 5 and 10 are longer and brighter.
    for (int tick = 0; tick <= 10; ++tick)
    {
        const float y = frame.getY() + travelBottom - (float) tick * (travelBottom - travelTop) / 10.0f;
        const float length = tick % 5 == 0 ? 6.0f : 3.5f;
        g.setColour (tick % 5 == 0 ? Palette::caption : Palette::dimCaption.withAlpha (0.7f));
        g.fillRect (frame.getX() + 1.0f, y - 0.5f, length, 1.0f);
        g.fillRect (frame.getRight() - 1.0f - length, y - 0.5f, length, 1.0f);
    }

    const auto slot = juce::Rectangle<float> (cx - 3.0f, frame.getY() + slotTop, 6.0f, slotBottom - slotTop);
    g.setColour (Palette::track);
    g.fillRoundedRectangle (slot, 3.0f);
    g.setColour (Palette::edgeLight);
    g.drawRoundedRectangle (slot.expanded (0.5f), 3.5f, 1.0f);

    // The lit fill runs from the cap centre down to 1.5 px above the slot's bottom, so it grows as
    // the cap rises. At value 0 it spans 159 to 167.5.
    const auto fill =
        juce::Rectangle<float>::leftTopRightBottom (cx - 1.5f, capY, cx + 1.5f, slot.getBottom() - 1.5f);
    // Only a rectangle with positive height is turned into a path and given a glow.
    if (fill.getHeight() > 0.0f)
    {
        juce::Path fillPath;
        fillPath.addRoundedRectangle (fill, 1.5f);
        strokeGlow (g, fillPath, Palette::accent, 1.0f);
        g.setColour (Palette::accent);
        g.fillPath (fillPath);
    }

    // The 24 by 16 cap is drawn last, over the fill, centred on the value position.
    const auto cap = juce::Rectangle<float> (24.0f, 16.0f).withCentre ({ cx, capY });
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (cap.translated (0.0f, 2.0f).expanded (1.0f), 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (Palette::metalLight, cap.getY(), Palette::metalDark,
                                                       cap.getBottom()));
    g.fillRoundedRectangle (cap, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    g.drawRoundedRectangle (cap.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // Two dark grip lines sit above and below the centre. The bright 1.5 px line drawn after them
    // is centred on capY and marks the value.
    g.fillRect (cap.getX() + 4.0f, capY - 4.5f, cap.getWidth() - 8.0f, 1.0f);
    g.fillRect (cap.getX() + 4.0f, capY + 3.5f, cap.getWidth() - 8.0f, 1.0f);
    g.setColour (Palette::pointer);
    g.fillRect (cap.getX() + 3.0f, capY - 0.75f, cap.getWidth() - 6.0f, 1.5f);
}

/** The alpha nearest to the given one at which the grey survives JUCE's premultiplied storage and
    its PNG writer unchanged, so that every visible pixel of the file holds exactly that grey. */
juce::uint8 exactAlphaFor (juce::Colour grey, int alpha)
{
    // Starting at 0 is sound because alpha 0 is always accepted below, so a result always exists.
    int best = 0;

    // Tries every alpha in turn. At each one the grey is premultiplied and then unpremultiplied,
    // as a premultiplied ARGB pixel would be. The loop keeps the candidate whose red survives
    // unchanged and that lies closest to the requested alpha.
    for (int candidate = 0; candidate <= 255; ++candidate)
    {
        juce::PixelARGB pixel ((juce::uint8) candidate, grey.getRed(), grey.getGreen(), grey.getBlue());
        pixel.premultiply();
        pixel.unpremultiply();
        // Only the red channel is compared, which relies on the colour being a grey with equal
        // channels.
        const bool exact = candidate == 0 || pixel.getRed() == grey.getRed();

        // The strict less-than over ascending candidates keeps the lower alpha when two are
        // equally close.
        if (exact && std::abs (candidate - alpha) < std::abs (best - alpha))
            best = candidate;
    }

    return (juce::uint8) best;
}

juce::Path shackle (bool closed)
{
    // The open shackle is raised by 0.6 px and its left leg starts at 3.5 instead of 5.5. That leg
    // stops 2 px above the body's top edge at 5.5 and leaves a visible gap, while the right leg
    // reaches the body in both states.
    const float lift = closed ? 0.0f : 0.6f;
    juce::Path path;
    path.startNewSubPath (3.75f, closed ? 5.5f : 4.1f - lift);
    path.lineTo (3.75f, 3.9f - lift);
    // A half circle of radius 2.25 over the top, from the left side (−π/2) to the right (π/2). It
    // joins the left leg because it does not start a new sub-path.
    path.addCentredArc (6.0f, 3.9f - lift, 2.25f, 2.25f, 0.0f, -pi * 0.5f, pi * 0.5f, false);
    path.lineTo (8.25f, 5.5f);
    return path;
}
} // namespace

// Only a reference is kept, so the Lettering must outlive this object.
ControlArt::ControlArt (Lettering& lettering_)
    : lettering (lettering_)
{
}

juce::Image ControlArt::knobStrip() const
{
    // One tall image holding every frame, stacked top to bottom: 77 wide and 70 × 65 = 4550 pixels
    // high.
    auto strip = makeImage (knobWidth, knobHeight * knobFrames);
    juce::Graphics g (strip);

    for (int frame = 0; frame < knobFrames; ++frame)
        drawKnob (g, { knobWidth * 0.5f, (float) (frame * knobHeight) + 35.0f },
                  (float) frame / (float) (knobFrames - 1));

    return strip;
}

juce::Image ControlArt::faderStrip() const
{
    // 128 frames of 179 px make an image 22912 px tall, and each frame's value is frame / 127.
    auto strip = makeImage (faderWidth, faderHeight * faderFrames);
    juce::Graphics g (strip);

    for (int frame = 0; frame < faderFrames; ++frame)
        drawFader (g, juce::Rectangle<int> (0, frame * faderHeight, faderWidth, faderHeight).toFloat(),
                   (float) frame / (float) (faderFrames - 1));

    return strip;
}

juce::Image ControlArt::sectionSwitch (bool on) const
{
    auto image = makeImage (44, 24);
    juce::Graphics g (image);
    const juce::Rectangle<float> pill (3.0f, 4.0f, 38.0f, 16.0f);
    // A corner radius of half the height turns the pill's ends into semicircles.
    const float corner = pill.getHeight() * 0.5f;

    if (on)
    {
        juce::Path outline;
        outline.addRoundedRectangle (pill, corner);
        // The halo goes down before the fill, so the fill covers its inner half.
        strokeGlow (g, outline, Palette::accent, 0.5f);
        g.setGradientFill (juce::ColourGradient::vertical (Palette::accentDeep, pill.getY(), Palette::accent,
                                                           pill.getBottom()));
    }
    else
    {
        g.setGradientFill (juce::ColourGradient::vertical (Palette::track, pill.getY(), Palette::keyBottom,
                                                           pill.getBottom()));
    }
    g.fillRoundedRectangle (pill, corner);
    g.setColour (on ? Palette::accent.brighter (0.4f) : Palette::keyBorder);
    g.drawRoundedRectangle (pill.reduced (0.5f), corner - 0.5f, 1.0f);

    const auto thumbCentre =
        juce::Point<float> (on ? pill.getRight() - corner : pill.getX() + corner, pill.getCentreY());
    const auto thumb = juce::Rectangle<float> (13.0f, 13.0f).withCentre (thumbCentre);
    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (thumb.translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient::vertical (
        on ? juce::Colour (0xfff6fafc) : Palette::symbolOff, thumb.getY(),
        on ? juce::Colour (0xffc5d2d8) : Palette::metalDark.brighter (0.3f), thumb.getBottom()));
    g.fillEllipse (thumb);
    return image;
}

juce::Image ControlArt::limiter (bool on)
{
    auto image = makeImage (35, 28);
    juce::Graphics g (image);
    // The key body comes first, then the LED in its upper part at y 8, then the caption in the box
    // from y 12 to 23 below it.
    drawKey (g, { 1.5f, 1.5f, 32.0f, 24.0f }, 5.0f, on);

    const juce::Point<float> led (17.5f, 8.0f);
    if (on)
        fillGlow (g, led, 6.0f, juce::Colours::white);
    g.setColour (on ? juce::Colours::white : juce::Colour (0xff1a1d20));
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (led));

    // Drawn through Lettering, which records the text if the font is wider or taller than the box.
    lettering.draw (g, "LIM", lettering.bold (9.0f, 0.08f), on ? Palette::accentText : Palette::caption,
                    { 2.0f, 12.0f, 31.0f, 11.0f }, juce::Justification::centred);
    return image;
}

juce::Image ControlArt::headerButton (bool down) const
{
    auto image = makeImage (23, 14);
    juce::Graphics g (image);
    // Only the key is drawn here; the background carries the caption of each header button.
    drawKey (g, { 1.0f, 1.0f, 21.0f, 11.5f }, 3.0f, down);
    return image;
}

juce::Image ControlArt::power (bool on) const
{
    auto image = makeImage (34, 27);
    juce::Graphics g (image);
    const juce::Point<float> centre (17.0f, 13.0f);
    // A round 24 px plate in the 34 by 27 image, with a shadow 1 px lower.
    const auto plate = juce::Rectangle<float> (24.0f, 24.0f).withCentre (centre);

    g.setColour (juce::Colours::black.withAlpha (0.4f));
    g.fillEllipse (plate.translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient::vertical (Palette::keyTop, plate.getY(), Palette::keyBottom,
                                                       plate.getBottom()));
    g.fillEllipse (plate);
    g.setColour (on ? Palette::accent.withAlpha (0.7f) : Palette::keyBorder);
    g.drawEllipse (plate.reduced (0.5f), 1.0f);

    juce::Path symbol;
    // The ring runs from 0.22π to 1.78π measured clockwise from the top, which leaves a 0.44π gap
    // at the top. The vertical bar from y − 7 to y − 0.5 passes through that gap.
    symbol.addCentredArc (centre.x, centre.y + 0.5f, 6.5f, 6.5f, 0.0f, pi * 0.22f, pi * 1.78f, true);
    symbol.startNewSubPath (centre.x, centre.y - 7.0f);
    symbol.lineTo (centre.x, centre.y - 0.5f);

    if (on)
        strokeGlow (g, symbol, Palette::accent, 2.0f);
    g.setColour (on ? Palette::accent : Palette::symbolOff);
    g.strokePath (symbol, roundStroke (2.0f));
    return image;
}

juce::Image ControlArt::presetArrow (bool pointsRight, bool down) const
{
    auto image = makeImage (16, 19);
    juce::Graphics g (image);

    juce::Path triangle;
    // A triangle pointing right with its tip at x 12, then rounded at the corners.
    triangle.addTriangle (5.0f, 4.5f, 12.0f, 9.5f, 5.0f, 14.5f);
    triangle = triangle.createPathWithRoundedCorners (1.5f);
    if (!pointsRight)
        triangle.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (16.0f, 0.0f));

    if (down)
        strokeGlow (g, triangle, Palette::accent, 0.5f);
    g.setColour (down ? Palette::accent : Palette::symbolOff);
    g.fillPath (triangle);
    return image;
}

juce::Image ControlArt::combination (juce::juce_wchar letter, bool on)
{
    auto image = makeImage (37, 27);
    juce::Graphics g (image);
    drawKey (g, { 1.5f, 1.0f, 34.0f, 24.0f }, 5.0f, on);
    // The letter is centred in the same rectangle as the key body.
    lettering.draw (g, juce::String::charToString (letter), lettering.bold (13.0f),
                    on ? Palette::accentText : Palette::sectionName, { 1.5f, 1.0f, 34.0f, 24.0f },
                    juce::Justification::centred);
    return image;
}

juce::Image ControlArt::padlock (bool closed) const
{
    // Pass one draws the shape in white; only its alpha coverage is used.
    auto mask = makeImage (12, 12);
    {
        // Scoped so this Graphics is gone before the mask's pixels are read below.
        juce::Graphics g (mask);
        g.setColour (juce::Colours::white);
        g.strokePath (shackle (closed), juce::PathStrokeType (1.5f));

        juce::Path body;
        body.addRoundedRectangle (1.5f, 5.5f, 9.0f, 6.0f, 1.2f);
        body.addRectangle (5.5f, 7.5f, 1.0f, 2.0f);
        // Even-odd filling turns the small rectangle inside the body into a hole, the keyhole.
        body.setUsingNonZeroWinding (false);
        g.fillPath (body);
    }

    auto image = makeImage (12, 12);
    // Pass two gives every pixel the same grey. The mask's coverage becomes the nearest alpha at
    // which that grey reads back unchanged, and uncovered pixels stay at alpha 0.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image.setPixelAt (x, y,
                              Palette::padlock.withAlpha (
                                  exactAlphaFor (Palette::padlock, mask.getPixelAt (x, y).getAlpha())));

    return image;
}

juce::Image ControlArt::logo() const
{
    // 29 by 38, with the quill inset by one pixel on every side.
    auto image = makeImage (29, 38);
    juce::Graphics g (image);
    drawQuill (g, { 1.0f, 1.0f, 27.0f, 36.0f });
    return image;
}

juce::Image ControlArt::aboutLogo()
{
    auto image = makeImage (286, 68);
    juce::Graphics g (image);
    const auto titleFont = lettering.bold (30.0f, 0.12f);
    const auto makerFont = lettering.bold (10.0f, 0.55f);
    // The title's width, rounded up, decides where the whole group goes.
    const float textWidth = std::ceil (titleFont.getStringWidthFloat ("QUILLMOTE"));
    const float markWidth = 40.0f, gap = 12.0f;
    // Centres the mark, the gap and the title as one group in the 286 px width. For a 200 px
    // title, left = round((286 − 40 − 12 − 200) / 2) = 17.
    const float left = std::round ((286.0f - markWidth - gap - textWidth) * 0.5f);

    drawQuill (g, { left, 6.0f, markWidth, 56.0f });
    // The title box is 2 px wider than the rounded-up width, so Lettering does not record the
    // title as clipped.
    lettering.draw (g, "QUILLMOTE", titleFont, Palette::title,
                    { left + markWidth + gap, 8.0f, textWidth + 2.0f, 34.0f },
                    juce::Justification::centredLeft);
    // The maker line starts 2 px right of the title's start and gets the title's width as its box.
    lettering.draw (g, "TESSARO", makerFont, Palette::aboutText,
                    { left + markWidth + gap + 2.0f, 43.0f, textWidth, 14.0f },
                    juce::Justification::centredLeft);
    return image;
}

void ControlArt::drawQuill (juce::Graphics& g, juce::Rectangle<float> box)
{
    // Each part is drawn in a unit square and mapped onto the box: x is scaled by the width and y
    // by the height, then moved to the box's corner. A box of another aspect ratio stretches the
    // mark.
    const auto toBox =
        juce::AffineTransform::scale (box.getWidth(), box.getHeight()).translated (box.getPosition());

    juce::Path vane;
    // The vane is a closed leaf from (0.30, 0.80) to the tip at (0.96, 0.02) and back along a
    // second curve.
    vane.startNewSubPath (0.30f, 0.80f);
    vane.cubicTo (0.02f, 0.55f, 0.32f, 0.10f, 0.96f, 0.02f);
    vane.cubicTo (0.92f, 0.36f, 0.70f, 0.70f, 0.30f, 0.80f);
    vane.closeSubPath();
    vane.applyTransform (toBox);

    g.setGradientFill (juce::ColourGradient (Palette::accent, box.getRelativePoint (0.9f, 0.05f),
                                             Palette::accentDeep, box.getRelativePoint (0.2f, 0.8f), false));
    g.fillPath (vane);

    g.setColour (Palette::headerTop.withAlpha (0.75f));
    // Four cuts at t = 0.18, 0.36, 0.54 and 0.72, each one further up the vane. For t = 0.18 the
    // cut runs from (0.39, 0.70) to (0.66, 0.67) in unit coordinates.
    for (int barb = 1; barb <= 4; ++barb)
    {
        const float t = 0.18f * (float) barb;
        juce::Path cut;
        cut.startNewSubPath (0.28f + 0.62f * t, 0.84f - 0.76f * t);
        cut.lineTo (0.55f + 0.62f * t, 0.80f - 0.70f * t);
        cut.applyTransform (toBox);
        // The line width grows with the box: 1.075 px for the 27 px wide header logo and 1.4 px
        // for the 40 px wide About mark.
        g.strokePath (cut, juce::PathStrokeType (box.getWidth() / 40.0f + 0.4f));
    }

    juce::Path shaft;
    shaft.startNewSubPath (0.10f, 0.98f);
    shaft.quadraticTo (0.42f, 0.62f, 0.84f, 0.12f);
    shaft.applyTransform (toBox);
    g.setColour (Palette::pointer);
    // The shaft goes last, over the vane and the cuts. Its width is about 1.53 px in the header
    // logo and 2.12 px in the About mark.
    g.strokePath (shaft, roundStroke (box.getWidth() / 22.0f + 0.3f));
}
