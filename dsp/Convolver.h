#pragma once

#include "dsp/DoubleConvolver.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace TessaroDSP
{
class ConvolverBackgroundThread;

/** The two-stage convolver whose rest of the tail runs on its own worker thread.

    At the end of every tail block the audio thread waits for the job it handed over one tail block
    earlier (normally long finished), takes its output and hands the new block over. While a job is
    in flight only the worker touches the rest-of-tail stage, backgroundInput and tailOutput; the
    event orders memory between the two threads in both directions.
*/
class Convolver : public DoubleConvolver
{
public:
    /** Creates an empty, not-ready convolver and starts its worker, which sleeps until a job comes. */
    Convolver();

    /** Stops the worker, waiting for a job under way to finish, then frees everything. */
    ~Convolver() override;

    /** Waits without a time limit until the job handed over last has ended. */
    void waitForBackgroundProcessing() override;

protected:
    /** Hands the job in backgroundInput over to the worker. */
    void startBackgroundProcessing() override;

private:
    friend class ConvolverBackgroundThread;

    /** The worker; created in the constructor and deleted first in the destructor. */
    std::unique_ptr<ConvolverBackgroundThread> backgroundThread;

    /** Manual-reset event, signalled while no background job is in flight. */
    juce::WaitableEvent backgroundEvent{ true };

    JUCE_DECLARE_NON_COPYABLE (Convolver)
};

} // namespace TessaroDSP
