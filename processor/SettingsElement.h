#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

/** The settings element that the host state and the preset files carry, and its two byte forms.

    The element is tagged with the product name and "_SETTINGS" and holds one attribute per
    parameter (the parameter's name without spaces, its value as text), followed in the host state
    by "Preset" and the lock flags "lock0", "lock1" and so on. The host state wraps the element, on
    one line, in a binary header; a preset file is a small XML document wrapped at 60 characters.
    Both are outside input when read back: anything malformed, incomplete or oversized reads as no
    element.
*/
class SettingsElement
{
public:
    /** The largest settings document read, in bytes: the text of a host state, a preset file. The
        plug-in's own are a few kilobytes at most; one larger than this is refused as a whole. */
    static constexpr size_t maxDocumentSize = 1 << 20;

    /** The largest host state written or read whole, in bytes: a text of maxDocumentSize bytes in
        its 8-byte header and final zero byte. */
    static constexpr size_t maxStateSize = maxDocumentSize + 9;

    /** The attribute of the host state that holds the current preset's name. */
    static constexpr const char* presetAttribute = "Preset";

    /** The longest preset name kept, in characters: as long as a file name can be, so that the name
        of every preset file is kept whole. Written, each character takes at most ten bytes
        ("&#1114111;"), so the host state, whatever name it was given, always stays far below
        maxDocumentSize and reads back. */
    static constexpr int maxPresetNameLength = 255;

    /** The preset name as the plug-in keeps it: its first maxPresetNameLength characters. */
    static juce::String limitPresetName (const juce::String& name);

    /** The element's tag for a processor of this name: the name without spaces, then "_SETTINGS". */
    static juce::String getTag (const juce::String& processorName);

    /** A parameter value as stored: general notation with 20 significant digits, trailing zeros
        dropped, exponent notation only below 0.0001 (the float 0.71 reads 0.70999997854232788086). */
    static juce::String formatValue (double value);

    /** The value a parameter takes from an attribute's text: the number at its start (a text that
        is not a number reads as 0) held within 0..1, zero without a sign; nothing for "nan", which
        leaves the parameter as it was. */
    static std::optional<float> readValue (const juce::String& text);

    /** Adds one attribute per FloatParameter of the list, in list order. */
    static void addParameters (juce::XmlElement& element,
                               const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** Sets each FloatParameter of the list from the attribute at the same position when that
        attribute bears its name, through the host-notifying path; returns the parameters set. */
    static juce::Array<juce::AudioProcessorParameter*>
    applyParameters (const juce::XmlElement& element,
                     const juce::Array<juce::AudioProcessorParameter*>& parameters);

    /** Adds the lock flags as "lock0" onwards, written 1 (locked) or 0. */
    static void addLocks (juce::XmlElement& element, const bool* locks, int numLocks);

    /** Reads the lock flags: an attribute beginning, after spaces, with 1, t, T, y or Y locks;
        any other value and a missing attribute unlock. */
    static void readLocks (const juce::XmlElement& element, bool* locks, int numLocks);

    /** Replaces destData with the host-state bytes: the magic number, the text length, the
        element as UTF-8 on one line without XML declaration, and a zero byte. */
    static void writeStateBytes (const juce::XmlElement& element, juce::MemoryBlock& destData);

    /** The element held in host-state bytes; null when the bytes are too short, lack the magic
        number, announce no text, more text than they hold or more than maxDocumentSize bytes, or
        hold text that is not a plain settings document (see SettingsDocumentCheck). */
    static std::unique_ptr<juce::XmlElement> readStateBytes (const void* data, int sizeInBytes);

    /** The preset file's text: XML declaration, an empty line, the element wrapped before an
        attribute once a line holds more than 60 characters of attributes, CR LF line ends. */
    static juce::String toPresetText (const juce::XmlElement& element);

    /** Writes the preset file as UTF-8 without byte-order mark, through a temporary file beside it
        that then replaces it; false when writing fails. */
    static bool writePresetFile (const juce::XmlElement& element, const juce::File& file);

    /** The root element of a preset file, read with every guard that outside files need: only a
        regular file (links followed) of at most maxDocumentSize bytes, read without blocking and without
       trusting its reported size, holding a plain settings document. Null for anything else. */
    static std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

    /** The root element of a settings document given as bytes (a UTF-8 or UTF-16 byte-order mark is
        understood); null unless the whole text is a plain settings document (see
        SettingsDocumentCheck) of at most maxDocumentSize bytes, so that nothing of a cut, malformed
        or oversized document is ever applied. Reading takes time linear in the document's size. */
    static std::unique_ptr<juce::XmlElement> parseDocument (const void* data, size_t numBytes);
};
