/*
 * Tests QuillmoteAudioProcessor through the plug-in factory and through ProcessorHarness, which
 * sets parameters by index as a host does and spends the first call in prepare. The tests cover
 * identity and parameters, the fixed program, which bus layouts are admitted and how each routes,
 * ramps before and after prepareToPlay, and blocks longer than prepared. They also check that
 * processing and parameter changes on the audio thread allocate nothing and take no lock. Counts
 * are read inside the scope in which their counter was made, so every buffer that may allocate is
 * built before the counters open. The last test runs FreezeStage's message loop on the main thread
 * while a second thread plays the audio thread.
 */
#include "AllocationCounter.h"
#include "FreezeStage.h"
#include "HeapCallCounter.h"
#include "LockCallCounter.h"
#include "ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

// Declared here so the test can call the plug-in's factory directly, as a host wrapper would.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using Signal = ProcessorHarness::Signal;
using Only = ProcessorHarness::Only;

/** A block of the given channels, each a copy of its signal. */
juce::AudioBuffer<float> blockOf (std::initializer_list<const Signal*> channels)
{
    // The block takes its length from the first signal, so at least one channel must be given and
    // every signal must be exactly that long.
    juce::AudioBuffer<float> block ((int) channels.size(), (int) (*channels.begin())->size());
    int channel = 0;

    for (auto* signal : channels)
        block.copyFrom (channel++, 0, signal->data(), (int) signal->size());

    return block;
}

Signal channelOf (const juce::AudioBuffer<float>& block, int channel)
{
    // A copy of one channel, so later processing of the block leaves it unchanged.
    return Signal (block.getReadPointer (channel), block.getReadPointer (channel) + block.getNumSamples());
}

/** A processor that admits any layout, to reach the routing of layouts the plug-in refuses. */
struct AnyLayoutProcessor : QuillmoteAudioProcessor
{
    // Admitting every layout lets setBusesLayout succeed for layouts such as two in and one out,
    // so their pass-through can be tested.
    bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
};
} // namespace

TEST (QuillmoteAudioProcessorTest, TheFactoryMakesTheProcessorWithItsIdentityAndParameters)
{
    // The factory's result is owned here and must be the processor type itself.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    ASSERT_NE (dynamic_cast<QuillmoteAudioProcessor*> (plugin.get()), nullptr);

    EXPECT_EQ (plugin->getName(), "Quillmote");
    EXPECT_EQ (juce::String (JucePlugin_Name), "Quillmote");
    EXPECT_EQ (juce::String (JucePlugin_Manufacturer), "Tessaro");
    EXPECT_EQ (juce::String (JUCE_STRINGIFY (JucePlugin_CFBundleIdentifier)), "com.Tessaro.Quillmote");
    EXPECT_EQ (juce::String (JucePlugin_VersionString), "1.5.1");
    EXPECT_EQ (JucePlugin_VersionCode, 0x10501);
    // bigEndianInt packs the four characters with the first in the most significant byte.
    EXPECT_EQ (JucePlugin_PluginCode, (int) juce::ByteOrder::bigEndianInt ("QlmT"));
    EXPECT_EQ (JucePlugin_ManufacturerCode, (int) juce::ByteOrder::bigEndianInt ("TsRo"));
    EXPECT_TRUE (juce::String (JucePlugin_LV2URI).startsWith ("https://"));

    EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_FALSE (plugin->isMidiEffect());
    EXPECT_FALSE (plugin->supportsDoublePrecisionProcessing());
    EXPECT_TRUE (plugin->hasEditor());

    const auto& parameters = plugin->getParameters();
    // The count must match the table walked below; each parameter is matched to parameterTable by
    // index, so their order matters.
    ASSERT_EQ (parameters.size(), 19);

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (parameters[i]->getName (100), parameterTable[(size_t) i].name);
        EXPECT_EQ (parameters[i]->getDefaultValue(), parameterTable[(size_t) i].defaultValue);
    }

    // It processes audio: a block after the first comes back changed and finite.
    plugin->prepareToPlay (48000.0, 128);
    juce::MidiBuffer midi;
    const auto input = noise (128, 0.8f, 1);

    // The first call after prepare hands the block back unchanged and the second must change it;
    // every call must stay finite and leave the MIDI buffer empty.
    for (int call = 0; call < 2; ++call)
    {
        auto block = blockOf ({ &input, &input });
        plugin->processBlock (block, midi);

        EXPECT_EQ (channelOf (block, 0) == input, call == 0);
        EXPECT_TRUE (midi.isEmpty());

        for (int channel = 0; channel < 2; ++channel)
            for (auto s : channelOf (block, channel))
                ASSERT_TRUE (std::isfinite (s));
    }

    plugin->releaseResources();
}

