/*
 * Splits a name at its last slash, resolves the part before it through realpath and keeps the last
 * part as given, so a final link is left for open() to follow. A relative name is first joined to
 * the working folder. When the folder cannot be resolved, its errno is kept and getPath falls back
 * to the joined name.
 */
#include "ResolvedPath.h"
#include "OutsideBytes.h"

#include "processor/SettingsDocumentCheck.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace
{
/** The working folder's absolute path, or empty when it cannot be found. */
std::string workingFolder()
{
    char path[PATH_MAX];
    return getcwd (path, sizeof (path)) != nullptr ? std::string (path) : std::string();
}
} // namespace

ResolvedPath ResolvedPath::resolve (const std::string& name)
{
    ResolvedPath resolved;
    // Example: "a/b" from "/home" gives "/home/a/b", split into the folder text "/home/a" and the
    // name "b"; a name ending in "/" leaves the name empty.
    resolved.given = !name.empty() && name.front() == '/' ? name : workingFolder() + "/" + name;

    const auto lastSlash = resolved.given.rfind ('/');
    // A slash at position 0, as in "/x", makes the root the folder.
    const auto folderText = lastSlash == 0 ? std::string ("/") : resolved.given.substr (0, lastSlash);
    resolved.name = resolved.given.substr (lastSlash + 1);

    // The final "/" has the kernel check that the folder is one.
    char folder[PATH_MAX];

    if (realpath ((folderText + "/").c_str(), folder) != nullptr)
        resolved.folder = folder;
    else
        resolved.folderError = errno;

    return resolved;
}

bool ResolvedPath::resolveExisting (const std::string& name, juce::File& resolved, int& error)
{
    char path[PATH_MAX];

    if (realpath (name.c_str(), path) == nullptr)
    {
        error = errno;
        return false;
    }

    // What is reached this way is handed on as text (to JUCE's plug-in formats), which only
    // well-formed UTF-8 can be.
    if (!SettingsDocumentCheck::isStrictUtf8 (path, std::strlen (path)))
    {
        error = EILSEQ;
        return false;
    }

    resolved = juce::File (juce::String::fromUTF8 (path, (int) std::strlen (path)));
    return true;
}

bool ResolvedPath::endsInAName() const noexcept
{
    return !name.empty() && name != "." && name != "..";
}

std::string ResolvedPath::getPath() const
{
    if (!hasFolder())
        return given;

    // The root takes no extra slash: "/" and "x" give "/x", not "//x".
    return folder + (folder == "/" ? "" : "/") + name;
}

juce::File ResolvedPath::getFile() const
{
    return OutsideBytes::toFile (getPath());
}

juce::String ResolvedPath::getText() const
{
    return OutsideBytes::toText (getPath());
}

int ResolvedPath::getDescriptor() const
{
    // At most nine digits, so atoi cannot overflow an int: 999999999 is below INT_MAX.
    if (!hasFolder() || name.empty() || name.size() > 9 ||
        name.find_first_not_of ("0123456789") != std::string::npos)
        return -1;

    // The folder is already resolved, so /proc/self/fd arrives here under the process's numeric
    // ID.
    const auto process = "/proc/" + std::to_string (getpid());
    // A thread's folder counts when it lies under this process's task folder and ends in /fd.
    const auto isThreadFolder = folder.rfind (process + "/task/", 0) == 0 && folder.size() > 3 &&
                                folder.compare (folder.size() - 3, 3, "/fd") == 0;
    return folder == process + "/fd" || isThreadFolder ? std::atoi (name.c_str()) : -1;
}

bool ResolvedPath::readLink (std::string& target) const
{
    char text[PATH_MAX];
    const auto length = readlink (getPath().c_str(), text, sizeof (text));

    // A length that fills the buffer may have been cut off, so it counts as a failure too.
    if (length < 0 || (size_t) length >= sizeof (text))
        return false;

    target.assign (text, (size_t) length);
    return true;
}

ResolvedPath ResolvedPath::throughLink (const std::string& target) const
{
    // A relative target is taken from the link's resolved folder, as the kernel reads it.
    return resolve (target.front() == '/' ? target : folder + "/" + target);
}
