#pragma once

#include "ResolvedPath.h"

#include <string>
#include <sys/stat.h>

/** What a name leads to, so that two names of one file compare equal however they are spelt: through
    links, hard links, "." and "..", or an open descriptor. Something that exists is known by its
    device and inode; a file not made yet by its absolute path, the links of its folder resolved. */
class FileIdentity
{
public:
    /** The identity of what the path leads to, after every link. */
    static FileIdentity ofPath (const ResolvedPath& path);

    /** The identity of what the open descriptor leads to; nothing at all when it is not open. */
    static FileIdentity ofDescriptor (int descriptor);

    /** The identity of the file that the status describes. */
    static FileIdentity of (const struct stat& status);

    /** True when both lead to the same file (or the same name of a file not made yet). */
    bool operator== (const FileIdentity& other) const;

    /** True for an ordinary file or one not made yet: something whose content a writer owns, unlike a
        device, a FIFO or a pipe, which pass on what they are given. */
    bool isOrdinaryFile() const noexcept { return !exists || isRegular; }

private:
    bool exists = false, isRegular = false;
    dev_t device = 0;
    ino_t inode = 0;
    std::string path; ///< the absolute path, raw bytes, when nothing exists there
};
