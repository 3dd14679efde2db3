#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** Bytes that come from outside the host (its arguments, names from the file system, a plug-in's
    texts) on their way into juce::Strings and juce::Files.

    JUCE takes the bytes of a juce::String for UTF-8: built from bytes that are not, it counts fewer
    bytes than it copies, and its steps through the text pass the end. So outside bytes become text
    only as well-formed UTF-8, and a file's name keeps its own bytes only in a juce::File made by
    toFile(), which is opened, read and asked about (existsAsFile, getSize) but never taken apart as
    text: its name is shown through getText() and getFileName(). */
struct OutsideBytes
{
    /** The bytes as well-formed text, to show or compare: each byte that is not part of a UTF-8
        character becomes U+FFFD. */
    static juce::String toText (const std::string& bytes);

    /** Each of the byte strings (a command's arguments) as well-formed text. */
    static juce::StringArray toText (const std::vector<std::string>& byteStrings);

    /** The file whose absolute path is these bytes, exactly. */
    static juce::File toFile (const std::string& absolutePath);

    /** The file's path as well-formed text. */
    static juce::String getText (const juce::File& file);

    /** The last part of the file's path as well-formed text. */
    static juce::String getFileName (const juce::File& file);
};
