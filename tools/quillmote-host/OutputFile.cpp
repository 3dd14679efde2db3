#include "OutputFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int maximumLinksFollowed = 40; // as the kernel's own limit for a path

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

/** The file at the end of the chain of links that starts at file (file itself when it is none).
    The chain ends early at a link that leads to something without a path of its own, such as the
    pipe behind /dev/stdout or /proc/self/fd/N: only that link reaches it. */
juce::File followLinks (juce::File file)
{
    for (int i = 0; i < maximumLinksFollowed && file.isSymbolicLink(); ++i)
    {
        const auto next = file.getParentDirectory().getChildFile (file.getNativeLinkedTarget());

        if (!namesAnything (next) && leadsAnywhere (file))
            break;

        file = next;
    }

    return file;
}

/** The permissions a new file gets from the process's file-creation mask. */
mode_t newFilePermissions()
{
    const auto mask = umask (0);
    umask (mask);
    return 0666 & ~mask;
}
} // namespace

std::unique_ptr<OutputFile> OutputFile::open (const juce::File& requested, juce::String& error)
{
    const auto target = followLinks (requested);
    const auto path = target.getFullPathName();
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
    auto pattern = target.getParentDirectory()
                       .getChildFile ("." + target.getFileName() + ".XXXXXX")
                       .getFullPathName()
                       .toStdString();
    const auto descriptor = mkostemp (pattern.data(), O_CLOEXEC);

    if (descriptor < 0)
    {
        error = "cannot write " + path + ": " + systemError();
        return nullptr;
    }

    fchmod (descriptor, exists ? (existing.st_mode & 07777) : newFilePermissions());
    return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, juce::File (pattern)));
}

OutputFile::OutputFile (const juce::File& targetToWrite, int openDescriptor, const juce::File& temporaryFile)
    : target (targetToWrite)
    , temporary (temporaryFile)
    , descriptor (openDescriptor)
{
}

OutputFile::~OutputFile()
{
    if (descriptor >= 0)
        ::close (descriptor);

    if (!committed && temporary != juce::File())
        temporary.deleteFile();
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
    if (temporary != juce::File() && failure.isEmpty() && fsync (descriptor) != 0)
        fail (systemError());

    if (::close (descriptor) != 0)
        fail (systemError());

    descriptor = -1;

    if (temporary != juce::File() && failure.isEmpty() &&
        std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        fail (systemError());

    if (failure.isNotEmpty())
    {
        error = failure;
        return false;
    }

    committed = true;
    return true;
}
