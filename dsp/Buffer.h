#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace TessaroDSP
{
/** A heap array of samples whose address is a multiple of 16 bytes, zero-filled on every resize.

    The array starts on a cache line and owns whole cache lines: no two Buffers share a line, so the
    worker threads of two convolvers never write into each other's lines, and spectra are aligned for
    the widest vector loads.

    The owner may exchange the data and size of two Buffers directly (each keeps its own inUse);
    the two-stage convolver swaps its double buffers that way. A Buffer is never copied.
*/
template <typename SampleType>
class Buffer
{
public:
    /** Alignment of data in bytes: a cache line, a multiple of the 16 that four-float SIMD needs. */
    static constexpr std::size_t alignment = 64;

    /** Creates an empty buffer that owns nothing. */
    Buffer() { resize (0); }

    /** Frees the array. */
    virtual ~Buffer() { std::free (data); }

    Buffer (const Buffer&) = delete;
    Buffer& operator= (const Buffer&) = delete;

    /** Makes the buffer hold n samples, all zero; reallocates only when n differs from size.
        Throws std::bad_alloc when the memory cannot be had, as operator new does. */
    void resize (std::size_t n)
    {
        if (n != size)
        {
            std::free (data);
            data = nullptr;
            size = 0;

            if (n > 0)
            {
                void* memory = nullptr;

                if (posix_memalign (&memory, alignment, roundUpToAlignment (n * sizeof (SampleType))) != 0)
                    throw std::bad_alloc();

                data = static_cast<SampleType*> (memory);
                size = n;
            }
        }

        if (size > 0)
            std::memset (data, 0, size * sizeof (SampleType));
    }

    /** The first sample; null while nothing is allocated. */
    SampleType* data = nullptr;

    /** The number of samples in data. */
    std::uint64_t size = 0;

    /** A marker for the owner; the Buffer itself only clears it at construction. */
    bool inUse = false;

private:
    static constexpr std::size_t roundUpToAlignment (std::size_t bytes)
    {
        return (bytes + alignment - 1) / alignment * alignment;
    }
};

} // namespace TessaroDSP
