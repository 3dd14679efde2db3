/*
 * Stress-tests parameter changes during processing. One thread runs 300 blocks of random noise
 * through processBlock, while another sets random parameters to random normalised values until the
 * audio thread is done. Meanwhile the test thread pumps the message loop, and every output sample
 * must be finite.
 */
#include "processor/QuillmoteAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

TEST (ParameterThreadingTest, HostAutomationWhileTheAudioThreadProcesses)
{
    QuillmoteAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    std::atomic<bool> audioDone{ false };
    std::atomic<bool> automationDone{ false };
    std::atomic<int> nonFiniteSamples{ 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> block (2, 256);
            juce::MidiBuffer midi;
            juce::Random random (1);

            for (int call = 0; call < 300; ++call)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        block.setSample (channel, i, random.nextFloat() - 0.5f);

                processor.processBlock (block, midi);

                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < 256; ++i)
                        if (!std::isfinite (block.getSample (channel, i)))
                            ++nonFiniteSamples;
            }

            audioDone = true;
        });

    std::thread automation (
        [&]
        {
            juce::Random random (2);
            const auto& parameters = processor.getParameters();

            // Automation keeps going until the last block, so every block overlaps with parameter
            // changes.
            while (!audioDone)
            {
                auto* parameter = parameters[random.nextInt (parameters.size())];
                parameter->setValueNotifyingHost (random.nextFloat());
            }

            automationDone = true;
        });

    // This thread is the message thread: timer ticks and change messages are delivered meanwhile.
    while (!(audioDone && automationDone))
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);

    // Both threads have set their flags before the loop above ends, so these joins only collect
    // finished threads.
    audio.join();
    automation.join();

    EXPECT_EQ (nonFiniteSamples, 0);
}
