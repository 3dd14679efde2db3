#pragma once

#include <cstddef>

/** Counts the calling thread's calls of pthread_mutex_lock and pthread_mutex_trylock while a scope
    is alive: every juce::CriticalSection and std::mutex goes through them.

    The test program replaces the two functions (forwarding to the C library's own); sanitizer builds
    keep their runtime's versions, and there the count stays 0 (see isAvailable).
*/
class ScopedLockCallCounter
{
public:
    ScopedLockCallCounter();

    /** The number of calls made on this thread since construction. */
    std::size_t getCount() const;

    /** True when the C library's mutex functions are being counted in this build. */
    static bool isAvailable();

private:
    std::size_t startCount;
};
