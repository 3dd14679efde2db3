#pragma once

#include <juce_core/juce_core.h>

/** Reads a small file from outside (a preset) without trusting what the file system says about it.

    Symbolic links are followed, but only a regular file is read: a FIFO, a device or a socket is
    refused without waiting for it (opening never blocks). At most maxBytes + 1 bytes are read,
    whatever size the file reports, so a file that is or grows larger than maxBytes is refused
    without being read further.
*/
struct BoundedFileReader
{
    /** Replaces data with the file's content; false (data then empty) when the file cannot be
        opened, is not a regular file, cannot be read or holds more than maxBytes bytes. */
    static bool read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& data);
};
