#pragma once

#include <juce_core/juce_core.h>

/** Knows the preset file extension and builds the presets folder
    Music/Audio Music Apps/Tessaro/Presets/Quillmote under the user's home folder.

    Preset names become file names, so only a plain file name (see isValidPresetName) is ever
    turned into a path; getPresetFile and checkPresetFile are the gates that loading, saving and
    deleting go through.
*/
class PresetPaths
{
public:
    /** Sets the product and maker names that name the last folder levels. */
    PresetPaths();

    /** The preset file extension, with its dot: ".tqp". */
    juce::String getPresetExtension() const;

    /** The full path of the user's home folder: HOME, or the account's home folder when HOME is not
        set; empty when that is empty, not an absolute path or not UTF-8. */
    juce::String getUserHomePath() const;

    /** The full path of the presets folder, creating every missing level on each call; empty when
        the folder cannot be made or there is no absolute home folder to make it in. */
    juce::String getPresetsFolderPath() const;

    /** The file of the preset with this name in the presets folder; an empty File when the name is
        not a plain file name or the folder cannot be made. */
    juce::File getPresetFile (const juce::String& presetName) const;

    /** Ok when file is a preset file lying directly in the presets folder under a valid name;
        otherwise a failure saying that the folder could not be created or the name is not valid. */
    juce::Result checkPresetFile (const juce::File& file) const;

    /** True when name can safely become a file name: not empty, not "." or "..", and without path
        separators or control characters. */
    static bool isValidPresetName (const juce::String& name);

    /** The names of the preset files in the presets folder, in the order the file system lists
        them: every entry but a folder whose name ends in the extension (in any case), each named
        as getPresetName names it; none when there is no folder. */
    juce::StringArray getPresetNames() const;

    /** The name of the preset that a file holds: its file name up to the last dot (all of it when it
        has none), as well-formed text: each byte of the name that is not part of a UTF-8 character
        becomes U+FFFD. The presets list and the host take names this way. */
    static juce::String getPresetName (const juce::File& file);

private:
    juce::String productName;
    juce::String makerName;
};