TEST (QuillmoteAudioProcessorTest, HasOneUnnamedProgramThatCannotChange)
{
    QuillmoteAudioProcessor processor;
    // Both requests are ignored: the program stays 0, and every index, even one out of range,
    // names an empty string.
    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "Mine");

    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getProgramName (7), "");
}

TEST (QuillmoteAudioProcessorTest, AdmitsOnlyItsThreeChannelConfigurations)
{
    struct Case
    {
        int inputs, outputs;
        bool supported;
    };

    // Only mono in with mono or stereo out, and stereo in with stereo out, are admitted; fewer
    // outputs than inputs, no inputs, no outputs and six channels are refused.
    const Case cases[] = { { 1, 1, true },  { 1, 2, true },  { 2, 2, true },  { 2, 1, false },
                           { 0, 2, false }, { 2, 0, false }, { 1, 0, false }, { 6, 6, false } };

    for (const auto& c : cases)
    {
        QuillmoteAudioProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));

        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported)
            << c.inputs << " in " << c.outputs << " out";
    }
}

TEST (QuillmoteAudioProcessorTest, MonoInputsRunTheEngineOnTheInputInBothChannels)
{
    // The same noise feeds every layout and each harness gets the same feedback amount, so the
    // outputs can be compared exactly.
    const auto input = noise (1000, 0.8f, 2);

    ProcessorHarness stereo (2, 2);
    stereo.set (FloatParameter::feedbackAmount, 0.6f);
    stereo.prepare (44100.0, 1000);
    auto stereoBlock = blockOf ({ &input, &input });
    stereo.processBlock (stereoBlock);

    ProcessorHarness monoToMono (1, 1);
    monoToMono.set (FloatParameter::feedbackAmount, 0.6f);
    monoToMono.prepare (44100.0, 1000);
    auto monoBlock = blockOf ({ &input });
    monoToMono.processBlock (monoBlock);
    // Mono to mono must match the stereo left channel bit for bit.
    EXPECT_EQ (channelOf (monoBlock, 0), channelOf (stereoBlock, 0));

    ProcessorHarness monoToStereo (1, 2);
    monoToStereo.set (FloatParameter::feedbackAmount, 0.6f);
    monoToStereo.prepare (44100.0, 1000);
    // The second channel of a mono-in, stereo-out block holds a constant that must be ignored:
    // both outputs come from the input alone and match the stereo outputs.
    const Signal untouched (1000, 0.25f);
    auto wideBlock = blockOf ({ &input, &untouched });
    monoToStereo.processBlock (wideBlock);
    EXPECT_EQ (channelOf (wideBlock, 0), channelOf (stereoBlock, 0));
    EXPECT_EQ (channelOf (wideBlock, 1), channelOf (stereoBlock, 1));
}

