#include "FreezeStage.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

/*  Samples that no signal should hold (not a number, infinite, near the float range's end, or
    subnormal) arrive from upstream now and then. Each must leave the output finite, and once the
    effect's tails have passed, the output must be what it would have been had silence come in
    their place: the effect works normally again.

    Each setting runs one stream of noise with the bad samples at places in it, through a processor
    and through a twin that gets silence in their place; the two outputs are compared a tail's
    length after each bad stretch.
*/
namespace
{
using Signal = ProcessorHarness::Signal;

constexpr int blockSize = 256;

/** Frames from a bad stretch's end until the twins must agree again: by then the comb (gain 0.96
    every 10 frames) has brought the largest disturbance the input may cause, a block at the input
    limit, far below the tolerance (it gets there after about 8,300 frames), and the Freeze response
    (about 480 frames) has long passed. */
constexpr size_t tailFrames = 12288;
constexpr size_t comparedFrames = 1024;
constexpr float tolerance = 1.0e-5f;

struct BadStretch
{
    const char* name;
    float value;
    size_t length;
};

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

const BadStretch badStretches[] = {
    { "NaN", notANumber, 1 },
    { "+inf", infinity, 1 },
    { "-inf", -infinity, 1 },
    { "3e38", 3.0e38f, 1 },
    { "-3e38", -3.0e38f, 1 },
    { "a block of FLT_MAX", FLT_MAX, (size_t) blockSize },
    { "a block of -FLT_MAX", -FLT_MAX, (size_t) blockSize },
    { "a block of denormals", std::numeric_limits<float>::denorm_min() * 5.0f, (size_t) blockSize },
    { "a block of NaN", notANumber, 100 },
};

/** Where in a block a stretch starts: first frame, middle, last frame. */
const size_t offsetsInBlock[] = { 0, 117, blockSize - 1 };
constexpr size_t placesPerStretch = 2;

struct Setting
{
    float combination;
    bool freeze;
    bool limiter;
    int numInputs;
    int numOutputs;
};

/** A bad stretch at its place in the stream. */
struct Event
{
    const BadStretch* stretch;
    size_t start;
    bool bothChannels;
};

/** The stream's shape: each bad stretch twice, at two of the places in a block in turn, each time
    followed by its tail and the compared frames; both channels bad at once or the left one alone,
    in turn. */
std::vector<Event> eventsOfTheStream()
{
    std::vector<Event> events;
    size_t blockStart = 8 * blockSize;
    bool bothChannels = false;
    size_t place = 0;

    for (const auto& stretch : badStretches)
    {
        for (size_t i = 0; i < placesPerStretch; ++i)
        {
            const auto offset = offsetsInBlock[place++ % std::size (offsetsInBlock)];
            events.push_back ({ &stretch, blockStart + offset, bothChannels });
            bothChannels = !bothChannels;
            const auto frames = blockStart + offset + stretch.length + tailFrames + comparedFrames;
            blockStart = (frames / blockSize + 1) * blockSize;
        }
    }

    return events;
}

/** A processor with every stage running, the comb at its highest feedback and a short delay, wet
    and dry at their highest gains, and Freeze either bypassed or with a short response built. */
class Twin
{
public:
    explicit Twin (const Setting& setting)
        : h (setting.numInputs, setting.numOutputs)
    {
        h.set (FloatParameter::effectCombination, setting.combination);
        h.set (FloatParameter::ringModAmount, 0.7f);
        h.set (FloatParameter::feedbackAmount, 1.0f);
        h.set (FloatParameter::feedbackDelay, 0.05f);
        h.set (FloatParameter::feedbackLfoDepth, 0.0f);
        h.set (FloatParameter::freezeBypass, setting.freeze ? 0.0f : 1.0f);
        h.set (FloatParameter::freezeAmount, 0.6f);
        h.set (FloatParameter::limiter, setting.limiter ? 1.0f : 0.0f);
        h.set (FloatParameter::wet, 1.0f);
        h.set (FloatParameter::dry, 1.0f);
        h.processor.setRateAndBufferSizeDetails (44100.0, blockSize);
        h.prepare (44100.0, blockSize);

        const auto rebuilds = h.processor.getImpulseRebuildCount();
        h.set (FloatParameter::freezeSize, 0.0f);
        responseBuilt = FreezeStage::waitForRebuild (h.processor, rebuilds);
    }

    /** The output channels; a mono input is the left signal, a mono output is given twice. */
    std::vector<Signal> process (const Signal& left, const Signal& right)
    {
        if (h.processor.getTotalNumOutputChannels() == 2)
            return h.process (left, h.processor.getTotalNumInputChannels() == 2 ? right : left);

        const auto mono = h.processMono (left);
        return { mono, mono };
    }

