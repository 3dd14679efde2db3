/*
 * Drives the processor through ProcessorHarness and checks each part of the effect engine in
 * isolation. The checks cover the first block passing through and the bypass thresholds. Ring
 * modulation is checked for level, side bands and a sample-rate-aware low-pass. The comb is
 * checked for echo timing, gains and the delay sweep. Freeze is checked while its impulse response
 * is pending, along with the combination thresholds, the limiter, ramp resumption after a skipped
 * stage and the whole-engine bypass. Most comparisons are exact, so any added processing or
 * smoothing step shows up.
 */
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
using Signal = ProcessorHarness::Signal;
using Only = ProcessorHarness::Only;

// Root mean square of signal[start, start + length), summed in double so float rounding stays out
// of the ratios compared.
double rms (const Signal& signal, size_t start, size_t length)
{
    double sum = 0.0;

    for (size_t i = start; i < start + length; ++i)
        sum += (double) signal[i] * signal[i];

    return std::sqrt (sum / (double) length);
}

/** The amplitude of the component at hz of signal[start, start + length), through a Hann window:
    leakage from neighbouring components a few tens of hertz away stays far below the levels read. */
double amplitudeAt (const Signal& signal, size_t start, size_t length, double hz, double sampleRate)
{
    // A single-bin DFT at an arbitrary frequency, not tied to FFT bins, so any side band can be
    // read directly.
    std::complex<double> sum = 0.0;
    double windowSum = 0.0;

    for (size_t i = 0; i < length; ++i)
    {
        const auto w =
            0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * (double) i / (double) length);
        sum += w * (double) signal[start + i] *
               std::polar (1.0, -juce::MathConstants<double>::twoPi * hz * (double) (start + i) / sampleRate);
        windowSum += w;
    }

    // Dividing by the window sum undoes the Hann window's gain, and the factor 2 restores the half
    // of a real sine that sits at -hz: a sine of amplitude 0.5 reads 0.5.
    return 2.0 * std::abs (sum) / windowSum;
}

/** The normalised value of "RingMod Frequency" for a frequency in Hz. */
float ringModFrequencyValue (QuillmoteAudioProcessor& processor, float hz)
{
    // Converts hertz through the parameter's own log mapping over 0.01 to 4000 Hz, so the tests
    // can name carriers in Hz.
    return processor.ringModFrequencyParam->toNormalisedLog (hz, 0.01f, 4000.0f);
}

/** The comb's gain for "Feedback Amount" 0.5: 0.85 squared. */
const float combGain = 0.85f * 0.85f;
} // namespace

TEST (EffectEngineTest, TheFirstCallPassesTheBlockThroughAndTheSecondProcessesIt)
{
    ProcessorHarness h;
    h.processor.prepareToPlay (44100.0, 256);
    const auto input = noise (256, 0.5f, 1);

    // The first block after preparing must come back unchanged on both channels; the second must
    // differ, which shows that processing has begun.
    const auto first = h.process (input, input);
    EXPECT_EQ (first[0], input);
    EXPECT_EQ (first[1], input);

    const auto second = h.process (input, input);
    EXPECT_NE (second[0], input);
}

TEST (EffectEngineTest, WithEveryStageBypassedTheOutputIsTheInputTimesWetPlusDry)
{
    ProcessorHarness h;
    h.isolate (Only::none);
    h.set (FloatParameter::wet, 0.8f);
    h.set (FloatParameter::dry, 0.5f);
    h.prepare();

    const auto input = noise (1000, 0.9f, 2);
    const auto output = h.processMono (input);
    // Wet and dry values go through the same gain mapping as the engine before being compared.
    const auto w = (float) FloatParameter::gainForValue (0.8f);
    const auto d = (float) FloatParameter::gainForValue (0.5f);

    // Compared exactly, not within a tolerance, so any stage or smoothing left running would fail.
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_EQ (output[i], input[i] * w + input[i] * d) << i;
}

TEST (EffectEngineTest, ABypassAtExactlyOneHalfSkipsItsStage)
{
    for (auto bypass :
         { FloatParameter::ringModBypass, FloatParameter::feedbackBypass, FloatParameter::freezeBypass })
    {
        for (auto value : { 0.5f, std::nextafter (0.5f, 0.0f) })
        {
            ProcessorHarness h;
            h.isolate (Only::none);
            // A nonzero feedback amount makes the comb audible whenever its bypass lets it run.
            h.set (FloatParameter::feedbackAmount, 0.5f);
            h.set (FloatParameter::effectCombination, 0.5f); // D: Freeze cross-fades, so it changes the level
            h.set (bypass, value);
            h.prepare();

            const auto input = noise (512, 0.5f, 3);
            // At or above one half the stage is skipped; the float just below 0.5 must still run
            // it.
            const auto stageSkipped = value >= 0.5f;
            EXPECT_EQ (h.processMono (input) == input, stageSkipped)
                << parameterTable[(size_t) bypass].name << " at " << value;
        }
    }
}

