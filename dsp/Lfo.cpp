/*
 * Generates seven single-cycle tables and reads them at an advancing phase. Sine, triangle, ramp,
 * square and random tables are filled per object, and the random one is refilled at each wrap
 * while random steps are read. The two rounded tables are computed at compile time. Frequency and
 * rate travel as one 64-bit word that the setters swap in with compare-exchange. getNextSample
 * rederives its increment whenever that word differs from the one it last applied.
 */
#include "dsp/Lfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace TessaroDSP
{
namespace
{
static_assert (std::atomic<std::uint64_t>::is_always_lock_free,
               "the audio thread reads the tuning without a lock");

std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

float floatFromBits (std::uint32_t bits) noexcept
{
    float x;
    std::memcpy (&x, &bits, sizeof (x));
    return x;
}

constexpr int lastPoint = Lfo::tableLength;
constexpr float tableLengthF = static_cast<float> (Lfo::tableLength);

/** The largest float below the table length: a smaller increment keeps the phase below twice the
    table length, so the single wrap per call always brings it back inside the table. */
constexpr float maxPhaseIncrement = tableLengthF - 1.0f / 65536.0f;

using ConstantTable = std::array<float, Lfo::tableLength + 1>;

// Hand-drawn pieces of the two rounded waveforms.
// Points 0 to 10 of the rounded square.
constexpr float roundedRise[] = { 0.0f, 0.05f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f };
// Points 118 to 136 of both: through 0 at point 127.
constexpr float roundedFall[] = { 0.9f,   0.8f,  0.7f,  0.6f,  0.5f,  0.4f,  0.3f,  0.2f,  0.1f, 0.0f,
                                  -0.05f, -0.2f, -0.3f, -0.4f, -0.5f, -0.6f, -0.7f, -0.8f, -0.9f };
// Points 246 to 256 of the rounded square.
constexpr float roundedReturn[] = { -0.9f, -0.8f, -0.7f,   -0.6f,   -0.5f, -0.4f,
                                    -0.3f, -0.2f, -0.075f, -0.022f, 0.0f };

constexpr int riseEnd = 10;
constexpr int fallStart = 118;
constexpr int fallEnd = fallStart + static_cast<int> (std::size (roundedFall)) - 1; // 136
constexpr int returnStart = 246;

/** A square with softened edges: up to 1 by point 10, down through 0 at point 127 to -1 at 137,
    and back to 0 from point 246. */
constexpr ConstantTable makeRoundedSquareTable()
{
    ConstantTable t{};

    // The loop also fills the guard point 256, where roundedReturn ends at 0, so interpolation
    // past point 255 returns to the cycle's start.
    for (int i = 0; i <= lastPoint; ++i)
    {
        if (i <= riseEnd)
            t[i] = roundedRise[i];
        else if (i < fallStart)
            t[i] = 1.0f;
        else if (i <= fallEnd)
            t[i] = roundedFall[i - fallStart];
        else if (i < returnStart)
            t[i] = -1.0f;
        else
            t[i] = roundedReturn[i - returnStart];
    }

    return t;
}

/** A saw with softened corners: an eased start, a straight rise to point 117, the rounded square's
    fall, a straight rise from -118/119 at point 137 and an eased landing on 0 at point 255. */
constexpr ConstantTable makeRoundedSawTable()
{
    ConstantTable t{};

    for (int i = 0; i <= lastPoint; ++i)
    {
        const auto x = static_cast<float> (i);

        if (i <= riseEnd)
            t[i] = x * x / 1180.0f;
        else if (i < fallStart)
            t[i] = x / 118.0f;
        else if (i <= fallEnd)
            t[i] = roundedFall[i - fallStart];
        else if (i < returnStart)
            t[i] = (x - 255.0f) / 119.0f;
        else if (i < lastPoint)
            t[i] = -(255.0f - x) * (255.0f - x) / 1190.0f;
        else
            t[i] = 0.0f;
    }

    return t;
}

constexpr ConstantTable roundedSquareTable = makeRoundedSquareTable();
constexpr ConstantTable roundedSawTable = makeRoundedSawTable();
} // namespace

Lfo::Lfo (float rate)
    : tuning (makeTuning (1.0f, rate))
    , appliedTuning (tuning.load())
    , phaseIncrement (phaseIncrementFor (1.0f, rate))
    , random (juce::Time::currentTimeMillis())
{
    for (auto waveform : { sine, triangle, ramp, square, randomSteps })
        buildTable (waveform);
}

Lfo::~Lfo() = default;

void Lfo::setFrequency (float hz)
{
    auto current = tuning.load (std::memory_order_relaxed);

    do
    {
        // After a failed exchange, current holds the word another thread stored, so the equality
        // test and the kept rate both use that newer word. A concurrent rate change is therefore
        // never overwritten.
        if (hz == frequencyOf (current))
            return;
    } while (!tuning.compare_exchange_weak (current, makeTuning (hz, sampleRateOf (current)),
                                            std::memory_order_relaxed));
}

void Lfo::setSampleRate (double rate)
{
    const auto newRate = static_cast<float> (rate);
    auto current = tuning.load (std::memory_order_relaxed);

    // No early return here: the loop repeats until the word carrying the current frequency and the
    // new rate is stored.
    while (!tuning.compare_exchange_weak (current, makeTuning (frequencyOf (current), newRate),
                                          std::memory_order_relaxed))
    {
    }
}

float Lfo::getNextSample (int waveform)
{
    auto x = phase;

    // Wrapping at the start of the call suffices because the increment stays below the table
    // length.
    if (x >= tableLengthF)
    {
        x -= tableLengthF;
        phase = x;

        // A new pair of random levels is drawn once per cycle, and only while this waveform is
        // being read.
        if (waveform == randomSteps)
            buildTable (randomSteps);
    }

    // A relaxed load is enough because the word carries everything the increment depends on.
    if (const auto latest = tuning.load (std::memory_order_relaxed); latest != appliedTuning)
    {
        appliedTuning = latest;
        phaseIncrement = phaseIncrementFor (frequencyOf (latest), sampleRateOf (latest));
    }

    const auto i = static_cast<int> (std::floor (x));
    const auto frac = x - static_cast<float> (i);
    phase = x + phaseIncrement;

    // The unsigned cast also sends negative waveform numbers to this early return.
    if (static_cast<unsigned int> (waveform) > static_cast<unsigned int> (roundedSaw))
        return lastValue;

    if (waveform == randomSteps)
    {
        lastValue = randomTable[static_cast<size_t> (i)];
    }
    else
    {
        const auto* t = tableFor (waveform);
        // i lies in 0..255, so i + 1 reaches at most the guard point; for example, phase 10.25
        // gives 0.25 of point 11 plus 0.75 of point 10.
        lastValue = frac * t[i + 1] + (1.0f - frac) * t[i];
    }

    return lastValue;
}

void Lfo::buildTable (int waveform)
{
    switch (waveform)
    {
        case sine:
        {
            const auto twoPi = (std::atan (1.0f) * 4.0f) * 2.0f;

            // The loop runs through the guard point, whose angle is a whole cycle, so the table
            // closes near 0.
            for (size_t i = 0; i <= lastPoint; ++i)
                sineTable[i] = std::sin ((static_cast<float> (i) * 0.00390625f) * twoPi);

            break;
        }

        case triangle:
            // The four quarters rise 0 to 1, fall 1 to 0, fall 0 to -1 and rise -1 to 0, each over
            // 64 points.
            for (size_t k = 0; k < 64; ++k)
            {
                const auto kf = static_cast<float> (k);
                triangleTable[k] = kf / 64.0f;
                triangleTable[64 + k] = (64.0f - kf) / 64.0f;
                triangleTable[128 + k] = -kf / 64.0f;
                triangleTable[192 + k] = (kf - 64.0f) / 64.0f;
            }

            triangleTable[lastPoint] = 0.0f;
            break;

        case ramp:
            // Points 0 to 255 rise from -1 to 1, and the guard point is set to 0 separately.
            for (size_t i = 0; i < lastPoint; ++i)
                rampTable[i] = 2.0f * (static_cast<float> (i) / 255.0f) - 1.0f;

            rampTable[lastPoint] = 0.0f;
            break;

        case square:
            std::fill (squareTable.begin(), squareTable.begin() + tableLength / 2, 1.0f);
            std::fill (squareTable.begin() + tableLength / 2, squareTable.end() - 1, -1.0f);
            squareTable[lastPoint] = 0.0f;
            break;

        case randomSteps:
        {
            const auto a = utilities.mapRange (0.0f, 1.0f, -1.0f, 1.0f, random.nextFloat());
            const auto b = utilities.mapRange (0.0f, 1.0f, -1.0f, 1.0f, random.nextFloat());
            std::fill (randomTable.begin(), randomTable.begin() + tableLength / 2, a);
            // The second fill runs to the end, so the guard point holds b as well.
            std::fill (randomTable.begin() + tableLength / 2, randomTable.end(), b);
            break;
        }

        default:
            break;
    }
}

Lfo::Tuning Lfo::makeTuning (float hz, float rate) noexcept
{
    // The frequency's bits go in the upper 32 bits and the rate's in the lower, so comparing two
    // words compares both values bitwise.
    return (static_cast<Tuning> (bitsOf (hz)) << 32) | bitsOf (rate);
}

float Lfo::frequencyOf (Tuning word) noexcept
{
    return floatFromBits (static_cast<std::uint32_t> (word >> 32));
}

float Lfo::sampleRateOf (Tuning word) noexcept
{
    return floatFromBits (static_cast<std::uint32_t> (word));
}

float Lfo::phaseIncrementFor (float hz, float rate)
{
    const auto increment = tableLengthF * (hz / rate);

    // A rate of 0 gives an infinite increment, which is clamped below; 0 Hz at rate 0 gives not a
    // number, which maps to 0. For example, 2 Hz at 48000 gives 256 × 2 / 48000 ≈ 0.0107 points
    // per call.
    if (!(increment >= 0.0f)) // negative or not a number
        return 0.0f;

    return std::min (increment, maxPhaseIncrement);
}

const float* Lfo::tableFor (int waveform) const
{
    switch (waveform)
    {
        case sine:
            return sineTable.data();
        case triangle:
            return triangleTable.data();
        case ramp:
            return rampTable.data();
        case square:
            return squareTable.data();
        case roundedSquare:
            return roundedSquareTable.data();
        // Random steps never reach this switch, because getNextSample reads their table directly.
        default:
            return roundedSawTable.data();
    }
}
} // namespace TessaroDSP
