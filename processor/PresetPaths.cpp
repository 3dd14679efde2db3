#include "processor/PresetPaths.h"
#include "processor/SettingsDocumentCheck.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
const juce::String presetExtension (".tqp");

/** Follows a symbolic link to its target; any other file is returned as it is. */
juce::File resolveLink (const juce::File& folder)
{
    return folder.isSymbolicLink() ? folder.getLinkedTarget() : folder;
}

/** Creates the folder (with any missing parents) unless it is already a directory. The outcome is
    left to the caller's final check. */
juce::File ensureDirectory (const juce::File& folder)
{
    if (!folder.isDirectory())
        folder.createDirectory();

    return folder;
}

/** The home folder of the user database's entry for this process's user; empty when there is none. */
std::string getAccountHome()
{
    constexpr size_t entryBufferSize = 16384;
    std::vector<char> buffer (entryBufferSize);
    passwd entry{};
    passwd* found = nullptr;

    if (getpwuid_r (getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        return {};

    return found->pw_dir;
}

/** True when a file name ends in the preset extension, in any case. */
bool hasPresetExtension (const std::string& fileName)
{
    const auto extension = presetExtension.toStdString();
    const auto sameLetter = [] (char c, char lower)
    { return std::tolower (static_cast<unsigned char> (c)) == lower; };

    return fileName.size() >= extension.size() &&
           std::equal (fileName.end() - static_cast<std::ptrdiff_t> (extension.size()), fileName.end(),
                       extension.begin(), sameLetter);
}

/** The preset name of a file name's bytes: a file name is bytes, and JUCE keeps those that are not
    UTF-8 as they are and then misreads the characters around them, so the name is made
    well-formed before anything else reads it; then the extension goes. */
juce::String getPresetNameFromBytes (const std::string& fileName)
{
    const auto utf8 = SettingsDocumentCheck::toWellFormedUtf8 (fileName.data(), fileName.size());
    const auto name = juce::String::fromUTF8 (utf8.data(), static_cast<int> (utf8.size()));
    const auto lastDot = name.lastIndexOfChar ('.');

    return lastDot < 0 ? name : name.substring (0, lastDot);
}

bool isControlCharacter (juce::juce_wchar c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}
} // namespace

PresetPaths::PresetPaths()
    : productName (juce::String ("Quillmote").removeCharacters (" "))
    , makerName (juce::String ("Tessaro").removeCharacters (" "))
{
}

juce::String PresetPaths::getPresetExtension() const
{
    return presetExtension;
}

juce::String PresetPaths::getUserHomePath() const
{
    // JUCE would take a relative HOME as relative to the current folder, and one starting with '~'
    // as relative to itself, so the home folder is looked up here and only an absolute one is used.
    const auto* variable = std::getenv ("HOME");
    const auto home = variable != nullptr ? std::string (variable) : getAccountHome();

    // A path that is not UTF-8 cannot become the text that JUCE's files are named by.
    if (home.empty() || home[0] != '/' || !SettingsDocumentCheck::isStrictUtf8 (home.data(), home.size()))
        return {};

    return juce::File (juce::String::fromUTF8 (home.data(), static_cast<int> (home.size())))
        .getFullPathName();
}

juce::String PresetPaths::getPresetsFolderPath() const
{
    const auto homePath = getUserHomePath();

    // Without a home folder every level below would land at the file-system root or in whatever
    // folder the host happens to run in.
    if (!juce::File::isAbsolutePath (homePath))
        return {};

    const auto home = ensureDirectory (juce::File (homePath));
    const auto music = ensureDirectory (resolveLink (home.getChildFile ("Music")));
    const auto apps = ensureDirectory (resolveLink (music.getChildFile ("Audio Music Apps")));
    const auto maker = ensureDirectory (apps.getChildFile (makerName));
    const auto presets = ensureDirectory (resolveLink (maker.getChildFile ("Presets")));
    const auto product = ensureDirectory (presets.getChildFile (productName));

    return product.isDirectory() ? product.getFullPathName() : juce::String();
}

juce::File PresetPaths::getPresetFile (const juce::String& presetName) const
{
    if (!isValidPresetName (presetName))
        return {};

    const auto folderPath = getPresetsFolderPath();

    if (folderPath.isEmpty())
        return {};

    return juce::File (folderPath).getChildFile (presetName + presetExtension);
}

juce::Result PresetPaths::checkPresetFile (const juce::File& file) const
{
    const auto folderPath = getPresetsFolderPath();

    if (folderPath.isEmpty())
        return juce::Result::fail ("The presets folder could not be created.");

    const auto fileName = file.getFileName();

    if (file.getParentDirectory() != juce::File (folderPath) || !fileName.endsWith (presetExtension) ||
        !isValidPresetName (fileName.dropLastCharacters (presetExtension.length())))
        return juce::Result::fail ("The preset name is not valid.");

    return juce::Result::ok();
}

bool PresetPaths::isValidPresetName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.containsAnyOf ("/\\"))
        return false;

    for (auto p = name.getCharPointer(); !p.isEmpty();)
        if (isControlCharacter (p.getAndAdvance()))
            return false;

    return true;
}

juce::StringArray PresetPaths::getPresetNames() const
{
    // The folder is listed here rather than through JUCE, which builds each name it finds from the
    // raw bytes and overruns the name's storage for some that are not UTF-8.
    juce::StringArray names;
    const auto folderPath = getPresetsFolderPath().toStdString();
    const std::unique_ptr<DIR, int (*) (DIR*)> folder (
        folderPath.empty() ? nullptr : opendir (folderPath.c_str()), closedir);

    if (folder == nullptr)
        return names;

    while (const auto* entry = readdir (folder.get()))
    {
        const std::string fileName (entry->d_name);
        struct stat info
        {
        };

        if (hasPresetExtension (fileName) && stat ((folderPath + "/" + fileName).c_str(), &info) == 0 &&
            !S_ISDIR (info.st_mode))
            names.add (getPresetNameFromBytes (fileName));
    }

    return names;
}

juce::String PresetPaths::getPresetName (const juce::File& file)
{
    // The name is cut from the path's bytes: JUCE's own file name would be built from them, with the
    // overrun that some bytes that are not UTF-8 cause.
    const std::string path (file.getFullPathName().toRawUTF8());
    return getPresetNameFromBytes (path.substr (path.rfind ('/') + 1));
}
