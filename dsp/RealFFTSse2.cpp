// The SSE2 kernel of RealFFT: runs on every x86-64 processor.

#include "dsp/RealFFTPipeline.h"

namespace TessaroDSP
{
const RealFFTKernel sse2RealFFTKernel{ forwardTransform<Sse2Lanes>, inverseTransform<Sse2Lanes> };
} // namespace TessaroDSP
