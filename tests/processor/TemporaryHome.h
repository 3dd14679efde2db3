#pragma once

#include "tests/support/TemporaryFolder.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

/** Points HOME at a fresh temporary folder for its lifetime, then restores HOME and removes the
    folder (without following symbolic links out of it). */
class TemporaryHome
{
public:
    TemporaryHome()
        : folder (createTemporaryFolder ("quillmote-home"))
    {
        if (const char* home = std::getenv ("HOME"))
            previousHome = home;

        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        if (previousHome.has_value())
            setenv ("HOME", previousHome->c_str(), 1);
        else
            unsetenv ("HOME");

        folder.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    /** The temporary home folder. */
    const juce::File& getFolder() const { return folder; }

    /** Where the presets folder lies when no level is a symbolic link. */
    juce::File getPresetsFolder() const
    {
        return folder.getChildFile ("Music/Audio Music Apps/Tessaro/Presets/Quillmote");
    }

private:
    juce::File folder;
    std::optional<std::string> previousHome;
};
