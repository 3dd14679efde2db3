/*
 * Counts the calling thread's pthread_mutex_lock and pthread_mutex_trylock calls. On glibc x86-64
 * builds without a sanitizer, the test program defines both functions; each one bumps a
 * thread-local counter and then forwards to the C library's own export. ScopedLockCallCounter
 * takes a snapshot of that counter when it is built, and getCount returns the growth since then,
 * so it must be read on the thread that built it.
 */
#include "LockCallCounter.h"

#include <pthread.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUILLMOTE_SANITIZED_LOCKS 1
#endif
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLMOTE_SANITIZED_LOCKS 1
#endif

namespace
{
thread_local std::size_t lockCallsOnThisThread = 0;
} // namespace

#if !defined(QUILLMOTE_SANITIZED_LOCKS) && defined(__GLIBC__) && defined(__x86_64__)
extern "C"
{
    // The C library's own functions, under the versioned names that it exports beside the public ones.
    int quillmoteLibcMutexLock (pthread_mutex_t* mutex);
    int quillmoteLibcMutexTrylock (pthread_mutex_t* mutex);
    // .symver binds each local name to the library's versioned symbol, so forwarding reaches the C
    // library and not the replacements below.
    __asm__(".symver quillmoteLibcMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
    __asm__(".symver quillmoteLibcMutexTrylock, __pthread_mutex_trylock@GLIBC_2.2.5");

    int pthread_mutex_lock (pthread_mutex_t* mutex) noexcept
    {
        ++lockCallsOnThisThread;
        return quillmoteLibcMutexLock (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex) noexcept
    {
        ++lockCallsOnThisThread;
        return quillmoteLibcMutexTrylock (mutex);
    }
}

bool ScopedLockCallCounter::isAvailable()
{
    return true;
}
#else
bool ScopedLockCallCounter::isAvailable()
{
    return false;
}
#endif

ScopedLockCallCounter::ScopedLockCallCounter()
    : startCount (lockCallsOnThisThread)
{
}

std::size_t ScopedLockCallCounter::getCount() const
{
    return lockCallsOnThisThread - startCount;
}
