#include "OutputFile.h"
#include "SignalCleanup.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr int maximumLinksFollowed = 40; // as the kernel's own limit for a path
constexpr const char* temporarySuffix = ".XXXXXX";

juce::String systemError (int error = errno)
{
    return juce::String (std::strerror (error));
}

/** True when something (a link included) stands at the path itself. */
bool namesAnything (const ResolvedPath& path)
{
    struct stat status;
    return lstat (path.getPath().c_str(), &status) == 0;
}

/** True when the path, after every link, leads to something that exists. */
bool leadsAnywhere (const ResolvedPath& path)
{
    struct stat status;
    return stat (path.getPath().c_str(), &status) == 0;
}

/** The part of the path before its last "/" ("/" for a name in the root). */
std::string folderPart (const std::string& path)
{
    const auto lastSlash = path.rfind ('/');
    return lastSlash == 0 ? std::string ("/") : path.substr (0, lastSlash);
}

/** Makes the folder and any missing folders above it, each through the kernel from the name as
    given; 0, or the error number. */
int createFolders (const std::string& folder)
{
    if (mkdir (folder.c_str(), 0777) == 0 || errno == EEXIST)
        return 0;

    if (errno != ENOENT || folder.find ('/') == std::string::npos)
        return errno;

    if (const auto error = createFolders (folderPart (folder)); error != 0)
        return error;

    return mkdir (folder.c_str(), 0777) == 0 || errno == EEXIST ? 0 : errno;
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

OutputFile::Destination OutputFile::locate (const std::string& name)
{
    Destination destination;
    auto& path = destination.path;
    path = ResolvedPath::resolve (name);

    // The chain of links is followed to its end, or to a descriptor of this process, or to a link
    // that leads to something without a path of its own (such as another process's pipe): only that
    // link reaches it. The kernel's own verdict on the whole name comes first: too many links.
    struct stat status;

    if (stat (path.getGiven().c_str(), &status) != 0 && errno == ELOOP)
        destination.error = ELOOP;

    for (int followed = 0; destination.error == 0; ++followed)
    {
        if (!path.endsInAName())
            destination.error = EISDIR;
        else if (!path.hasFolder() && path.getFolderError() != ENOENT)
            destination.error = path.getFolderError();

        if (destination.error != 0)
            break;

        if (const auto descriptor = path.getDescriptor(); descriptor >= 0)
        {
            destination.descriptor = descriptor;
            destination.replaced = false;
            destination.identity = FileIdentity::ofDescriptor (descriptor);
            return destination;
        }

        std::string target;

        if (!path.readLink (target))
            break;

        if (followed == maximumLinksFollowed)
        {
            destination.error = ELOOP;
            break;
        }

        auto next = path.throughLink (target);

        if (!namesAnything (next) && leadsAnywhere (path))
            break;

        path = next;
    }

    destination.identity = FileIdentity::ofPath (path);
    destination.replaced = destination.identity.isOrdinaryFile();
    return destination;
}

std::unique_ptr<OutputFile> OutputFile::open (const std::string& name, juce::String& error)
{
    auto destination = locate (name);
    auto folderError = destination.path.getFolderError();

    // A missing folder is made from the name as given, each step resolved by the kernel.
    if (destination.error == 0 && folderError == ENOENT)
    {
        folderError = createFolders (folderPart (destination.path.getGiven()));

        if (folderError == 0)
            destination = locate (destination.path.getGiven());
    }

    const auto& path = destination.path;
    const auto target = path.getPath();
    const auto failure = "cannot write " + path.getText() + ": ";

    if (destination.error == EISDIR)
    {
        error = failure + "it names a folder";
        return nullptr;
    }

    if (destination.error != 0 || folderError != 0 || !path.hasFolder())
    {
        error = failure + systemError (destination.error != 0 ? destination.error
                                       : folderError != 0     ? folderError
                                                              : path.getFolderError());
        return nullptr;
    }

    if (destination.descriptor >= 0)
    {
        // Written from where the descriptor stands, through a copy of it, so that its file is
        // neither truncated nor replaced and the descriptor stays open for the rest of the process.
        const auto flags = fcntl (destination.descriptor, F_GETFL);

        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY)
        {
            error = failure + "it is open for reading only";
            return nullptr;
        }

        const auto descriptor = flags >= 0 ? fcntl (destination.descriptor, F_DUPFD_CLOEXEC, 0) : -1;

        if (descriptor < 0)
        {
            error = failure + systemError();
            return nullptr;
        }

        return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, {}, -1));
    }

    struct stat existing;
    const auto exists = stat (target.c_str(), &existing) == 0;

    if (exists && !S_ISREG (existing.st_mode))
    {
        if (S_ISDIR (existing.st_mode))
        {
            error = failure + "it is a folder";
            return nullptr;
        }

        // A device or a FIFO takes the bytes as they come; it is never replaced.
        const auto descriptor = ::open (target.c_str(), O_WRONLY | O_CLOEXEC);

        if (descriptor < 0)
        {
            error = failure + systemError();
            return nullptr;
        }

        return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, {}, -1));
    }

    auto temporary = temporaryPattern (target);
    int slot = -1;
    const auto descriptor = SignalCleanup::createWatched (
        temporary, [] (char* pattern) { return mkostemp (pattern, O_CLOEXEC); }, slot);

    if (descriptor < 0)
    {
        error = failure + systemError();
        return nullptr;
    }

    fchmod (descriptor, exists ? (existing.st_mode & 07777) : newFilePermissions());
    return std::unique_ptr<OutputFile> (new OutputFile (target, descriptor, temporary, slot));
}

