#pragma once

#include <functional>
#include <mutex>
#include <string>

/** Removes the temporary files of unfinished outputs when SIGINT, SIGTERM, SIGHUP or SIGPIPE (a
    message written to a reader that has gone, such as head) ends the process, then lets the signal
    end it as it would have (its default action, the same exit status).

    start() blocks those signals, in the main thread before any other thread exists, so that every
    thread inherits the block: the plug-in's threads (its message thread, its workers, JUCE's timer
    thread) never take them. One thread of this class waits for them instead; it removes the watched
    files under the same lock that the main thread holds while it creates a file and watches it,
    releases one, or renames finished outputs into place. A signal therefore finds every temporary
    file that exists watched, never a path half written, and never outputs half renamed. A signal
    that the process ignores when it starts stays ignored (a command started with nohup, or in the
    background by a shell).

    A write to a pipe whose reader has gone raises SIGPIPE in the writing thread, where it stays
    pending while the write fails; once the unfinished outputs are removed, endForPendingSignal()
    ends the process as that signal would have. */
class SignalCleanup
{
public:
    /** Blocks the signals in the calling thread and starts the thread that waits for them. Call it
        first thing in main, before anything starts a thread. */
    static void start();

    /** Creates a file through create (given the path's bytes, which it may change, as mkostemp does;
        it returns a descriptor or -1) and starts watching the path it leaves, in one step that a
        signal cannot come between. The descriptor, or -1; the slot for release() in slot. */
    static int createWatched (std::string& path, const std::function<int (char* path)>& create, int& slot);

    /** Stops watching a slot that createWatched() gave (nothing happens for -1); call it once the
        file has been renamed or removed. */
    static void release (int slot);

    /** Holds back the cleanup while it exists: what is done meanwhile (renaming outputs into place)
        is done whole before a signal ends the process. */
    static std::unique_lock<std::mutex> holdBack();

    /** Removes every watched file. The thread that takes the signals calls it; it waits for any
        step that holds the cleanup back. */
    static void removeWatchedFiles();

    /** Ends the process as a cleanup signal that is pending for the calling thread would (one that a
        failed write raised); returns when none is pending. */
    static void endForPendingSignal();
};
