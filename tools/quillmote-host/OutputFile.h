#pragma once

#include <juce_core/juce_core.h>

/** A file that a command writes, which either gets its whole new content or stays as it was.

    An ordinary file (or none yet) is written as a temporary file beside it, which replaces it
    only on commit(); without a commit the temporary file is removed and the target is untouched.
    Anything else that exists at the path (a device, a FIFO) is written into as it is, never
    replaced. A symbolic link is followed: the file it leads to is written or replaced, the link
    stays; a link to a pipe without a path of its own (/dev/stdout on a pipe) is written through.
    Every write is checked and the first failure is kept; commit() then fails. Writes go to the
    system in pieces of bounded size, whatever the size of the data given at once. */
class OutputFile : public juce::OutputStream
{
public:
    /** The most bytes handed to the system in one write call. */
    static constexpr size_t maximumWriteSize = 1 << 20;

    /** Opens the target for writing (creating its folder when missing); nullptr with the reason
        in error when it cannot be written, e.g. because it is a folder. */
    static std::unique_ptr<OutputFile> open (const juce::File& target, juce::String& error);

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

    /** Why a write failed; empty while every write succeeded. */
    const juce::String& getFailure() const noexcept { return failure; }

    /** The file that is written, after following links. */
    const juce::File& getTarget() const noexcept { return target; }

private:
    OutputFile (const juce::File& target, int descriptor, const juce::File& temporary);

    bool fail (const juce::String& reason);

    juce::File target, temporary;
    int descriptor = -1;
    juce::int64 position = 0;
    juce::String failure;
    bool committed = false;
};
