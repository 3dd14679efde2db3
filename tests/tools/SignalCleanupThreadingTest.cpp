// The cleanup of temporary files on a signal, which another thread runs while the main thread
// creates, watches and releases files.
#include "SignalCleanup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
bool exists (const std::string& path)
{
    struct stat status;
    return lstat (path.c_str(), &status) == 0;
}

TEST (SignalCleanupThreadingTest, ACleanupWhileAFileIsCreatedWaitsForItsWatchAndRemovesIt)
{
    char folder[] = "/tmp/quillmote-cleanup-XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    auto path = std::string (folder) + "/.out.XXXXXX";

    std::mutex lock;
    std::condition_variable changed;
    bool cleanerStarted = false, cleanerFinished = false;
    std::thread cleaner;
    int slot = -1;

    const auto descriptor = SignalCleanup::createWatched (
        path,
        [&] (char* pattern)
        {
            const auto created = mkostemp (pattern, O_CLOEXEC);

            // The cleanup comes now, while the file exists and before it is watched: it must wait.
            cleaner = std::thread (
                [&]
                {
                    {
                        const std::lock_guard<std::mutex> guard (lock);
                        cleanerStarted = true;
                    }
                    changed.notify_all();
                    SignalCleanup::removeWatchedFiles();
                    const std::lock_guard<std::mutex> guard (lock);
                    cleanerFinished = true;
                    changed.notify_all();
                });

            std::unique_lock<std::mutex> guard (lock);
            changed.wait (guard, [&] { return cleanerStarted; });

            // A cleanup that does not wait finishes in this time and leaves the file behind; one
            // that waits never finishes here, however long this is.
            EXPECT_FALSE (
                changed.wait_for (guard, std::chrono::milliseconds (200), [&] { return cleanerFinished; }));
            return created;
        },
        slot);

    cleaner.join();
    ASSERT_GE (descriptor, 0);
    EXPECT_FALSE (exists (path)) << path;

    close (descriptor);
    SignalCleanup::release (slot);
    rmdir (folder);
}

TEST (SignalCleanupThreadingTest, ACleanupRemovesWhatIsWatchedAndNothingReleased)
{
    char folder[] = "/tmp/quillmote-cleanup-XXXXXX";
    ASSERT_NE (mkdtemp (folder), nullptr);
    const auto create = [] (char* pattern) { return mkostemp (pattern, O_CLOEXEC); };

    auto watched = std::string (folder) + "/.watched.XXXXXX";
    auto released = std::string (folder) + "/.released.XXXXXX";
    int watchedSlot = -1, releasedSlot = -1;
    const auto watchedDescriptor = SignalCleanup::createWatched (watched, create, watchedSlot);
    const auto releasedDescriptor = SignalCleanup::createWatched (released, create, releasedSlot);
    ASSERT_GE (watchedDescriptor, 0);
    ASSERT_GE (releasedDescriptor, 0);
    SignalCleanup::release (releasedSlot);

    std::thread (SignalCleanup::removeWatchedFiles).join();

    EXPECT_FALSE (exists (watched));
    EXPECT_TRUE (exists (released));
    close (watchedDescriptor);
    close (releasedDescriptor);
    SignalCleanup::release (watchedSlot);
    unlink (released.c_str());
    rmdir (folder);
}
} // namespace