TEST (EffectEngineTest, RingModAtAmountZeroKeepsTheAmplitudeOfASignalBelowTheCutOff)
{
    ProcessorHarness h;
    h.isolate (Only::ringMod);
    h.set (FloatParameter::ringModAmount, 0.0f);
    h.prepare();

    const auto input = sine (1000.0, 44100.0, 0.5f, 8820);
    const auto output = h.processMono (input);
    // Measured over the second 4410 frames, after the filter has settled; a 1 kHz sine sits below
    // the cut-off, so its level must stay within 0.1 %.
    EXPECT_NEAR (rms (output, 4410, 4410) / rms (input, 4410, 4410), 1.0, 1e-3);

    // After 4096 frames a constant input must come out at 1, so the filter has unit gain at 0 Hz.
    const auto dc = h.processMono (Signal (4096, 1.0f));
    EXPECT_NEAR (dc.back(), 1.0f, 1e-4f);
}

TEST (EffectEngineTest, RingModAtAmountOneMultipliesTheSignalByTheSine)
{
    ProcessorHarness h;
    h.isolate (Only::ringMod);
    h.set (FloatParameter::ringModAmount, 1.0f);
    h.set (FloatParameter::ringModFrequency, ringModFrequencyValue (h.processor, 100.0f));
    h.prepare();

    // A constant input comes out as the 100 Hz carrier itself, scaled by the input.
    const auto output = h.processMono (Signal (44100 + 4410, 0.5f));
    double mean = 0.0;
    float peak = 0.0f;

    // Skips the first 4410 frames to settle, then spans 44100 frames: 100 whole carrier cycles, so
    // the mean is zero.
    for (size_t i = 4410; i < output.size(); ++i)
    {
        mean += output[i];
        peak = std::max (peak, std::abs (output[i]));
    }

    // A sine of peak 0.5 has RMS 0.5 / sqrt 2, about 0.354.
    EXPECT_NEAR (rms (output, 4410, 44100), 0.5 / std::sqrt (2.0), 2e-3);
    EXPECT_NEAR (mean / 44100.0, 0.0, 1e-3);
    EXPECT_NEAR (peak, 0.5f, 2e-3f);
}

TEST (EffectEngineTest, RingModTurnsASineIntoSideBandsAroundItAtTheCarrierFrequency)
{
    // s = x (1 - amount + amount sin): the input keeps (1 - amount) of its level and each side
    // band, at 1000 Hz +- the carrier, gets amount / 2.
    struct Case
    {
        float carrierHz, amount;
    };

    constexpr double sampleRate = 44100.0, inputHz = 1000.0;
    constexpr float inputAmplitude = 0.5f;
    // A one-second window after 0.1 s of settling; the Hann window keeps side bands hundreds of
    // hertz apart from leaking into each other.
    constexpr size_t settle = 4410, window = 44100;

    for (const auto& c : { Case{ 100.0f, 1.0f }, Case{ 370.0f, 1.0f }, Case{ 2500.0f, 1.0f },
                           Case{ 100.0f, 0.5f }, Case{ 2500.0f, 0.25f } })
    {
        ProcessorHarness h;
        h.isolate (Only::ringMod);
        h.set (FloatParameter::ringModAmount, c.amount);
        h.set (FloatParameter::ringModFrequency, ringModFrequencyValue (h.processor, c.carrierHz));
        h.set (FloatParameter::ringModLowPass, 1.0f); // 20 kHz, far above every component here
        h.prepare (sampleRate);

        const auto output = h.processMono (sine (inputHz, sampleRate, inputAmplitude, settle + window));
        const auto level = [&] (double hz) { return amplitudeAt (output, settle, window, hz, sampleRate); };
        // For carrier 370 Hz at amount 1, bands at 630 and 1370 Hz each read 0.25 and the 1000 Hz
        // input reads 0. At 2500 Hz the lower band lies at -1500 Hz, which for a real signal has
        // the same magnitude as +1500 Hz.
        const auto sideBand = inputAmplitude * c.amount / 2.0;

        EXPECT_NEAR (level (inputHz - c.carrierHz), sideBand, 0.01 * inputAmplitude)
            << c.carrierHz << " Hz, amount " << c.amount;
        EXPECT_NEAR (level (inputHz + c.carrierHz), sideBand, 0.01 * inputAmplitude)
            << c.carrierHz << " Hz, amount " << c.amount;
        EXPECT_NEAR (level (inputHz), inputAmplitude * (1.0 - c.amount), 0.001 * inputAmplitude)
            << c.carrierHz << " Hz, amount " << c.amount;
    }
}

