// The AVX kernel of RealFFT. This file alone is compiled for AVX (and without FMA, so no multiply and
// add are ever fused): it must define nothing with external linkage but the kernel, and use no
// inline function of another header, since such a copy compiled for AVX could stand in for the one
// that runs on every processor.

#include "dsp/RealFFTAvxLanes.h"

namespace TessaroDSP
{
const RealFFTKernel avxRealFFTKernel{ forwardTransform<AvxLanes>, inverseTransform<AvxLanes> };

} // namespace TessaroDSP
