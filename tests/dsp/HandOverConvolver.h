#pragma once

#include "dsp/Convolver.h"

#include <functional>
#include <memory>
#include <thread>

/** A convolver whose hand-over to its worker a test can make directly, without streaming. */
class HandOverConvolver : public TessaroDSP::Convolver
{
public:
    using TessaroDSP::Convolver::startBackgroundProcessing;
};

/** Runs work on a thread of its own; false if it has not returned after a minute (a guard against a
    hang, not a timing check). A thread that is still blocked is left behind. */
inline bool returnsWithinAMinute (std::function<void()> work)
{
    const auto done = std::make_shared<juce::WaitableEvent>();
    std::thread thread (
        [work, done]
        {
            work();
            done->signal();
        });

    if (!done->wait (60000))
    {
        thread.detach();
        return false;
    }

    thread.join();
    return true;
}
