#pragma once

#include "dsp/Utilities.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <juce_core/juce_core.h>

namespace TessaroDSP
{
/** The waveforms of Lfo::getNextSample, by number. */
enum LfoWaveform
{
    sine = 0,
    triangle,
    ramp,
    square,
    randomSteps,
    roundedSquare,
    roundedSaw
};

/** A low-frequency wave-table oscillator: seven single-cycle tables of 256 points plus a guard
    point, read with linear interpolation (the random table without) at a phase that advances by a
    fixed increment per call. Every waveform gives values in -1..1.

    getNextSample belongs to one thread (the audio thread); setFrequency and setSampleRate may be
    called from any thread meanwhile. Both write the frequency and the rate together, as one atomic
    word, and the reader derives the phase increment from the latest word: whatever order the
    setters run in, the oscillator ends up at the latest frequency for the latest rate.
*/
class Lfo
{
public:
    /** Builds the tables and starts at phase 0 with a frequency of 1 Hz. */
    explicit Lfo (float sampleRate);

    /** Destroys the oscillator. */
    virtual ~Lfo();

    /** Sets the frequency in Hz (0 <= hz < sample rate; values outside are held inside that range);
        returns at once while hz equals the frequency in force. */
    void setFrequency (float hz);

    /** Sets the number of calls per second, keeping the frequency in Hz. */
    void setSampleRate (double rate);

    /** Returns the value of a waveform (an LfoWaveform) at the current phase, then advances the
        phase; an unknown waveform returns the last value read and still advances. */
    float getNextSample (int waveform);

    /** Fills one generated table (sine, triangle, ramp, square or random); called on the thread
        that reads the oscillator. */
    void buildTable (int waveform);

    /** The number of points in one cycle of a table (each table holds one more, the guard point). */
    static constexpr int tableLength = 256;

private:
    using Table = std::array<float, tableLength + 1>;

    /** A frequency and a rate in one word: the frequency's bits above the rate's. */
    using Tuning = std::uint64_t;

    static Tuning makeTuning (float hz, float rate) noexcept;
    static float frequencyOf (Tuning word) noexcept;
    static float sampleRateOf (Tuning word) noexcept;
    static float phaseIncrementFor (float hz, float rate);
    const float* tableFor (int waveform) const;

    float phase = 0.0f;
    float lastValue = 0.0f;
    std::atomic<Tuning> tuning; // written by the setters, from any thread
    Tuning appliedTuning;       // the word phaseIncrement was derived from; the reader's
    float phaseIncrement;       // the reader's
    Table sineTable{}, triangleTable{}, rampTable{}, squareTable{}, randomTable{};
    Utilities utilities;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE (Lfo)
};
} // namespace TessaroDSP
