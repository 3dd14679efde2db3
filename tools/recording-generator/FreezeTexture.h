#pragma once

#include <vector>

/** Renders the texture that the Freeze effect convolves with: a dense, diffuse reverberant tail.

    The tail is additive band synthesis of a diffuse field: independent white noise in each of 27
    third-octave bands (40 Hz to 16 kHz), each band decaying exponentially at its own rate, so that
    high frequencies die away faster than low ones, as air and walls absorb them in a real hall.
    Each band's level breathes by a slow sine of its own, so the spectrum drifts over the seconds.
    The texture swells in over a few milliseconds, follows a pink spectrum with a gentle extra tilt
    above 1 kHz, and a final taper takes it to exact silence at its last frame. The rendering is
    deterministic: the same program always writes the same samples.
*/
class FreezeTexture
{
public:
    /** The recording's sample rate in Hz. */
    static constexpr int sampleRate = 44100;

    /** The recording's length in frames: 25 s. */
    static constexpr int numFrames = 1102507;

    /** The absolute peak of the rendered texture: 1 dB below full scale. */
    static constexpr double peakLevel = 0.8912509381337456;

    /** Renders the whole texture, numFrames samples at sampleRate, peaking at peakLevel. */
    static std::vector<double> render();
};
