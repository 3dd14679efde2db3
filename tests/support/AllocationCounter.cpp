/*
 * Replaces the global operator new and delete, so that each allocation through new adds one to a
 * counter kept per thread, whether plain or aligned, scalar or array. ScopedAllocationCounter
 * notes that counter when built, and getCount returns how far it has moved since. Frees are not
 * counted, so the count is of allocations made, not of memory still held.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocationsOnThisThread = 0;

void* allocate (std::size_t size)
{
    ++allocationsOnThisThread;

    // A zero-byte request still takes one byte, so that each new returns a distinct non-null
    // pointer, as operator new must.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationsOnThisThread;
    void* p = nullptr;

    // Memory from posix_memalign is released with free, which is why every operator delete below,
    // aligned or not, calls std::free.
    if (posix_memalign (&p, static_cast<std::size_t> (alignment), size == 0 ? 1 : size) == 0)
        return p;

    throw std::bad_alloc();
}
} // namespace

ScopedAllocationCounter::ScopedAllocationCounter()
    : startCount (allocationsOnThisThread)
{
}

ScopedAllocationCounter::~ScopedAllocationCounter() = default;

std::size_t ScopedAllocationCounter::getCount() const
{
    // The thread's counter only grows, so read on the thread that built this object the difference
    // cannot wrap.
    return allocationsOnThisThread - startCount;
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void* operator new[] (std::size_t size, std::align_val_t alignment)
{
    return allocateAligned (size, alignment);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
