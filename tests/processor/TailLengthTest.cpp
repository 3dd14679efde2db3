#include "FreezeStage.h"
#include "ProcessorHarness.h"
#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Below this magnitude an impulse's response counts as over: -100 dB of the impulse. */
constexpr float silence = 1.0e-5f;

struct Setting
{
    const char* name;
    bool freezeOn;
    float freezeSize;
    bool feedbackOn;
    float feedbackAmount;
    float feedbackDelay;
    float lfoDepth;
    double sampleRate;
    bool exact; // the tail reported is the response's own length, to within one pass of the comb
};

/** The seconds from an impulse to the last output sample at or above `silence`. */
double measuredTail (ProcessorHarness& h, double sampleRate, double seconds)
{
    const auto output = h.processMono (impulseAt (0, (size_t) (seconds * sampleRate)));
    auto last = output.size() - 1;

    while (last > 0 && std::abs (output[last]) < silence)
        --last;

    return (double) last / sampleRate;
}
} // namespace

// The tail the host is told covers the sound an impulse leaves, setting by setting: the Freeze
// response while Freeze runs, the comb's ring-down to -100 dB while Feedback runs, both in turn
// when both run; nothing when neither rings.
TEST (TailLengthTest, TheTailCoversWhatAnImpulseLeaves)
{
    for (const auto& s : {
             Setting{ "Freeze at its default size", true, 0.65f, false, 0.0f, 0.5f, 0.0f, 44100.0, true },
             Setting{ "a short Freeze at 96 kHz", true, 0.3f, false, 0.0f, 0.5f, 0.0f, 96000.0, true },
             Setting{ "a comb without feedback", false, 0.65f, true, 0.0f, 0.5f, 0.0f, 44100.0, true },
             Setting{ "Feedback bypassed at full feedback", false, 0.65f, false, 1.0f, 1.0f, 0.0f, 44100.0,
                      true },
             Setting{ "the longest comb", false, 0.65f, true, 1.0f, 1.0f, 0.0f, 44100.0, true },
             Setting{ "the longest comb at 96 kHz", false, 0.65f, true, 1.0f, 1.0f, 0.0f, 96000.0, true },
             Setting{ "a medium comb", false, 0.65f, true, 0.5f, 0.5f, 0.0f, 48000.0, true },
             Setting{ "a swept comb", false, 0.65f, true, 1.0f, 0.0f, 1.0f, 44100.0, false },
             Setting{ "a short Freeze and the longest comb", true, 0.3f, true, 1.0f, 1.0f, 0.0f, 44100.0,
                      false },
             Setting{ "the longest comb feeding Freeze at its default size", true, 0.65f, true, 1.0f, 1.0f,
                      0.0f, 44100.0, false },
         })
    {
        SCOPED_TRACE (s.name);
        TemporaryHome home;
        ProcessorHarness h;
        h.isolate (ProcessorHarness::Only::none);
        h.set (FloatParameter::freezeBypass, s.freezeOn ? 0.0f : 1.0f);
        h.set (FloatParameter::freezeSize, s.freezeSize);
        h.set (FloatParameter::freezeFadeOut, 0.0f);
        h.set (FloatParameter::feedbackBypass, s.feedbackOn ? 0.0f : 1.0f);
        h.set (FloatParameter::feedbackAmount, s.feedbackAmount);
        h.set (FloatParameter::feedbackDelay, s.feedbackDelay);
        h.set (FloatParameter::feedbackLfoDepth, s.lfoDepth);
        h.prepare (s.sampleRate, 512);
        ASSERT_TRUE (
            FreezeStage::runMessageLoopUntil ([&] { return !h.processor.isImpulseRebuildPending(); }));

        const auto reported = h.processor.getTailLengthSeconds();
        const auto measured = measuredTail (h, s.sampleRate, reported + 0.5);
        const auto frame = 1.0 / s.sampleRate;

        EXPECT_GE (reported, measured - frame);

        if (s.exact)
        {
            EXPECT_LE (reported, measured + 201.0 * frame);
        }
    }
}
