/*
 * Checks TessaroDSP::Buffer. A default buffer holds no memory; resize leaves zeroed,
 * 16-byte-aligned storage of the requested size, reuses the block when the size is unchanged,
 * releases it at zero, and leaves inUse as it was.
 */
#include "dsp/Buffer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
bool isAligned (const void* address)
{
    return reinterpret_cast<std::uintptr_t> (address) % 16 == 0;
}

bool holdsOnlyZeros (const TessaroDSP::Buffer<float>& buffer)
{
    // Reads exactly size elements, so a buffer of size 0 counts as holding only zeros.
    for (std::uint64_t i = 0; i < buffer.size; ++i)
        if (buffer.data[i] != 0.0f)
            return false;

    return true;
}
} // namespace

TEST (BufferTest, StartsEmptyAndNotInUse)
{
    TessaroDSP::Buffer<float> buffer;
    EXPECT_EQ (buffer.data, nullptr);
    EXPECT_EQ (buffer.size, 0u);
    EXPECT_FALSE (buffer.inUse);
}

TEST (BufferTest, ResizeAllocatesAlignedZeros)
{
    // Most of these sizes are not a multiple of four floats, so the alignment cannot come from the
    // size.
    for (std::size_t n : { 1u, 3u, 4u, 17u, 1025u, 65536u })
    {
        TessaroDSP::Buffer<float> buffer;
        buffer.resize (n);
        EXPECT_EQ (buffer.size, n);
        EXPECT_TRUE (isAligned (buffer.data)) << n;
        EXPECT_TRUE (holdsOnlyZeros (buffer)) << n;
    }
}

TEST (BufferTest, ResizeToCurrentSizeClearsInPlace)
{
    TessaroDSP::Buffer<float> buffer;
    buffer.resize (100);
    float* const address = buffer.data;

    for (int i = 0; i < 100; ++i)
        buffer.data[i] = (float) i + 1.0f;

    // The same size keeps the block at the same address but still clears its contents.
    buffer.resize (100);
    EXPECT_EQ (buffer.data, address);
    EXPECT_TRUE (holdsOnlyZeros (buffer));
}

TEST (BufferTest, ResizeToNewSizeHoldsOnlyZerosAndResizeToZeroReleases)
{
    TessaroDSP::Buffer<float> buffer;
    buffer.resize (8);

    for (int i = 0; i < 8; ++i)
        buffer.data[i] = 1.0f;

    // Growing the buffer keeps none of the old values.
    buffer.resize (20);
    EXPECT_EQ (buffer.size, 20u);
    EXPECT_TRUE (holdsOnlyZeros (buffer));

    buffer.resize (0);
    EXPECT_EQ (buffer.size, 0u);
    EXPECT_EQ (buffer.data, nullptr);
}

TEST (BufferTest, ResizeLeavesInUseToTheOwner)
{
    TessaroDSP::Buffer<float> buffer;
    buffer.inUse = true;
    // inUse belongs to whoever owns the buffer; neither allocating nor releasing changes it.
    buffer.resize (4);
    buffer.resize (0);
    EXPECT_TRUE (buffer.inUse);
}
