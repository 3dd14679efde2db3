// Host state from anywhere: whatever the bytes, setStateInformation must not crash, must leave
// every parameter within 0..1 and processing running, and the state it then reports must read
// back to the same bytes.

#include "FuzzedProcessor.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    auto& processor = FuzzedProcessor::get();
    processor.setStateInformation (data, static_cast<int> (size));
    FuzzedProcessor::checkInvariants (processor);

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    juce::MemoryBlock again;
    processor.getStateInformation (again);

    if (again != state)
        std::abort();

    return 0;
}
