#pragma once

#include <juce_core/juce_core.h>

#include <string>

/** A file's name as a command was given it, its bytes as they are, resolved the way the kernel
    resolves names: the folder through the kernel (so "link/.." is the folder above the link's
    target, as for every other program), the last part as it is given, for open() to follow when it
    is a link. juce::File reads a name as text instead: it drops "link/..", expands a leading "~"
    and removes a final "/". A name given to a command passes through this class first; the
    juce::File it gives then names the same file, with the same bytes (see OutsideBytes). */
class ResolvedPath
{
public:
    /** Resolves the name; a relative one from the working folder. */
    static ResolvedPath resolve (const std::string& name);

    /** The file or folder that the name leads to, resolved whole by the kernel (every link, "..",
        a final "/"); false with the error number when it cannot be reached, or EILSEQ when its
        path is not UTF-8. */
    static bool resolveExisting (const std::string& name, juce::File& resolved, int& error);

    /** True when the name ends in a name of its own, not in "/", "." or "..", which name folders. */
    bool endsInAName() const noexcept;

    /** True when the folder exists; getFolderError() tells why it was not found otherwise. */
    bool hasFolder() const noexcept { return folderError == 0; }

    /** The error number of resolving the folder (ENOENT when it does not exist, ELOOP, ENOTDIR,
        EACCES), or 0. */
    int getFolderError() const noexcept { return folderError; }

    /** The name as given, relative to the working folder when it is relative. */
    const std::string& getGiven() const noexcept { return given; }

    /** The absolute path: the resolved folder and the last part of the name, or the name as given
        (absolute) when its folder does not exist. */
    std::string getPath() const;

    /** The absolute path as a juce::File, which names the same file (see OutsideBytes::toFile). */
    juce::File getFile() const;

    /** The path as well-formed text to show. */
    juce::String getText() const;

    /** The descriptor of this process that the name is an entry of its descriptor folder for
        (/dev/fd/N, /proc/self/fd/N, /proc/ID/fd/N with the process's own ID or one of its
        threads'), or -1. */
    int getDescriptor() const;

    /** What the name's link holds, without following it; false when it is no link. */
    bool readLink (std::string& target) const;

    /** The name that the link's text names: from the link's folder, or from the root. */
    ResolvedPath throughLink (const std::string& target) const;

private:
    std::string given, folder, name;
    int folderError = 0;
};
