#include "SignalCleanup.h"

#include <csignal>
#include <map>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace
{
constexpr int signalsHandled[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

sigset_t signalsTaken; ///< those of signalsHandled that start() blocked; written before any thread starts
std::mutex watchedLock;
int nextSlot = 0; ///< under watchedLock

/** The watched paths by slot, under watchedLock. Never destroyed: the thread that takes the signals
    may read it until the process has ended. */
std::map<int, std::string>& watchedFiles()
{
    static auto* files = new std::map<int, std::string>();
    return *files;
}

void removeWhileHeld()
{
    for (const auto& [slot, path] : watchedFiles())
        unlink (path.c_str());
}

/** Ends the process with the signal's default action, from a thread that holds the lock. */
[[noreturn]] void endAsSignalWould (int signalNumber)
{
    std::signal (signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset (&only);
    sigaddset (&only, signalNumber);
    pthread_sigmask (SIG_UNBLOCK, &only, nullptr);
    raise (signalNumber);
    _exit (128 + signalNumber); // not reached: the default action of every signal handled ends the process
}

void takeSignals()
{
    int signalNumber = 0;

    while (sigwait (&signalsTaken, &signalNumber) != 0)
        ;

    // Held until the process ends: no file is created, released or renamed after the cleanup.
    watchedLock.lock();
    removeWhileHeld();
    endAsSignalWould (signalNumber);
}
} // namespace

void SignalCleanup::start()
{
    sigemptyset (&signalsTaken);

    for (const auto signalNumber : signalsHandled)
    {
        struct sigaction current;

        if (sigaction (signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            sigaddset (&signalsTaken, signalNumber);
    }

    pthread_sigmask (SIG_BLOCK, &signalsTaken, nullptr);
    std::thread (takeSignals).detach();
}

int SignalCleanup::createWatched (std::string& path, const std::function<int (char* path)>& create, int& slot)
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    const auto descriptor = create (path.data());
    slot = -1;

    if (descriptor >= 0)
    {
        slot = nextSlot++;
        watchedFiles()[slot] = path;
    }

    return descriptor;
}

void SignalCleanup::release (int slot)
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    watchedFiles().erase (slot);
}

std::unique_lock<std::mutex> SignalCleanup::holdBack()
{
    return std::unique_lock<std::mutex> (watchedLock);
}

void SignalCleanup::removeWatchedFiles()
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    removeWhileHeld();
}

void SignalCleanup::endForPendingSignal()
{
    sigset_t pending;

    if (sigpending (&pending) != 0)
        return;

    for (const auto signalNumber : signalsHandled)
    {
        if (sigismember (&signalsTaken, signalNumber) == 1 && sigismember (&pending, signalNumber) == 1)
        {
            watchedLock.lock();
            removeWhileHeld();
            endAsSignalWould (signalNumber);
        }
    }
}
