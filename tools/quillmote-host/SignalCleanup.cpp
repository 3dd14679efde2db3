#include "SignalCleanup.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
enum SlotState : int
{
    unused,
    filling,
    watched
};

struct Slot
{
    std::atomic<int> state{ unused };
    char path[SignalCleanup::maximumPathBytes];
};

Slot slots[SignalCleanup::maximumFiles];

static_assert (std::atomic<int>::is_always_lock_free, "the signal handler reads the slots' states");

constexpr int signalsHandled[] = { SIGINT, SIGTERM, SIGHUP, SIGPIPE };

void removeWatchedFilesAndEnd (int signalNumber)
{
    for (auto& slot : slots)
        if (slot.state.load (std::memory_order_acquire) == watched)
            unlink (slot.path);

    // The signal is blocked while its handler runs: raised again, it ends the process with the
    // default action as soon as the handler returns.
    std::signal (signalNumber, SIG_DFL);
    raise (signalNumber);
}

void installHandlers()
{
    for (const auto signalNumber : signalsHandled)
    {
        struct sigaction current;

        if (sigaction (signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;

        struct sigaction action = {};
        action.sa_handler = removeWatchedFilesAndEnd;
        sigfillset (&action.sa_mask);
        sigaction (signalNumber, &action, nullptr);
    }
}
} // namespace

int SignalCleanup::watch (const char* path)
{
    static std::once_flag installed;
    std::call_once (installed, installHandlers);

    const auto length = std::strlen (path);

    if (length >= (size_t) maximumPathBytes)
        return -1;

    for (int i = 0; i < maximumFiles; ++i)
    {
        auto expected = (int) unused;

        if (slots[i].state.compare_exchange_strong (expected, filling, std::memory_order_acquire))
        {
            std::memcpy (slots[i].path, path, length + 1);
            slots[i].state.store (watched, std::memory_order_release);
            return i;
        }
    }

    return -1;
}

void SignalCleanup::release (int slot)
{
    if (slot >= 0)
        slots[slot].state.store (unused, std::memory_order_release);
}
