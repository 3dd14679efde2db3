#pragma once

#include <atomic>

/** A linear smoother of a double value: each new target is reached in floor(0.01 x sample rate)
    steps (10 ms), and a moving value never goes below 0.

    setTarget may be called from any thread: it only stores the request, which the audio thread
    takes over at its next step. next() belongs to the audio thread and reset() to the thread that
    prepares playback, which never runs while a block is processed.
*/
class ParameterRamp
{
public:
    /** Starts standing at 0.01, with the 441 steps of 44100 Hz. */
    ParameterRamp() = default;

    /** Requests a new target; an equal target changes nothing, not even a running ramp. */
    void setTarget (double value) noexcept;

    /** Takes over a pending request and returns the next value of the ramp. */
    double next() noexcept;

    /** Stands the ramp still at its latest requested target and sets the ramp length for the rate. */
    void reset (double sampleRate) noexcept;

    /** The latest requested target; from any thread. */
    double getTarget() const noexcept { return requestedTarget.load(); }

private:
    void takeOverRequest() noexcept;

    static constexpr double initialValue = 0.01;
    static constexpr double rampSeconds = 0.01;

    double current = initialValue;
    double target = initialValue;
    double step = 0.0;
    int countdown = 0;
    int stepsToTarget = 441;
    std::atomic<double> requestedTarget{ initialValue };
};