TEST (EffectEngineTest, RingModLowPassFollowsTheSampleRate)
{
    for (auto sampleRate : { 44100.0, 96000.0 })
    {
        ProcessorHarness h;
        h.isolate (Only::ringMod);
        h.set (FloatParameter::ringModAmount, 0.0f);
        h.set (FloatParameter::ringModLowPass, 0.0f); // 1000 Hz
        h.prepare (sampleRate);

        const auto length = (size_t) sampleRate;
        const auto input = sine (5000.0, sampleRate, 0.5f, length);
        const auto output = h.processMono (input);
        const auto ratio = rms (output, length / 2, length / 2) / rms (input, length / 2, length / 2);

        // A second-order low-pass at 1 kHz lets about 4 % of a 5 kHz sine through at either rate.
        EXPECT_GT (ratio, 0.03) << sampleRate;
        EXPECT_LT (ratio, 0.05) << sampleRate;
    }
}

TEST (EffectEngineTest, TheCombRepeatsAnImpulseEveryBasePlusOneFramesAtTheGainOfItsAmount)
{
    // "Feedback Amount" maps 0..0.5 onto 0..0.85 and 0.5..1 onto 0.85..0.98; the gain is its square.
    struct Case
    {
        float delay;
        int baseIndex;
        float amount;
        double gain;
    };

    // The base index is 0, 19 and 199 at delay 0, 0.1 and 1. Amount 0.25 maps linearly to 0.425
    // and 0.75 to 0.85 + 0.5 x 0.13 = 0.915; each gain is that value squared.
    for (const auto& c : { Case{ 0.0f, 0, 0.5f, 0.85 * 0.85 }, Case{ 0.1f, 19, 0.5f, 0.85 * 0.85 },
                           Case{ 1.0f, 199, 0.5f, 0.85 * 0.85 }, Case{ 0.1f, 19, 0.25f, 0.425 * 0.425 },
                           Case{ 0.1f, 19, 0.75f, 0.915 * 0.915 }, Case{ 0.0f, 0, 1.0f, 0.98 * 0.98 },
                           Case{ 0.1f, 19, 1.0f, 0.98 * 0.98 } })
    {
        ProcessorHarness h;
        h.isolate (Only::feedback);
        h.set (FloatParameter::feedbackAmount, c.amount);
        h.set (FloatParameter::feedbackDelay, c.delay);
        h.set (FloatParameter::feedbackLfoDepth, 0.0f);
        h.prepare();

        // The echo period is one more than the base index: delay 0.1 gives 20 frames, with 1 at
        // frame 0, 0.7225 at 20 and 0.522 at 40.
        const auto period = (size_t) c.baseIndex + 1;
        // Long enough for the impulse and four echoes, with every frame in between checked for
        // exact silence.
        const auto output = h.processMono (impulseAt (0, 4 * period + 1));
        double echo = 1.0;

        for (size_t i = 0; i < output.size(); ++i)
        {
            // Frame 0 carries the impulse itself at full level, and each later echo multiplies by
            // the gain again.
            if (i % period == 0)
            {
                ASSERT_NEAR (output[i], echo, 1.0e-6)
                    << "delay " << c.delay << " amount " << c.amount << " frame " << i;
                echo *= c.gain;
            }
            else
            {
                ASSERT_EQ (output[i], 0.0f)
                    << "delay " << c.delay << " amount " << c.amount << " frame " << i;
            }
        }
    }
}

TEST (EffectEngineTest, TheSweepOscillatorRestsWhileTheDepthIsZero)
{
    // Two combs get the same impulse after the same depth change; one has run at depth 0 for a
    // while before. Their outputs match only if the sweep did not move meanwhile.
    const auto impulse = impulseAt (0, 4096);
    std::vector<Signal> outputs;

    for (auto idleFrames : { 0, 5000 })
    {
        ProcessorHarness h;
        h.isolate (Only::feedback);
        h.set (FloatParameter::feedbackAmount, 0.5f);
        h.set (FloatParameter::feedbackLfoRate, 1.0f);
        h.set (FloatParameter::feedbackLfoDepth, 0.0f);
        h.prepare();

        // Runs silence at depth 0; if the sweep oscillator advanced meanwhile, its phase would
        // differ when depth rises.
        h.processMono (Signal ((size_t) idleFrames, 0.0f));
        // The depth is raised only after the idle stretch, so both combs see the same change
        // before the impulse.
        h.set (FloatParameter::feedbackLfoDepth, 1.0f);
        outputs.push_back (h.processMono (impulse));
    }

    EXPECT_EQ (outputs[0], outputs[1]);
}

