#include "processor/BoundedFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** A file descriptor that closes itself. */
class OpenFile
{
public:
    /** Opens path for reading without blocking: a FIFO without a writer does not hold the caller. */
    explicit OpenFile (const char* path)
        : descriptor (::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
    {
    }

    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    OpenFile (const OpenFile&) = delete;
    OpenFile& operator= (const OpenFile&) = delete;

    /** True when the path was opened and names a regular file (after following links). */
    bool isRegularFile() const
    {
        struct stat status;
        return descriptor >= 0 && ::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode);
    }

    /** Reads up to numBytes into destination; the number of bytes read, 0 at the end, -1 on error. */
    ssize_t readSome (void* destination, size_t numBytes) const
    {
        for (;;)
        {
            const auto numRead = ::read (descriptor, destination, numBytes);

            if (numRead >= 0 || errno != EINTR)
                return numRead;
        }
    }

private:
    int descriptor;
};

constexpr size_t chunkSize = 16384;
} // namespace

bool BoundedFileReader::read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const OpenFile input (file.getFullPathName().toRawUTF8());

    if (!input.isRegularFile())
        return false;

    // One byte more than allowed tells a file that is too large from one that just fits.
    const auto limit = maxBytes + 1;
    size_t numBytes = 0;

    while (numBytes < limit)
    {
        const auto wanted = juce::jmin (chunkSize, limit - numBytes);
        data.setSize (numBytes + wanted);
        const auto numRead = input.readSome (static_cast<char*> (data.getData()) + numBytes, wanted);

        if (numRead < 0)
        {
            data.reset();
            return false;
        }

        if (numRead == 0)
            break;

        numBytes += static_cast<size_t> (numRead);
    }

    data.setSize (numBytes);

    if (numBytes > maxBytes)
    {
        data.reset();
        return false;
    }

    return true;
}