TEST (QuillmoteAudioProcessorTest, OtherLayoutsAndDspBypassLeaveBlocksUntouched)
{
    struct Case
    {
        int inputs, outputs;
        bool dspBypass;
    };

    // Mono-to-mono, mono-to-stereo and stereo-to-stereo are tested with DSP bypass on;
    // two-in-one-out and two-in-six-out are layouts the plug-in refuses and must pass through even
    // with bypass off.
    const Case cases[] = { { 1, 1, true }, { 1, 2, true }, { 2, 2, true }, { 2, 1, false }, { 2, 6, false } };
    const auto left = noise (300, 0.8f, 3);
    const auto right = noise (300, 0.8f, 4);

    for (const auto& c : cases)
    {
        AnyLayoutProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.getParameters()[FloatParameter::dspBypass]->setValue (c.dspBypass ? 1.0f : 0.0f);
        processor.prepareToPlay (44100.0, 300);

        juce::MidiBuffer midi;
        // The block needs channels for the larger of the two buses.
        const auto channels = std::max (c.inputs, c.outputs);
        juce::AudioBuffer<float> block (channels, 300);

        // Three calls show that pass-through holds after the first call too, since the first call
        // passes through in any case.
        for (int call = 0; call < 3; ++call)
        {
            // The block is refilled each call, so each comparison is against the input rather than
            // the previous output.
            for (int channel = 0; channel < channels; ++channel)
                block.copyFrom (channel, 0, (channel % 2 == 0 ? left : right).data(), 300);

            processor.processBlock (block, midi);

            for (int channel = 0; channel < channels; ++channel)
                ASSERT_EQ (channelOf (block, channel), channel % 2 == 0 ? left : right)
                    << c.inputs << " in " << c.outputs << " out, call " << call;
        }
    }
}

