#pragma once

#include <cstddef>

/** Counts the calling thread's calls of malloc, calloc and realloc while a scope is alive.

    JUCE's containers and audio buffers allocate with malloc rather than operator new, so this
    complements ScopedAllocationCounter. The test program replaces the three functions (forwarding to
    the C library's own); sanitizer builds keep their runtime's versions, and there the count stays
    0 (see isAvailable).
*/
class ScopedHeapCallCounter
{
public:
    ScopedHeapCallCounter();

    /** The number of calls made on this thread since construction. */
    std::size_t getCount() const;

    /** True when the C library's allocation functions are being counted in this build. */
    static bool isAvailable();

private:
    std::size_t startCount;
};