    ProcessorHarness h;
    bool responseBuilt = false;
};

std::string describe (const Setting& setting)
{
    return "combination " +
           std::string (1,
                        (char) ('A' + QuillmoteAudioProcessor::getEffectCombination (setting.combination))) +
           (setting.freeze ? ", Freeze on" : ", Freeze bypassed") +
           (setting.limiter ? ", limiter on, " : ", limiter off, ") + std::to_string (setting.numInputs) +
           " in " + std::to_string (setting.numOutputs) + " out";
}

void checkSetting (const Setting& setting, const std::vector<Event>& events, size_t length)
{
    const auto clean = std::vector<Signal>{ noise (length, 0.5f, 1), noise (length, 0.5f, 2) };
    auto bad = clean;
    auto silenced = clean;

    for (const auto& event : events)
    {
        for (size_t i = event.start; i < event.start + event.stretch->length; ++i)
        {
            bad[0][i] = event.stretch->value;
            silenced[0][i] = 0.0f;

            if (event.bothChannels)
            {
                bad[1][i] = event.stretch->value;
                silenced[1][i] = 0.0f;
            }
        }
    }

    Twin processor (setting), twin (setting);
    ASSERT_TRUE (processor.responseBuilt && twin.responseBuilt) << describe (setting);

    const auto output = processor.process (bad[0], bad[1]);
    const auto expected = twin.process (silenced[0], silenced[1]);

    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < length; ++i)
            ASSERT_TRUE (std::isfinite (output[channel][i]))
                << describe (setting) << ": channel " << channel << " frame " << i << " is "
                << output[channel][i];

    for (const auto& event : events)
    {
        const auto from = event.start + event.stretch->length + tailFrames;

        for (size_t channel = 0; channel < 2; ++channel)
            for (size_t i = from; i < from + comparedFrames; ++i)
                ASSERT_NEAR (output[channel][i], expected[channel][i], tolerance)
                    << describe (setting) << ": " << event.stretch->name << " at frame " << event.start
                    << (event.bothChannels ? " in both channels" : " in the left channel") << ", channel "
                    << channel << " frame " << i;
    }
}
} // namespace

TEST (BadInputSamplesTest, OutputStaysFiniteAndTheEffectWorksNormallyOnceTheTailsHavePassed)
{
    const auto events = eventsOfTheStream();
    const auto& last = events.back();
    const auto length = last.start + last.stretch->length + tailFrames + comparedFrames;

    std::vector<Setting> settings;

    for (auto combination : { 0.05f, 0.25f, 0.4f, 0.55f, 0.75f, 0.95f })
        for (auto freeze : { true, false })
            for (auto limiter : { false, true })
                settings.push_back ({ combination, freeze, limiter, 2, 2 });

    settings.push_back ({ 0.05f, true, false, 1, 1 });
    settings.push_back ({ 0.95f, true, false, 1, 2 });

    for (const auto& setting : settings)
        checkSetting (setting, events, length);
}

TEST (BadInputSamplesTest, TheGuardSilencesNonFiniteSamplesHoldsHugeOnesAtTheLimitAndKeepsTheRest)
{
    const auto limit = QuillmoteAudioProcessor::inputLimit;
    const auto denormal = std::numeric_limits<float>::denorm_min();

    struct Case
    {
        float in;
        float out;
    };

    const Case cases[] = {
        { notANumber, 0.0f },
        { -notANumber, 0.0f },
        { infinity, 0.0f },
        { -infinity, 0.0f },
        { FLT_MAX, limit },
        { -FLT_MAX, -limit },
        { 3.0e38f, limit },
        { std::nextafter (limit, infinity), limit },
        { -std::nextafter (limit, infinity), -limit },
        { limit, limit },
        { -limit, -limit },
        { 0.5f, 0.5f },
        { -1.0f, -1.0f },
        { 32768.0f, 32768.0f },
        { denormal, denormal },
        { -denormal, -denormal },
        { 0.0f, 0.0f },
    };

    Signal samples;

    for (const auto& c : cases)
        samples.push_back (c.in);

    QuillmoteAudioProcessor::guardInput (samples.data(), (int) samples.size());

    for (size_t i = 0; i < samples.size(); ++i)
        EXPECT_EQ (samples[i], cases[i].out) << "in " << cases[i].in;

    // Negative zero stays negative zero: a sample within the limit keeps its bits.
    float negativeZero = -0.0f;
    QuillmoteAudioProcessor::guardInput (&negativeZero, 1);
    EXPECT_TRUE (std::signbit (negativeZero));
}
