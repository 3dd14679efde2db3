#include "FileIdentity.h"

#include <climits>
#include <cstdlib>

namespace
{
/** The absolute path with the links of its folder resolved when the folder exists, as it is
    otherwise. */
std::string resolvedFolderPath (const juce::File& file)
{
    const auto folder = FileIdentity::resolvedFolder (file);

    if (!folder.has_value())
        return file.getFullPathName().toStdString();

    return *folder + (*folder == "/" ? "" : "/") + file.getFileName().toStdString();
}
} // namespace

std::optional<std::string> FileIdentity::resolvedFolder (const juce::File& file)
{
    char folder[PATH_MAX];

    if (realpath (file.getParentDirectory().getFullPathName().toRawUTF8(), folder) == nullptr)
        return {};

    return std::string (folder);
}

FileIdentity FileIdentity::of (const struct stat& status)
{
    FileIdentity identity;
    identity.exists = true;
    identity.isRegular = S_ISREG (status.st_mode);
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    return identity;
}

FileIdentity FileIdentity::ofPath (const juce::File& file)
{
    struct stat status;

    if (stat (file.getFullPathName().toRawUTF8(), &status) == 0)
        return of (status);

    FileIdentity identity;
    identity.path = resolvedFolderPath (file);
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

    return !path.empty() && path == other.path;
}
