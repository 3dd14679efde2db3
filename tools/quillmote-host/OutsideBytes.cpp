#include "OutsideBytes.h"

#include "processor/SettingsDocumentCheck.h"

juce::String OutsideBytes::toText (const std::string& bytes)
{
    const auto text = SettingsDocumentCheck::toWellFormedUtf8 (bytes.data(), bytes.size());
    return juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
}

juce::StringArray OutsideBytes::toText (const std::vector<std::string>& byteStrings)
{
    juce::StringArray texts;

    for (const auto& bytes : byteStrings)
        texts.add (toText (bytes));

    return texts;
}

juce::File OutsideBytes::toFile (const std::string& absolutePath)
{
    // From a start and an end of its own type JUCE copies the bytes as they are, and the path is
    // taken without being read as text.
    const auto* start = absolutePath.c_str();
    const juce::String path (juce::CharPointer_UTF8 (start),
                             juce::CharPointer_UTF8 (start + absolutePath.size()));
    return juce::File::createFileWithoutCheckingPath (path);
}

juce::String OutsideBytes::getText (const juce::File& file)
{
    return toText (file.getFullPathName().toStdString());
}

juce::String OutsideBytes::getFileName (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    return toText (path.substr (path.rfind ('/') + 1));
}
