#pragma once

/** Removes the temporary files of unfinished outputs when SIGINT, SIGTERM, SIGHUP or SIGPIPE (a
    message written to a reader that has gone, such as head) ends the process, then lets the signal
    end it as it would have (its default action, the same exit status).

    The handlers are installed with the first file watched, for each of those signals whose action is
    still the default one: a signal the process ignores stays ignored (a command started with nohup,
    or in the background by a shell), and one with a handler of its own keeps it. The paths are kept
    in slots allocated once, which the handler reads without allocating or locking. */
class SignalCleanup
{
public:
    /** The most files watched at once; more are not removed on a signal. */
    static constexpr int maximumFiles = 8;

    /** The longest path watched, in bytes; a longer one is not removed on a signal. */
    static constexpr int maximumPathBytes = 4096;

    /** Starts watching the file at the path (raw bytes); the slot to give to release(), or -1 when
        the path cannot be watched. */
    static int watch (const char* path);

    /** Stops watching a slot that watch() gave (nothing happens for -1); call it once the file has
        been renamed or removed. */
    static void release (int slot);
};