TEST (EffectEngineTest, TheSweepReachesTheOldestSampleOfTheLineAndNoFurther)
{
    // At "Feedback Delay" 1 the base index is 199; at full depth the sweep adds one index only
    // where the sine reaches +1. With the sweep at 1/16 of a table point per frame (a rate made
    // for it), that happens exactly at frame 1024, at the top of the sine.
    ProcessorHarness h;
    h.isolate (Only::feedback);
    h.set (FloatParameter::feedbackAmount, 0.5f);
    h.set (FloatParameter::feedbackDelay, 1.0f);
    h.set (FloatParameter::feedbackLfoDepth, 1.0f);
    // The sample rate is 4096 times the sweep frequency for the rate value 0.5, so one sweep cycle
    // lasts 4096 frames and its top falls at frame 1024.
    const auto sweepHz = Utilities().fromNormalisedLog (0.5f, 0.01f, 50.0f);
    h.prepare (4096.0 * sweepHz);

    constexpr size_t peakFrame = 1024;
    // With the impulse at 823, index 199 (a 200-frame delay) echoes it at frame 1023, and index
    // 200 (201 frames) echoes it again at 1024.
    constexpr size_t impulseFrame = peakFrame - 201;
    // Up to the frame where the first echoes would echo again.
    const auto output = h.processMono (impulseAt (impulseFrame, impulseFrame + 400));

    // Read at index 199 one frame before the peak, and at index 200 at the peak.
    EXPECT_EQ (output[impulseFrame], 1.0f);
    // combGain is the squared gain of amount 0.5.
    EXPECT_EQ (output[peakFrame - 1], combGain);
    EXPECT_EQ (output[peakFrame], combGain);

    for (size_t i = 0; i < output.size(); ++i)
    {
        // Only the impulse and its two echoes may be nonzero; an index past 200 would put an echo
        // elsewhere or nowhere.
        if (i != impulseFrame && i != peakFrame - 1 && i != peakFrame)
        {
            ASSERT_EQ (output[i], 0.0f) << i;
        }
    }
}

TEST (EffectEngineTest, FreezeMixesSilenceWhileItsImpulseResponseIsNotReady)
{
    struct Case
    {
        float combination;
        bool additive;
    };

    // Values up to 0.16 select combination A, where Freeze adds to the signal; above it Freeze
    // cross-fades with the input.
    const Case cases[] = { { 0.0f, true },  { 0.16f, true },  { std::nextafter (0.16f, 1.0f), false },
                           { 0.4f, false }, { 0.55f, false }, { 0.7f, false },
                           { 0.85f, false } };

    for (const auto& c : cases)
    {
        ProcessorHarness h;
        h.isolate (Only::freeze);
        h.set (FloatParameter::freezeAmount, 0.25f);
        h.set (FloatParameter::effectCombination, c.combination);
        h.prepare();
        h.set (FloatParameter::freezeSize, 0.5f); // its rebuild waits for the message loop

        const auto input = noise (600, 0.7f, 4);
        const auto output = h.processMono (input);

        for (size_t i = 0; i < input.size(); ++i)
        {
            // The pending response contributes silence. Additive combinations leave the input
            // unchanged, while the others scale it by 1 - 0.25 = 0.75.
            const auto expected =
                c.additive ? input[i] + 0.0f * 0.25f : 0.0f * 0.25f + input[i] * (1.0f - 0.25f);
            ASSERT_EQ (output[i], expected) << "combination " << c.combination << " frame " << i;
        }
    }
}

