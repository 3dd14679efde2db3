#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The numeric steps that turn the Freeze recording into the response the convolvers load: the
    crop by "Freeze Size", the resampling from the recording's 44,100 Hz to the host's rate (at a
    level that does not depend on the rate), the exponential fade-out by "Freeze Fade Out" and the
    convolvers' head block size.

    Each step works on plain float arrays with single- and double-precision arithmetic exactly as
    stated on each function, so a response is rebuilt bit for bit the same way every time.
*/
class FreezeImpulseShaper
{
public:
    /** The rate the recording is treated as having, whatever its header says. */
    static constexpr double recordingSampleRate = 44100.0;

    /** The convolvers' tail block size. */
    static constexpr int tailBlockSize = 1024;

    /** Frames kept of a recording of recordingLength frames: recordingLength x sizeFraction in single
        precision, truncated; at least 2. */
    static int cropLength (int recordingLength, float sizeFraction) noexcept;

    /** The resampling speed 44,100 / sampleRate; 1 while the rate is below 1 Hz (not yet known). */
    static double speedRatio (double sampleRate) noexcept;

    /** Frames of the resampled response: ceil (cropLength / ratio), computed in double. */
    static int resampledLength (int cropLength, double ratio) noexcept;

    /** Resamples the crop into numOut frames at the given speed ratio, starting from a reset
        interpolator, and scales them by the ratio, so that the response convolves to the same
        level at every rate; a ratio of exactly 1 copies the crop unchanged. Frames the
        interpolator asks for beyond the crop read as zeros. */
    static void resample (juce::LagrangeInterpolator& interpolator, double ratio, const float* crop,
                          int cropLength, float* out, int numOut) noexcept;

    /** Fades out the last share fadeFraction (0..1) of the response: the gain falls exponentially
        from 1 at the fade's first frame towards -0.01 and is held at 0 once it would cross it, which
        happens just after the last frame. A fraction of 0 or less changes nothing. */
    static void fadeOut (float* response, int length, float fadeFraction) noexcept;

    /** The convolvers' head block size for the prepared block size: the block size from 64 up to
        1024, 64 for smaller blocks, 512 for larger ones. */
    static int headBlockSize (int blockSize) noexcept;

    /** Whether a response built with this head block size is worth building again for a host that
        now prepares this block size: only when its head is several times longer than the one the
        new size takes, because calls much shorter than the head cost a whole head block's work. */
    static bool headTooLongFor (int builtHeadBlockSize, int blockSize) noexcept;
};
