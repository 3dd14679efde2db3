#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** What a host hears of a processor: a listener registered on the processor itself, as the plug-in
    wrappers register theirs to pass parameter changes on to the host, recording every value told. */
class HostListener : private juce::AudioProcessorListener
{
public:
    explicit HostListener (juce::AudioProcessor& p)
        : processor (p)
    {
        processor.addListener (this);
    }

    ~HostListener() override { processor.removeListener (this); }

    HostListener (const HostListener&) = delete;
    HostListener& operator= (const HostListener&) = delete;

    /** Every parameter value the host has been told, in order. */
    const std::vector<float>& getValuesTold() const { return valuesTold; }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float newValue) override
    {
        valuesTold.push_back (newValue);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    std::vector<float> valuesTold;
};
