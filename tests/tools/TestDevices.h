#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

/** The memory devices that output tests write to. */
enum class TestDevice
{
    null = 3, ///< takes every byte
    full = 7  ///< refuses every byte: no space left on the device
};

/** A character device for a test to write to. An ordinary user gets the system's own (/dev/null,
    /dev/full), which such a user cannot replace; root gets a node of the same device made in the
    folder, so that a program that wrongly replaced its output could never destroy the system's.
    A non-existent file when root cannot make device nodes. */
inline juce::File testDevice (const juce::File& folder, TestDevice device)
{
    const auto name = device == TestDevice::null ? juce::String ("null") : juce::String ("full");

    if (geteuid() != 0)
        return juce::File ("/dev/" + name);

    const auto node = folder.getChildFile (name);
    constexpr unsigned int memoryDevices = 1;

    if (!node.exists())
        mknod (node.getFullPathName().toRawUTF8(), S_IFCHR | 0666,
               makedev (memoryDevices, (unsigned int) device));

    return node;
}
