#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Encodes mono samples as a canonical RIFF WAVE file of 24-bit signed PCM: a 44-byte header
    ("RIFF", "WAVE", a 16-byte "fmt " chunk and a "data" chunk) followed by the samples,
    little-endian, three bytes each.
*/
class MonoWaveWriter
{
public:
    /** Returns the file's bytes; samples in -1..1 are scaled to the 24-bit range and rounded. */
    static std::vector<std::uint8_t> encode (const std::vector<double>& samples, int sampleRate);

    /** Writes the encoded file to path; returns false when it cannot be written whole. */
    static bool write (const std::string& path, const std::vector<double>& samples, int sampleRate);
};
