#pragma once

#include "processor/QuillmoteAudioProcessor.h"

/** Listens to every parameter of a processor and records, for each change it is told of, whether
    processing was suspended at that moment. */
class SuspensionProbe : private juce::AudioProcessorParameter::Listener
{
public:
    explicit SuspensionProbe (QuillmoteAudioProcessor& p)
        : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~SuspensionProbe() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    /** The number of changes seen. */
    int getNumChanges() const { return numChanges; }

    /** True when processing was suspended at every change seen. */
    bool wasAlwaysSuspended() const { return alwaysSuspended; }

private:
    void parameterValueChanged (int, float) override
    {
        ++numChanges;
        alwaysSuspended = alwaysSuspended && processor.isSuspended();
    }

    void parameterGestureChanged (int, bool) override {}

    QuillmoteAudioProcessor& processor;
    int numChanges = 0;
    bool alwaysSuspended = true;
};
