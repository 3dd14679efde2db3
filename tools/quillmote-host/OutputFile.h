#pragma once

#include "FileIdentity.h"
#include "OutsideBytes.h"
#include "ResolvedPath.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

/** A file that a command writes, which either gets its whole new content or stays as it was.

    An ordinary file (or none yet) is written as a temporary file beside it, which replaces it
    only on commit(); without a commit the temporary file is removed and the target is untouched.
    Anything else that exists at the path (a device, a FIFO) is written into as it is, never
    replaced. A name of one of the process's open descriptors (/dev/stdout, /dev/stderr, /dev/fd/N,
    /proc/self/fd/N, or a link to one) is written through that descriptor as it stands, from where it
    is, whatever it leads to: appending and a shell's grouped output keep what is there. Any other
    symbolic link is followed: the file it leads to is written or replaced, the link stays. Names
    are resolved as the kernel resolves them (see ResolvedPath): too many links, or a loop, is
    refused as the kernel refuses it, and so is a name that ends in "/", "." or "..". The
    temporary file's name is hidden, made from the target's bytes (cut short when a long name
    leaves no room) and removed when a signal ends the process (see SignalCleanup).
    Every write is checked and the first failure is kept; commit() then fails. Writes go to the
    system in pieces of bounded size, whatever the size of the data given at once. */
class OutputFile : public juce::OutputStream
{
public:
    /** The most bytes handed to the system in one write call. */
    static constexpr size_t maximumWriteSize = 1 << 20;

    /** Where the output named by a path goes, found without opening or creating anything. */
    struct Destination
    {
        ResolvedPath path;     ///< the name written, after links
        int descriptor = -1;   ///< the process's open descriptor that the name leads through, or -1
        bool replaced = true;  ///< true when a temporary file takes the bytes and then replaces the file
        FileIdentity identity; ///< what the bytes reach
        int error = 0; ///< why nothing can be written there (ELOOP, EISDIR for a folder's name...), or 0
    };

    /** Where the output named by the path (its bytes as given) would go. */
    static Destination locate (const std::string& name);

    /** Opens the target for writing (creating its folder when missing); nullptr with the reason
        in error when it cannot be written, e.g. because it is a folder. */
    static std::unique_ptr<OutputFile> open (const std::string& name, juce::String& error);

    /** Removes the temporary file when the output was not committed. */
    ~OutputFile() override;

    /** Writes all the bytes; false (and the failure kept) when any of them could not be written. */
    bool write (const void* data, size_t numBytes) override;

    /** The number of bytes written so far. */
    juce::int64 getPosition() override { return position; }

    /** Only the position that writing has reached is accepted: the output is written in order. */
    bool setPosition (juce::int64 newPosition) override { return newPosition == position; }

    /** Writes go to the system directly; nothing is buffered here. */
    void flush() override {}

    /** Finishes the file: its content reaches the disk and an ordinary file replaces the target.
        False with the reason in error when anything written or this last step failed. */
    bool commit (juce::String& error);

    /** Commits every output or none: each is finished (its content on the disk) first, and the
        ordinary files replace their targets only once all are complete, with the signal cleanup
        held back meanwhile. A file that replaces its target trades places with it, so that when a
        later one cannot replace its own, those already in place go back to what they held (on a
        file system that cannot trade places, the target is replaced outright). False with the
        first failure in error. */
    static bool commitAll (const std::vector<OutputFile*>& outputs, juce::String& error);

    /** Why a write failed; empty while every write succeeded. */
    const juce::String& getFailure() const noexcept { return failure; }

    /** The file that is written, after following links, as text to show. */
    juce::String getTargetName() const { return OutsideBytes::toText (target); }

private:
    OutputFile (const std::string& target, int descriptor, const std::string& temporary, int signalSlot);

    bool fail (const juce::String& reason);
    bool finish (juce::String& error);
    bool replaceTarget (juce::String& error);
    void restoreTarget();
    void removeReplacedContent();

    std::string target;    ///< the path written, raw bytes
    std::string temporary; ///< the temporary file's path as raw bytes; empty when there is none
    int descriptor = -1;
    int signalSlot = -1;
    juce::int64 position = 0;
    juce::String failure;
    bool finished = false, committed = false;
    bool traded = false;  ///< the target's old content is at the temporary file's name
    bool created = false; ///< the target did not exist before
};