TEST (EffectEngineTest, CombinationRangesUseDoublePrecisionThresholds)
{
    struct Case
    {
        float value;
        int combination;
    };

    // Each boundary is tested at the float on it and at its nearest neighbour. Up to 0.16, 0.32,
    // 0.48 and 0.64 the lower combination holds, but 0.85 itself already gives 5.
    const Case cases[] = {
        { 0.0f, 0 },
        { 0.16f, 0 },
        { std::nextafter (0.16f, 1.0f), 1 },
        { 0.2f, 1 },
        { 0.32f, 1 },
        { std::nextafter (0.32f, 1.0f), 2 },
        { 0.48f, 2 },
        { std::nextafter (0.48f, 1.0f), 3 },
        { 0.64f, 3 },
        { std::nextafter (0.64f, 1.0f), 4 },
        { std::nextafter (0.85f, 0.0f), 4 },
        { 0.85f, 5 },
        { 1.0f, 5 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (QuillmoteAudioProcessor::getEffectCombination (c.value), c.combination) << c.value;
}

TEST (EffectEngineTest, TheLimiterClipsAtFullScaleWhileAboveOneHalf)
{
    // Samples beyond full scale, including the float just above 1, clip to +-1; 0.3 and -0.999
    // pass unchanged.
    const Signal input{ 1.0f, -1.0f, 1.5f, -3.0f, 0.3f, std::nextafter (1.0f, 2.0f), -0.999f };
    const Signal clipped{ 1.0f, -1.0f, 1.0f, -1.0f, 0.3f, 1.0f, -0.999f };

    for (auto limiter : { 1.0f, std::nextafter (0.5f, 1.0f), 0.5f, 0.0f })
    {
        ProcessorHarness h;
        h.isolate (Only::none);
        h.set (FloatParameter::limiter, limiter);
        h.prepare();
        // Only values strictly above one half clip, so 0.5 itself leaves the signal untouched.
        EXPECT_EQ (h.processMono (input), limiter > 0.5f ? clipped : input) << limiter;
    }
}

TEST (EffectEngineTest, AStageSkippedMidGlideResumesItsRamp)
{
    // Freeze alone in order B with a silent impulse response gives 1 - a for a constant 1.
    ProcessorHarness h;
    h.isolate (Only::freeze);
    h.set (FloatParameter::effectCombination, 0.2f);
    // Amount starts at 0 so the ramp begins there; raising it to 1 after preparing starts a glide.
    h.set (FloatParameter::freezeAmount, 0.0f);
    h.prepare();
    h.set (FloatParameter::freezeSize, 0.5f); // its rebuild waits for the message loop
    h.set (FloatParameter::freezeAmount, 1.0f);

    ParameterRamp reference;
    // A reference ramp set to 0 before reset and then aimed at 1 mirrors the engine's glide frame
    // by frame.
    reference.setTarget (0.0);
    reference.reset (44100.0);
    reference.setTarget (1.0);

    const auto expect = [&] (const Signal& output)
    {
        for (size_t i = 0; i < output.size(); ++i)
        {
            const auto a = (float) reference.next();
            ASSERT_EQ (output[i], 0.0f * a + 1.0f * (1.0f - a)) << i;
        }
    };

    expect (h.processMono (Signal (100, 1.0f)));

    // While Freeze is bypassed, the constant input passes through unchanged.
    h.set (FloatParameter::freezeBypass, 1.0f);
    EXPECT_EQ (h.processMono (Signal (200, 1.0f)), Signal (200, 1.0f));

    h.set (FloatParameter::freezeBypass, 0.0f);
    // The reference continues from frame 100, so the engine's ramp must not have advanced during
    // the 200 skipped frames.
    expect (h.processMono (Signal (400, 1.0f)));
}

TEST (EffectEngineTest, DspBypassLeavesBlocksUntouchedAndTheEngineStandingStill)
{
    const auto before = noise (700, 0.5f, 5);
    const auto during = noise (900, 0.5f, 6);
    const auto after = noise (700, 0.5f, 7);
    std::vector<Signal> outputs;

    // One run goes straight from one block to the next, and the other inserts a bypassed block
    // between them.
    for (bool bypassInBetween : { false, true })
    {
        ProcessorHarness h;
        h.set (FloatParameter::feedbackAmount, 0.7f);
        h.prepare();
        // Different noise on the two channels, so a channel swap in the bypassed block would show.
        h.process (before, after);

        if (bypassInBetween)
        {
            h.set (FloatParameter::dspBypass, 1.0f);
            const auto bypassed = h.process (during, before);
            EXPECT_EQ (bypassed[0], during);
            EXPECT_EQ (bypassed[1], before);
            h.set (FloatParameter::dspBypass, 0.0f);
        }

        outputs.push_back (h.process (after, during)[0]);
    }

    // Equal outputs show the bypassed block changed none of the engine's state, such as delay
    // lines or ramps.
    EXPECT_EQ (outputs[0], outputs[1]);
}
