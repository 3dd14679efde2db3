// Processing as hosts drive it: several rates, block sizes (one larger than prepared) and channel
// layouts while another thread automates random parameters.
#include "PluginFormats.h"

#include <thread>

namespace
{
constexpr int preparedBlock = 512;
constexpr int samplesPerBlockSize = 2048;
const double sampleRates[] = { 44100.0, 48000.0, 96000.0 };
const int blockSizes[] = { 1, 64, 250, 512 };
constexpr int largerThanPrepared = 1024;
const ChannelLayout layouts[] = { { 1, 1 }, { 1, 2 }, { 2, 2 } };

/** Sets random parameters to random values from its own thread until destroyed. */
class RandomAutomation
{
public:
    explicit RandomAutomation (juce::AudioPluginInstance& instance)
        : thread ([this, &instance] { run (instance); })
    {
    }

    ~RandomAutomation()
    {
        stop = true;
        thread.join();
    }

private:
    void run (juce::AudioPluginInstance& instance)
    {
        juce::Random random (1234);
        const auto& parameters = instance.getParameters();

        while (!stop)
        {
            parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
            std::this_thread::sleep_for (std::chrono::microseconds (200)); // the pace of the automation
        }
    }

    std::atomic<bool> stop{ false };
    std::thread thread;
};

struct SampleCounts
{
    int nonFinite = 0, subnormal = 0;

    void count (const juce::AudioBuffer<float>& buffer, int channels)
    {
        for (int channel = 0; channel < channels; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                nonFinite += std::isfinite (sample) ? 0 : 1;
                subnormal += std::fpclassify (sample) == FP_SUBNORMAL ? 1 : 0;
            }
    }
};

class PluginProcessingTest : public testing::TestWithParam<PluginFormat>
{
};

// JUCE's LV2 wrapper declares the ports of the plug-in's default layout only (2 in, 2 out), so an
// LV2 host can run the plug-in in that layout alone. A block larger than prepared is sent only
// through VST 2.4: VST3 and LV2 make the prepared size a hard limit, and JUCE 7's VST3 wrapper
// copies such a block into scratch buffers of the prepared size.
TEST_P (PluginProcessingTest, StaysFiniteAndNormalUnderRandomAutomation)
{
    auto loader = loadFormat (GetParam());
    const auto isLv2 = juce::String (GetParam().name) == "LV2";
    juce::Random noise (99);

    for (const auto layout : layouts)
    {
        for (const auto rate : sampleRates)
        {
            SCOPED_TRACE (layout.toString() + " at " + juce::String (rate) + " Hz");
            auto instance = createInstance (*loader, rate, preparedBlock);
            ASSERT_NE (instance, nullptr);

            if (!instance->setBusesLayout (layout.toBusesLayout()))
            {
                EXPECT_TRUE (isLv2) << "layout refused";
                break;
            }

            instance->prepareToPlay (rate, preparedBlock);
            SampleCounts counts;

            {
                RandomAutomation automation (*instance);
                juce::MidiBuffer midi;

                auto sizes = std::vector<int> (std::begin (blockSizes), std::end (blockSizes));

                if (juce::String (GetParam().name) == "VST")
                    sizes.push_back (largerThanPrepared);

                for (const auto blockSize : sizes)
                {
                    juce::AudioBuffer<float> buffer (2, blockSize);

                    for (int done = 0; done < samplesPerBlockSize; done += blockSize)
                    {
                        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
                            for (int i = 0; i < blockSize; ++i)
                                buffer.setSample (channel, i, 0.5f * (noise.nextFloat() * 2.0f - 1.0f));

                        instance->processBlock (buffer, midi);
                        counts.count (buffer, layout.outputs);
                    }
                }
            }

            instance->releaseResources();
            EXPECT_EQ (counts.nonFinite, 0);
            EXPECT_EQ (counts.subnormal, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginProcessingTest, testing::ValuesIn (pluginFormats), formatTestName);
} // namespace
