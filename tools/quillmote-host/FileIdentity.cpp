/*
 * Builds identities from a stat result, a resolved path or an open descriptor, and compares them:
 * existing files by device and inode, absent files by their stored absolute path.
 */
#include "FileIdentity.h"

FileIdentity FileIdentity::of (const struct stat& status)
{
    FileIdentity identity;
    identity.exists = true;
    identity.isRegular = S_ISREG (status.st_mode);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

FileIdentity FileIdentity::ofPath (const ResolvedPath& path)
{
    struct stat status;

    if (stat (path.getPath().c_str(), &status) == 0)
        return of (status);

    FileIdentity identity;
    identity.path = path.getPath();
    return identity;
}

FileIdentity FileIdentity::ofDescriptor (int descriptor)
{
    struct stat status;
    return fstat (descriptor, &status) == 0 ? of (status) : FileIdentity();
}

bool FileIdentity::operator== (const FileIdentity& other) const
{
    if (exists || other.exists)
        return exists == other.exists && device == other.device && inode == other.inode;

    // Two absent files match only by a non-empty path, so two failed descriptor lookups, which
    // store no path, never compare equal.
    return !path.empty() && path == other.path;
}
