/*
 * Turns mono double samples into the bytes of a 24-bit PCM WAVE file and saves them. encode builds
 * the whole file in one vector: a 44-byte header whose size fields come from the sample count,
 * then each sample clamped, scaled and stored as three little-endian bytes. write only passes that
 * vector to a binary stream.
 */
#include "MonoWaveWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace
{
constexpr int bytesPerSample = 3;
constexpr int headerBytes = 44;
constexpr double fullScale = 8388607.0; // 2^23 - 1

void appendTag (std::vector<std::uint8_t>& bytes, const char* tag)
{
    bytes.insert (bytes.end(), tag, tag + 4);
}

void appendLittleEndian (std::vector<std::uint8_t>& bytes, std::uint32_t value, int numBytes)
{
    for (int i = 0; i < numBytes; ++i)
        bytes.push_back ((std::uint8_t) (value >> (8 * i)));
}
} // namespace

std::vector<std::uint8_t> MonoWaveWriter::encode (const std::vector<double>& samples, int sampleRate)
{
    const auto dataBytes = (std::uint32_t) (samples.size() * bytesPerSample);

    std::vector<std::uint8_t> bytes;
    bytes.reserve (headerBytes + dataBytes);

    appendTag (bytes, "RIFF");
    // The RIFF size counts everything after its own 8-byte header: 36 + dataBytes.
    appendLittleEndian (bytes, headerBytes - 8 + dataBytes, 4);
    appendTag (bytes, "WAVE");
    appendTag (bytes, "fmt ");
    appendLittleEndian (bytes, 16, 4);                                          // fmt chunk size
    appendLittleEndian (bytes, 1, 2);                                           // PCM
    appendLittleEndian (bytes, 1, 2);                                           // one channel
    appendLittleEndian (bytes, (std::uint32_t) sampleRate, 4);                  // frames per second
    appendLittleEndian (bytes, (std::uint32_t) sampleRate * bytesPerSample, 4); // bytes per second
    appendLittleEndian (bytes, bytesPerSample, 2);                              // block align
    appendLittleEndian (bytes, 8 * bytesPerSample, 2);                          // bits per sample
    appendTag (bytes, "data");
    appendLittleEndian (bytes, dataBytes, 4);

    for (auto sample : samples)
    {
        const auto value = std::lround (std::clamp (sample, -1.0, 1.0) * fullScale);
        // The cast keeps a negative value's two's-complement bits, so the low three bytes hold the
        // signed sample: -1.0 becomes -8388607, stored as 01 00 80.
        appendLittleEndian (bytes, (std::uint32_t) value, bytesPerSample);
    }

    return bytes;
}

bool MonoWaveWriter::write (const std::string& path, const std::vector<double>& samples, int sampleRate)
{
    const auto bytes = encode (samples, sampleRate);
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (reinterpret_cast<const char*> (bytes.data()), (std::streamsize) bytes.size());
    // False if opening the file or writing failed.
    return (bool) file;
}
