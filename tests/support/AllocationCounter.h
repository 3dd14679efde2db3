#pragma once

#include <atomic>
#include <cstddef>

/** Counts heap allocations made by the calling thread while a scope is alive.

    The test program replaces the global operator new; each ScopedAllocationCounter counts the
    allocations of its own thread only, so background threads do not disturb the count.
*/
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    /** The number of allocations made on this thread since construction. */
    std::size_t getCount() const;

private:
    std::size_t startCount;
};
