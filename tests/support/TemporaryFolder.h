#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

/** Creates a new, empty folder in the temporary directory, named after prefix. The name is made
    and the folder created in one step, so test programs that run side by side never share one. */
inline juce::File createTemporaryFolder (const juce::String& prefix)
{
    auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile (prefix + "-XXXXXX")
                    .getFullPathName()
                    .toStdString();

    if (mkdtemp (path.data()) == nullptr)
        throw std::runtime_error ("no temporary folder could be created at " + path);

    return juce::File (path);
}
