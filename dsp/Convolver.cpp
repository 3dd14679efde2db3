#include "dsp/Convolver.h"

#include "dsp/ConvolverBackgroundThread.h"

namespace TessaroDSP
{
Convolver::Convolver()
{
    // The event exists before the worker that signals it; signalled, so that the first wait passes.
    backgroundThread = std::make_unique<ConvolverBackgroundThread> (this);
    backgroundEvent.signal();
}

Convolver::~Convolver()
{
    backgroundThread.reset();
}

void Convolver::startBackgroundProcessing()
{
    // Before the notify, so that the job already runs at the scheduling that suits the caller.
    backgroundThread->followCallerScheduling();
    backgroundEvent.reset();
    backgroundThread->notify();
}

void Convolver::waitForBackgroundProcessing()
{
    backgroundEvent.wait (-1);
}

} // namespace TessaroDSP
