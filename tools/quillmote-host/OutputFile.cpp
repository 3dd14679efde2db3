#include "OutputFile.h"
#include "SignalCleanup.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int maximumLinksFollowed = 40; // as the kernel's own limit for a path
constexpr const char* temporarySuffix = ".XXXXXX";

juce::String systemError()
{
    return juce::String (std::strerror (errno));
}

/** True when something (a link included) stands at the path itself. */
bool namesAnything (const juce::File& file)
{
    struct stat status;
    return lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

/** True when the path, after every link, leads to something that exists. */
bool leadsAnywhere (const juce::File& file)
{
    struct stat status;
    return stat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

/** The descriptor that the path names as an entry of this process's descriptor folder (/dev/fd,
    /proc/self/fd, /proc/ID/fd with the process's own ID, or one of its threads'), or -1. */
int descriptorNamed (const juce::File& file)
{
    const auto name = file.getFileName();

    if (name.isEmpty() || name.length() > 9 || !name.containsOnly ("0123456789"))
        return -1;

    const auto folder = FileIdentity::resolvedFolder (file);

    if (!folder.has_value())
        return -1;

    const auto& resolved = *folder;
    const auto process = "/proc/" + std::to_string (getpid());
    const auto isThreadFolder = resolved.rfind (process + "/task/", 0) == 0 && resolved.size() > 3 &&
                                resolved.compare (resolved.size() - 3, 3, "/fd") == 0;
    return resolved == process + "/fd" || isThreadFolder ? name.getIntValue() : -1;
}

/** The pattern for mkostemp of a hidden temporary file beside the target: "." and the target's name
    (its bytes as they are), cut short where needed for the folder's longest name, then a suffix. */
std::string temporaryPattern (const std::string& targetPath)
{
    const auto nameStart = targetPath.rfind ('/') + 1;
    const auto folder = targetPath.substr (0, nameStart);
    const auto longestName = pathconf (folder.c_str(), _PC_NAME_MAX);
    const auto room = (size_t) (longestName > 0 ? longestName : NAME_MAX) - 1 - std::strlen (temporarySuffix);
    return folder + "." + targetPath.substr (nameStart, room) + temporarySuffix;
}

/** The permissions a new file gets from the process's file-creation mask. */
mode_t newFilePermissions()
{
    const auto mask = umask (0);
    umask (mask);
    return 0666 & ~mask;
}
} // namespace

OutputFile::Destination OutputFile::locate (const juce::File& requested)
{
    auto file = requested;

    // The chain of links is followed to its end, or to a descriptor of this process, or to a link
    // that leads to something without a path of its own (such as another process's pipe): only that
    // link reaches it.
    for (int i = 0;; ++i)
    {
        if (const auto descriptor = descriptorNamed (file); descriptor >= 0)
            return { file, descriptor, false, FileIdentity::ofDescriptor (descriptor) };

        if (i == maximumLinksFollowed || !file.isSymbolicLink())
            break;

        const auto next = file.getParentDirectory().getChildFile (file.getNativeLinkedTarget());

        if (!namesAnything (next) && leadsAnywhere (file))
            break;

        file = next;
    }

    const auto identity = FileIdentity::ofPath (file);
    return { file, -1, identity.isOrdinaryFile(), identity };
}

std::unique_ptr<OutputFile> OutputFile::open (const juce::File& requested, juce::String& error)
{
    const auto destination = locate (requested);
    const auto& target = destination.file;
    const auto path = target.getFullPathName();

    if (destination.descriptor >= 0)
    {
        // Written from where the descriptor stands, through a copy of it, so that its file is
        // neither truncated nor replaced and the descriptor stays open for the rest of the process.
        const auto flags = fcntl (destination.descriptor, F_GETFL);

        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY)
        {
            error = "cannot write " + path + ": it is open for reading only";
            return nullptr;
        }

        const auto descriptor = flags >= 0 ? fcntl (destination.descriptor, F_DUPFD_CLOEXEC, 0) : -1;

        if (descriptor < 0)
        {
            error = "cannot write " + path + ": " + systemError();
            return nullptr;
        }

        return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, {}));
    }

    struct stat existing;
    const auto exists = stat (path.toRawUTF8(), &existing) == 0;

    if (exists && !S_ISREG (existing.st_mode))
    {
        if (S_ISDIR (existing.st_mode))
        {
            error = "cannot write " + path + ": it is a folder";
            return nullptr;
        }

        // A device or a FIFO takes the bytes as they come; it is never replaced.
        const auto descriptor = ::open (path.toRawUTF8(), O_WRONLY | O_CLOEXEC);

        if (descriptor < 0)
        {
            error = "cannot write " + path + ": " + systemError();
            return nullptr;
        }

        return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, {}));
    }

    target.getParentDirectory().createDirectory();
    auto temporary = temporaryPattern (path.toStdString());
    const auto descriptor = mkostemp (temporary.data(), O_CLOEXEC);

    if (descriptor < 0)
    {
        error = "cannot write " + path + ": " + systemError();
        return nullptr;
    }

    fchmod (descriptor, exists ? (existing.st_mode & 07777) : newFilePermissions());
    return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, temporary));
}

OutputFile::OutputFile (const juce::File& targetToWrite, int openDescriptor, const std::string& temporaryPath)
    : target (targetToWrite)
    , temporary (temporaryPath)
    , descriptor (openDescriptor)
    , signalSlot (temporaryPath.empty() ? -1 : SignalCleanup::watch (temporaryPath.c_str()))
{
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (!committed && !temporary.empty())
        unlink (temporary.c_str());

    SignalCleanup::release (signalSlot);
}

bool OutputFile::write (const void* data, size_t numBytes)
{
    if (failure.isNotEmpty())
        return false;

    const auto* bytes = static_cast<const char*> (data);

    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, std::min (numBytes, maximumWriteSize));

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return fail (written < 0 ? systemError() : juce::String ("nothing written"));

        bytes += written;
        numBytes -= (size_t) written;
        position += written;
    }

    return true;
}

bool OutputFile::fail (const juce::String& reason)
{
    if (failure.isEmpty())
        failure = "cannot write " + target.getFullPathName() + ": " + reason;

    return false;
}

bool OutputFile::commit (juce::String& error)
{
    // An ordinary file's content must be on the disk before it takes the target's place, so that
    // the target is never left holding a file whose blocks were never written.
    if (!temporary.empty() && failure.isEmpty() && fsync (descriptor) != 0)
        fail (systemError());

    if (::close (descriptor) != 0)
        fail (systemError());

    descriptor = -1;

    if (!temporary.empty() && failure.isEmpty() &&
        std::rename (temporary.c_str(), target.getFullPathName().toRawUTF8()) != 0)
        fail (systemError());

    if (failure.isNotEmpty())
    {
        error = failure;
        return false;
    }

    committed = true;
    return true;
}
