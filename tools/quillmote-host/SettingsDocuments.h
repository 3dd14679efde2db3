#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's settings documents as the host reads them: a preset file and host-state bytes,
    both outside input. They go through the plug-in's own guarded reader, so that a document the
    plug-in would refuse is refused here too, and nothing reaches JUCE's parser that could hang or
    exhaust the stack. */
class SettingsDocuments
{
public:
    /** The settings element of a preset file; null when the file cannot be read or is not a
        well-formed settings document. */
    static std::unique_ptr<juce::XmlElement> readPreset (const juce::File& file);

    /** Replaces state with the bytes of a state file; false when the file is not a regular file
        (after links), cannot be read or is larger than the largest state the plug-in reads
        (SettingsElement::maxStateSize). */
    static bool readStateFile (const juce::File& file, juce::MemoryBlock& state);

    /** The settings element held in host-state bytes; null when they hold none. */
    static std::unique_ptr<juce::XmlElement> readState (const juce::MemoryBlock& state);
};
