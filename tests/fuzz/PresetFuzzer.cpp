// Preset files from anywhere: whatever a file in the presets folder holds, loading it must not
// crash and must leave every parameter within 0..1 and processing running; the state and the
// preset file that the processor then writes must read back whole, to the same bytes.

#include "FuzzedProcessor.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& processor = FuzzedProcessor::get();
    const auto file = juce::File (PresetPaths().getPresetsFolderPath()).getChildFile ("Fuzzed.tqp");

    if (!file.replaceWithData (data, size))
        std::abort();

    processor.loadPresetFromFile (file.getFullPathName());
    FuzzedProcessor::checkInvariants (processor);
    FuzzedProcessor::checkStateReadsBack (processor);
    FuzzedProcessor::checkPresetReadsBack (processor);
    return 0;
}
