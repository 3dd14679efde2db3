#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

/** The reading end of a FIFO, opened without waiting for a writer, so that a writer opens it at
    once and what it writes (up to the pipe's capacity of 64 KiB) waits in the pipe. */
class FifoReader
{
public:
    explicit FifoReader (const juce::File& fifo)
        : descriptor (::open (fifo.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK))
    {
    }

    ~FifoReader()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    /** Everything written so far. */
    juce::MemoryBlock readAvailable()
    {
        juce::MemoryBlock received;
        char buffer[4096];

        for (ssize_t count; (count = ::read (descriptor, buffer, sizeof (buffer))) > 0;)
            received.append (buffer, (size_t) count);

        return received;
    }

private:
    int descriptor;
};
