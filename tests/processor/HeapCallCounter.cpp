/*
 * Counts malloc, calloc and realloc calls per thread. It defines the three C functions in the test
 * program, and each one increments a thread_local counter and then forwards to glibc's __libc_
 * variant. ScopedHeapCallCounter takes the counter's value on construction and reports the
 * difference, so each counter sees only calls made on its own thread since it began. Under ASan or
 * TSan, or without glibc, no replacement is compiled and isAvailable returns false.
 */
#include "HeapCallCounter.h"

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// Clang reports the sanitizers through __has_feature; GCC defines the macros tested below.
#define QUILLMOTE_SANITIZED_HEAP 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLMOTE_SANITIZED_HEAP 1
#endif

namespace
{
// Being thread_local, this counter ignores allocations made on other threads; every thread starts
// at zero.
thread_local std::size_t heapCallsOnThisThread = 0;
} // namespace

#if !defined(QUILLMOTE_SANITIZED_HEAP) && defined(__GLIBC__)
extern "C"
{
    void* __libc_malloc (std::size_t size);
    void* __libc_calloc (std::size_t count, std::size_t size);
    void* __libc_realloc (void* pointer, std::size_t size);

    void* malloc (std::size_t size) noexcept
    {
        ++heapCallsOnThisThread;
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        ++heapCallsOnThisThread;
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        ++heapCallsOnThisThread;
        return __libc_realloc (pointer, size);
    }
}

bool ScopedHeapCallCounter::isAvailable()
{
    return true;
}
#else
bool ScopedHeapCallCounter::isAvailable()
{
    return false;
}
#endif

ScopedHeapCallCounter::ScopedHeapCallCounter()
    : startCount (heapCallsOnThisThread)
{
}

std::size_t ScopedHeapCallCounter::getCount() const
{
    // Unsigned subtraction of the value taken at construction.
    return heapCallsOnThisThread - startCount;
}