TEST (QuillmoteAudioProcessorTest, BeforeAnyPrepareBlocksAreProcessedWithTheRampsGlidingFromOneHundredth)
{
    // Wet and Dry default to unity gain; with every stage bypassed a constant 1 comes out as w + d.
    // With every stage on, the comb at full feedback over its longest, swept delay, blocks are
    // processed as well and every sample is finite.
    for (const auto stagesOn : { false, true })
    {
        SCOPED_TRACE (stagesOn ? "every stage on" : "every stage bypassed");
        QuillmoteAudioProcessor processor;

        for (auto bypass :
             { FloatParameter::ringModBypass, FloatParameter::feedbackBypass, FloatParameter::freezeBypass })
            processor.getParameters()[bypass]->setValue (stagesOn ? 0.0f : 1.0f);

        processor.feedbackAmountParam->setValue (1.0f);
        processor.feedbackDelayParam->setValue (1.0f);
        processor.feedbackLfoDepthParam->setValue (1.0f);

        // A ramp never prepared, given target 1, steps as the processor's unprepared wet and dry
        // ramps must; each next() gives one sample's gain.
        ParameterRamp reference;
        reference.setTarget (1.0);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (2, 500);

        for (int call = 0; call < 3; ++call)
        {
            for (int channel = 0; channel < 2; ++channel)
                juce::FloatVectorOperations::fill (block.getWritePointer (channel), 1.0f, 500);

            processor.processBlock (block, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (auto sample : channelOf (block, channel))
                    ASSERT_TRUE (std::isfinite (sample)) << "call " << call;

            // Call 1 is compared against a fresh ramp, so call 0 must leave the ramps where they
            // started.
            if (!stagesOn && call == 1)
            {
                for (int i = 0; i < 500; ++i)
                {
                    const auto gain = (float) reference.next();
                    ASSERT_EQ (block.getSample (0, i), 1.0f * gain + 1.0f * gain) << i;
                }

                // By the last of 500 samples the ramp has reached its target, so the output is
                // exactly 1 + 1.
                EXPECT_EQ (block.getSample (0, 499), 2.0f);
            }
        }
    }
}

TEST (QuillmoteAudioProcessorTest, PrepareTakesBadRatesAs44100AndSetsTheRampLength)
{
    struct Case
    {
        double sampleRate;
        int blockSize;
        int steps;
    };

    // A rate of zero or below is taken as 44100, giving 441 steps, so the ramp lasts 10 ms (48000
    // gives 480, 96000 gives 960); block sizes of zero or below change nothing.
    for (const auto& c :
         { Case{ 0.0, 512, 441 }, Case{ -5.0, 512, 441 }, Case{ 48000.0, 0, 480 }, Case{ 96000.0, -1, 960 } })
    {
        ProcessorHarness h;
        h.isolate (Only::none);
        h.prepare (c.sampleRate, c.blockSize);
        // Blocks of 64 are processed after prepare, whatever size was prepared.
        h.blockSize = 64;
        // Wet set after prepare ramps from its isolated value toward 0; with dry at 0 and every
        // stage bypassed, the output follows that gain on a constant input.
        h.set (FloatParameter::wet, 0.0f);

        const auto output = h.processMono (Signal (1000, 1.0f));
        const auto silent = std::find_if (output.begin(), output.end(), [] (float s) { return s < 1e-6f; });
        // The first sample below 1e-6 is where the ramp arrives, and its index plus one counts the
        // steps, so 441 steps end at index 440.
        const auto steps = silent - output.begin() + 1;
        EXPECT_EQ (steps, c.steps) << c.sampleRate << " Hz, " << c.blockSize;
    }
}

TEST (QuillmoteAudioProcessorTest, BlocksLongerThanPreparedAreProcessedWhole)
{
    const auto left = noise (3000, 0.8f, 5);
    const auto right = noise (3000, 0.8f, 6);
    std::vector<std::vector<Signal>> outputs;

    // One harness is prepared for the whole signal, the other for only 64 samples, yet both are
    // given the signal as one 3000-sample block.
    for (auto preparedSize : { 3000, 64 })
    {
        ProcessorHarness h;
        h.set (FloatParameter::feedbackAmount, 0.8f);
        h.set (FloatParameter::effectCombination, 0.7f);
        h.prepare (44100.0, preparedSize);
        h.blockSize = 3000;
        outputs.push_back (h.process (left, right));
    }

    // Freeze's head partition follows the prepared size, which changes only the rounding.
    for (size_t channel = 0; channel < 2; ++channel)
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_NEAR (outputs[0][channel][i], outputs[1][channel][i], 1.0e-5f) << channel << " " << i;

    // The same for a mono input, shorter and then longer than the last block.
    ProcessorHarness mono (1, 1);
    mono.prepare (44100.0, 64);

    // Lengths below, at and above the prepared 64, then a single sample; each is at most the 3000
    // samples blockOf copies, so setSize keeps real noise.
    for (auto length : { 10, 64, 2000, 1 })
    {
        auto block = blockOf ({ &left });
        block.setSize (1, length, true);
        mono.processBlock (block);

        for (auto s : channelOf (block, 0))
            ASSERT_TRUE (std::isfinite (s));
    }
}

TEST (QuillmoteAudioProcessorTest, ProcessingAllocatesNothingForBlocksUpToThePreparedSize)
{
    const auto input = noise (512, 0.8f, 7);

    // The three layouts the plug-in admits.
    for (auto [inputs, outputs] : { std::pair{ 2, 2 }, std::pair{ 1, 1 }, std::pair{ 1, 2 } })
    {
        ProcessorHarness h (inputs, outputs);
        h.set (FloatParameter::feedbackAmount, 0.5f);
        h.set (FloatParameter::limiter, 1.0f);
        h.prepare (44100.0, 512);

        const auto channels = std::max (inputs, outputs);
        juce::AudioBuffer<float> block (channels, 512);
        std::vector<juce::AudioBuffer<float>> blocks;

        // Lengths up to the prepared 512, including one sample and an odd size.
        for (auto length : { 512, 100, 1, 511, 512 })
        {
            juce::AudioBuffer<float> b (channels, length);

            for (int channel = 0; channel < channels; ++channel)
                b.copyFrom (channel, 0, input.data(), length);

            blocks.push_back (b);
        }

        // The counters open only after every block is built, so copying the blocks is not counted.
        const ScopedAllocationCounter allocations;
        const ScopedHeapCallCounter heapCalls;

        for (auto& b : blocks)
        {
            h.processBlock (b);

            // Automation arriving on the audio thread between blocks.
            h.set (FloatParameter::wet, 0.6f);
            h.set (FloatParameter::feedbackDelay, 0.2f);
            h.set (FloatParameter::ringModFrequency, 0.7f);
        }

        EXPECT_EQ (allocations.getCount(), 0u) << inputs << " in " << outputs << " out";
        EXPECT_EQ (heapCalls.getCount(), 0u) << inputs << " in " << outputs << " out";
    }

    if (!ScopedHeapCallCounter::isAvailable())
        GTEST_LOG_ (INFO) << "malloc is not counted in sanitizer builds; operator new is";
}

// VST3 and LV2 apply a host's automation on the audio thread, between blocks, while the editor
// listens for changes: a change there, of any parameter, only stores values and flags, whatever
// the message thread is doing. The message thread tells the listener before the next parameter
// changes, and a changed Freeze shape asks for a rebuild.
TEST (QuillmoteAudioProcessorTest, ChangesOnTheAudioThreadAllocateNothingAndTakeNoLock)
{
    // One entry per parameter index, written on the audio thread and read only after join.
    struct Counts
    {
        std::size_t allocations = 0, heapCalls = 0, lockCalls = 0;
    };

    const auto input = noise (256, 0.8f, 9);
    ProcessorHarness h;
    h.prepare (48000.0, 256);

    struct Listener : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++calls; }
        std::atomic<int> calls{ 0 };
    } listener;

    h.processor.addChangeListener (&listener);
    std::vector<Counts> counts ((size_t) FloatParameter::numParameters);
    // audioDone ends the message loop once every parameter has been set; abandon stops the audio
    // thread if the loop stops first.
    std::atomic<bool> audioDone{ false }, abandon{ false };

    std::thread audio (
        [&]
        {
            auto block = blockOf ({ &input, &input });

            for (int index = 0; index < FloatParameter::numParameters && !abandon; ++index)
            {
                // A block before each parameter's changes puts the audio thread in the state of a
                // host between blocks.
                h.processBlock (block);
                const auto callsBefore = listener.calls.load();

                {
                    const ScopedAllocationCounter allocations;
                    const ScopedHeapCallCounter heapCalls;
                    const ScopedLockCallCounter lockCalls;

                    // Consecutive values differ, including both ends of the range, so each set is
                    // a change.
                    for (const auto value : { 0.25f, 0.0f, 0.5f, 1.0f, 0.75f })
                        h.set (index, value);

                    // The counts are taken inside the scope, before the counters close.
                    counts[(size_t) index] = { allocations.getCount(), heapCalls.getCount(),
                                               lockCalls.getCount() };
                }

                // The wait makes the message thread deliver a change notice before the next
                // parameter is touched; abandon ends it if the message loop stops first.
                while (listener.calls == callsBefore && !abandon)
                    std::this_thread::yield();
            }

            audioDone = true;
        });

    // The main thread runs the message loop, which delivers the notices, until the audio thread
    // has gone through every parameter; the result says whether that happened.
    const auto told = FreezeStage::runMessageLoopUntil ([&] { return audioDone.load(); });
    // Set in every case, so a thread still waiting exits and join returns.
    abandon = true;
    audio.join();
    EXPECT_TRUE (told) << "the listener was not told of every change";

    for (int index = 0; index < FloatParameter::numParameters; ++index)
    {
        SCOPED_TRACE (parameterTable[(size_t) index].name);
        EXPECT_EQ (counts[(size_t) index].allocations, 0u);
        EXPECT_EQ (counts[(size_t) index].heapCalls, 0u);
        EXPECT_EQ (counts[(size_t) index].lockCalls, 0u);
    }

    // Any impulse rebuild the changes asked for must be finished by the message loop before the
    // listener is removed.
    EXPECT_TRUE (FreezeStage::runMessageLoopUntil ([&] { return !h.processor.isImpulseRebuildPending(); }));
    h.processor.removeChangeListener (&listener);

    if (!ScopedLockCallCounter::isAvailable())
        GTEST_LOG_ (INFO) << "locks and malloc are not counted in sanitizer builds; operator new is";
}
