#include "FreezeTexture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr double pi = 3.14159265358979323846;

constexpr int lowestBand = -14;              // 1 kHz * 2^(-14/3): about 40 Hz
constexpr int highestBand = 12;              // 1 kHz * 2^(12/3): 16 kHz
constexpr double bandQ = 2.78;               // two cascaded sections cross their neighbours at -3 dB
constexpr double longestDecaySeconds = 16.0; // time to fall by 60 dB at the lowest frequencies
constexpr double decayKneeHz = 2500.0;       // above this the decay time shortens in proportion
constexpr double swellSeconds = 0.02;        // time constant of the onset
constexpr double breathingDepth = 0.35;      // depth of each band's slow level modulation
constexpr double taperSeconds = 2.0;         // final fade to exact silence
constexpr double goldenRatio = 0.6180339887498949;

/** A small, fast, well-mixed generator: splitmix64. The same seed gives the same noise. */
class NoiseSource
{
public:
    explicit NoiseSource (std::uint64_t seed)
        : state (seed)
    {
    }

    /** Returns the next sample of white noise, uniform in [-1, 1). */
    double next()
    {
        state += 0x9e3779b97f4a7c15ull;
        auto z = state;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return (double) (z >> 11) * 0x1.0p-52 - 1.0;
    }

private:
    std::uint64_t state;
};

/** A band-pass biquad with 0 dB gain at its centre, transposed direct form II. */
class BandPass
{
public:
    BandPass (double centreHz, double q)
    {
        const auto w0 = 2.0 * pi * centreHz / FreezeTexture::sampleRate;
        const auto alpha = std::sin (w0) / (2.0 * q);
        const auto a0 = 1.0 + alpha;
        b0 = alpha / a0;
        a1 = -2.0 * std::cos (w0) / a0;
        a2 = (1.0 - alpha) / a0;
    }

    /** Filters one sample. */
    double process (double x)
    {
        const auto y = b0 * x + z1;
        z1 = z2 - a1 * y;
        z2 = -b0 * x - a2 * y;
        return y;
    }

private:
    double b0 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
};

double fractionalPart (double x)
{
    return x - std::floor (x);
}

/** The band's starting level: pink (equal energy per band) with a gentle extra tilt above 1 kHz
    and less weight on the lowest rumble. */
double bandLevel (double centreHz)
{
    auto level = std::pow (centreHz / 1000.0, -0.5);

    if (centreHz > 1000.0)
        level *= std::pow (centreHz / 1000.0, -0.25);

    if (centreHz < 80.0)
        level *= centreHz / 80.0;

    return level;
}

/** Seconds for the band to fall by 60 dB: long in the bass, shorter as the frequency rises. */
double bandDecaySeconds (double centreHz)
{
    return longestDecaySeconds / (1.0 + centreHz / decayKneeHz);
}

/** Adds one band of the diffuse field to the output. */
void addBand (int band, std::vector<double>& out)
{
    const auto centreHz = 1000.0 * std::pow (2.0, band / 3.0);
    const auto index = band - lowestBand;
    const auto rate = (double) FreezeTexture::sampleRate;

    NoiseSource noise (0x5eed0000ull + (std::uint64_t) index);
    BandPass first (centreHz, bandQ), second (centreHz, bandQ);

    const auto decayPerFrame = std::exp (std::log (0.001) / (bandDecaySeconds (centreHz) * rate));
    const auto breathingHz = 0.03 + 0.15 * fractionalPart (index * goldenRatio);
    const auto breathingPhase = 2.0 * pi * fractionalPart (index * 0.7548776662466927);
    auto level = bandLevel (centreHz);

    for (int i = 0; i < (int) out.size(); ++i)
    {
        const auto t = i / rate;
        const auto breathing = 1.0 + breathingDepth * std::sin (2.0 * pi * breathingHz * t + breathingPhase);
        out[(size_t) i] += second.process (first.process (noise.next())) * level * breathing;
        level *= decayPerFrame;
    }
}

void applySwellAndTaper (std::vector<double>& out)
{
    const auto rate = (double) FreezeTexture::sampleRate;
    const auto swellPerFrame = std::exp (-1.0 / (swellSeconds * rate));
    auto remaining = 1.0;

    for (auto& sample : out)
    {
        sample *= 1.0 - remaining;
        remaining *= swellPerFrame;
    }

    const auto taperFrames = (int) (taperSeconds * rate);
    const auto taperStart = (int) out.size() - taperFrames;

    for (int k = 0; k < taperFrames; ++k)
        out[(size_t) (taperStart + k)] *= 0.5 * (1.0 + std::cos (pi * (k + 1) / taperFrames));
}

void normalise (std::vector<double>& out)
{
    auto peak = 0.0;

    for (auto sample : out)
        peak = std::max (peak, std::abs (sample));

    for (auto& sample : out)
        sample *= FreezeTexture::peakLevel / peak;
}
} // namespace

std::vector<double> FreezeTexture::render()
{
    std::vector<double> out ((size_t) numFrames, 0.0);

    for (int band = lowestBand; band <= highestBand; ++band)
        addBand (band, out);

    applySwellAndTaper (out);
    normalise (out);
    return out;
}