OutputFile::OutputFile (const std::string& targetToWrite, int openDescriptor,
                        const std::string& temporaryPath, int slot)
    : target (targetToWrite)
    , temporary (temporaryPath)
    , descriptor (openDescriptor)
    , signalSlot (slot)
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
        failure = "cannot write " + getTargetName() + ": " + reason;

    return false;
}

bool OutputFile::finish (juce::String& error)
{
    if (!finished)
    {
        // An ordinary file's content must be on the disk before it takes the target's place, so
        // that the target is never left holding a file whose blocks were never written.
        if (!temporary.empty() && failure.isEmpty() && fsync (descriptor) != 0)
            fail (systemError());

        if (::close (descriptor) != 0)
            fail (systemError());

        descriptor = -1;
        finished = true;
    }

    error = failure;
    return failure.isEmpty();
}

bool OutputFile::replaceTarget (juce::String& error)
{
    if (!temporary.empty())
    {
        // An ordinary file at the target trades places with the temporary file, whose name then
        // keeps the old content until every output is in place.
        struct stat existing;
        const auto exists = lstat (target.c_str(), &existing) == 0;
        created = !exists;
        traded = exists && S_ISREG (existing.st_mode) &&
                 renameat2 (AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;

        if (!traded && std::rename (temporary.c_str(), target.c_str()) != 0)
        {
            fail (systemError());
            error = failure;
            return false;
        }
    }

    committed = true;
    return true;
}

void OutputFile::restoreTarget()
{
    if (traded)
        renameat2 (AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE);
    else if (created)
        unlink (target.c_str());

    traded = created = committed = false;
}

void OutputFile::removeReplacedContent()
{
    if (traded)
        unlink (temporary.c_str());
}

bool OutputFile::commit (juce::String& error)
{
    return commitAll ({ this }, error);
}

bool OutputFile::commitAll (const std::vector<OutputFile*>& outputs, juce::String& error)
{
    for (auto* output : outputs)
        if (!output->finish (error))
            return false;

    const auto cleanupHeldBack = SignalCleanup::holdBack();

    for (size_t i = 0; i < outputs.size(); ++i)
    {
        if (!outputs[i]->replaceTarget (error))
        {
            while (i > 0)
                outputs[--i]->restoreTarget();

            return false;
        }
    }

    for (auto* output : outputs)
        output->removeReplacedContent();

    return true;
}
