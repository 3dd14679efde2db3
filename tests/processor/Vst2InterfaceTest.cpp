#include <juce_audio_processors/juce_audio_processors.h>

// The VST 2.4 interface exactly as JUCE's plug-in and host code include it.
namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
} // namespace Vst2

#include <juce_audio_processors/format_types/juce_VSTCommon.h>

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

/*  Two places where JUCE relies on the structure sizes of the VST 2.4 SDK rather than on those of
    fst: under AddressSanitizer, each test fails with the raw fst declarations. */

TEST (Vst2InterfaceTest, SpeakerArrangementsHoldTheSpeakersJucesHostCodeWrites)
{
    using Holder = juce::SpeakerMappings::VstSpeakerConfigurationHolder;

    for (const auto& channels :
         { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(),
           juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create7point1() })
    {
        const Holder fromChannels (channels);
        const Holder copy (fromChannels.get());
        Holder assigned;
        assigned = copy;

        EXPECT_EQ (assigned.get().numChannels, channels.size());
        EXPECT_EQ (juce::SpeakerMappings::vstArrangementTypeToChannelSet (assigned.get()), channels)
            << channels.getDescription();
    }
}

namespace
{
Vst2::VstIntPtr hostCallback (Vst2::AEffect*, int opcode, int, Vst2::VstIntPtr, void*, float)
{
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

/** The short label as a string, reading at most the label, its terminator and nothing beyond. */
std::string shortLabelOf (const Vst2::VstPinProperties& pin)
{
    const auto* text = pin.shortLabel;
    return std::string (text, strnlen (text, sizeof (pin.shortLabel) + 1));
}
} // namespace

TEST (Vst2InterfaceTest, PinPropertiesHoldTheTerminatedShortLabelOfThePlugIn)
{
    auto* library = dlopen (QUILLMOTE_VST2_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (library, nullptr) << dlerror();

    using PluginMain = Vst2::AEffect* (*) (Vst2::audioMasterCallback);
    const auto pluginMain = reinterpret_cast<PluginMain> (dlsym (library, "VSTPluginMain"));
    ASSERT_NE (pluginMain, nullptr);

    auto* effect = pluginMain (hostCallback);
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->magic, Vst2::kEffectMagic);
    EXPECT_EQ (effect->numInputs, 2);
    EXPECT_EQ (effect->numOutputs, 2);
    EXPECT_EQ (effect->numParams, 19);
    EXPECT_EQ (effect->uniqueID, (int) juce::ByteOrder::bigEndianInt ("QlmT"));
    effect->dispatcher (effect, Vst2::effOpen, 0, 0, nullptr, 0.0f);

    struct Case
    {
        int opcode, index;
        const char* label;
    };

    // "Output L" fills the eight characters of the short label; its terminator goes beyond them.
    const Case cases[] = { { Vst2::effGetInputProperties, 0, "Input L" },
                           { Vst2::effGetInputProperties, 1, "Input R" },
                           { Vst2::effGetOutputProperties, 0, "Output L" },
                           { Vst2::effGetOutputProperties, 1, "Output R" } };

    for (const auto& c : cases)
    {
        Vst2::VstPinProperties pin;
        std::memset (&pin, 0x55, sizeof (pin));

        EXPECT_EQ (effect->dispatcher (effect, c.opcode, c.index, 0, &pin, 0.0f), 1);
        EXPECT_STREQ (pin.label, c.label);
        EXPECT_EQ (shortLabelOf (pin), c.label);
    }

    effect->dispatcher (effect, Vst2::effClose, 0, 0, nullptr, 0.0f);
    // The library stays loaded: JUCE's plug-in code keeps process-wide state until exit.
}
