/*
 * Decodes the two embedded font files into typefaces, each wrapped so that it reports the family
 * name ArialTypefaces::name while keeping the decoded face's style, metrics and glyphs.
 * getTypeface holds both decoded faces in function-local statics and hands one out by the bold
 * flag. findFor serves a look-and-feel's typeface lookup for fonts that ask for that name, and
 * makeFont builds fonts that already carry the face.
 */
#include "ArialTypefaces.h"

#include <BinaryData.h>

namespace
{
/** An embedded face under another family name: everything but the names comes from the face. */
class RenamedTypeface : public juce::Typeface
{
public:
    // The base is built with the new family name and the decoded face's own style, so a bold face
    // still reports bold; every metric and glyph call below forwards to the held face.
    RenamedTypeface (const juce::String& familyName, juce::Typeface::Ptr faceToUse)
        : juce::Typeface (familyName, faceToUse->getStyle())
        , face (std::move (faceToUse))
    {
    }

    float getAscent() const override { return face->getAscent(); }
    float getDescent() const override { return face->getDescent(); }
    float getHeightToPointsFactor() const override { return face->getHeightToPointsFactor(); }
    float getStringWidth (const juce::String& text) override { return face->getStringWidth (text); }

    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                            juce::Array<float>& xOffsets) override
    {
        face->getGlyphPositions (text, glyphs, xOffsets);
    }

    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override
    {
        return face->getOutlineForGlyph (glyphNumber, path);
    }

    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override
    {
        return face->getEdgeTableForGlyph (glyphNumber, transform, fontHeight);
    }

    bool isHinted() const override { return face->isHinted(); }

private:
    juce::Typeface::Ptr face;
};

// Loads the font data from memory through JUCE, then renames the result; the size is cast because
// JUCE takes a size_t.
juce::Typeface::Ptr decode (const char* data, int size)
{
    return new RenamedTypeface (ArialTypefaces::name,
                                juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}
} // namespace

juce::Font ArialTypefaces::makeFont (float height, bool bold)
{
    // A Font built from a typeface pointer keeps that typeface, so no look-and-feel lookup happens
    // when it is drawn.
    return juce::Font (getTypeface (bold)).withHeight (height);
}

juce::Typeface::Ptr ArialTypefaces::findFor (const juce::Font& font)
{
    // The comparison is exact and case-sensitive: a font named "arial" or "Arial Black" gets
    // nullptr and falls to the caller's default.
    if (font.getTypefaceName() != name)
        return nullptr;

    return getTypeface (font.isBold());
}

juce::Typeface::Ptr ArialTypefaces::getTypeface (bool bold)
{
    // Both function-local statics sit on every call's path, so both faces are decoded on the first
    // call whichever flag it passes, once for the whole process, and C++ makes that first
    // initialisation thread-safe.
    static const juce::Typeface::Ptr regular =
        decode (BinaryData::LiberationSansRegular_ttf, BinaryData::LiberationSansRegular_ttfSize);
    static const juce::Typeface::Ptr boldFace =
        decode (BinaryData::LiberationSansBold_ttf, BinaryData::LiberationSansBold_ttfSize);

    return bold ? boldFace : regular;
}
