#include "DemoSignal.h"

namespace
{
enum class Voice
{
    pluck,
    kick,
    snare,
    hat
};

struct Event
{
    double start;     // seconds
    Voice voice;      //
    double frequency; // Hz, for plucks
    float pan;        // 0 left .. 1 right
};

// A phrase in A minor over a sparse beat, then room for the tails.
const Event phrase[] = {
    { 0.00, Voice::kick, 0.0, 0.5f },      { 0.00, Voice::pluck, 220.00, 0.35f },
    { 0.50, Voice::pluck, 261.63, 0.65f }, { 1.00, Voice::snare, 0.0, 0.5f },
    { 1.00, Voice::pluck, 329.63, 0.40f }, { 1.50, Voice::hat, 0.0, 0.70f },
    { 1.75, Voice::pluck, 392.00, 0.60f }, { 2.50, Voice::kick, 0.0, 0.5f },
    { 2.50, Voice::pluck, 440.00, 0.30f }, { 3.25, Voice::snare, 0.0, 0.5f },
    { 3.50, Voice::pluck, 329.63, 0.70f }, { 4.00, Voice::hat, 0.0, 0.30f },
    { 4.25, Voice::pluck, 293.66, 0.45f }, { 5.00, Voice::kick, 0.0, 0.5f },
    { 5.00, Voice::pluck, 220.00, 0.55f }, { 5.50, Voice::snare, 0.0, 0.5f },
};

// Levels that leave room for the plug-in's wet and dry paths adding up (the phrase peaks near -10 dBFS).
constexpr float pluckLevel = 0.18f, kickLevel = 0.25f, snareLevel = 0.13f, hatLevel = 0.06f;

/** Karplus-Strong: a delay line of one period filled with noise, fed back through a two-point average. */
std::vector<float> renderPluck (double sampleRate, double frequency, juce::Random& random)
{
    const auto period = juce::jmax (2, juce::roundToInt (sampleRate / frequency));
    const auto length = (size_t) (1.5 * sampleRate);
    constexpr float decay = 0.996f;

    std::vector<float> line ((size_t) period);

    for (auto& sample : line)
        sample = random.nextFloat() * 2.0f - 1.0f;

    std::vector<float> out (length);

    for (size_t i = 0; i < length; ++i)
    {
        const auto position = i % (size_t) period;
        const auto next = (position + 1) % (size_t) period;
        out[i] = line[position];
        line[position] = decay * 0.5f * (line[position] + line[next]);
    }

    return out;
}

/** A sine that falls from 150 Hz to 45 Hz under a fast exponential decay. */
std::vector<float> renderKick (double sampleRate)
{
    std::vector<float> out ((size_t) (0.5 * sampleRate));
    double phase = 0.0;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto frequency = 45.0 + 105.0 * std::exp (-t * 30.0);
        phase += juce::MathConstants<double>::twoPi * frequency / sampleRate;
        out[i] = (float) (std::sin (phase) * std::exp (-t * 8.0));
    }

    return out;
}

/** Noise under an exponential decay; the hi-hat's noise is differentiated to brighten it. */
std::vector<float> renderNoiseHit (double sampleRate, double seconds, double decayRate, bool bright,
                                   juce::Random& random)
{
    std::vector<float> out ((size_t) (seconds * sampleRate));
    float previous = 0.0f;

    for (size_t i = 0; i < out.size(); ++i)
    {
        const auto noise = random.nextFloat() * 2.0f - 1.0f;
        const auto shaped = bright ? 0.5f * (noise - previous) : noise;
        previous = noise;
        out[i] = shaped * (float) std::exp (-(double) i / sampleRate * decayRate);
    }

    return out;
}

std::vector<float> renderVoice (const Event& event, double sampleRate, juce::Random& random)
{
    auto scaled = [] (std::vector<float> samples, float level)
    {
        for (auto& sample : samples)
            sample *= level;

        return samples;
    };

    switch (event.voice)
    {
        case Voice::pluck:
            return scaled (renderPluck (sampleRate, event.frequency, random), pluckLevel);
        case Voice::kick:
            return scaled (renderKick (sampleRate), kickLevel);
        case Voice::snare:
            return scaled (renderNoiseHit (sampleRate, 0.3, 18.0, false, random), snareLevel);
        case Voice::hat:
            return scaled (renderNoiseHit (sampleRate, 0.08, 60.0, true, random), hatLevel);
    }

    return {};
}
} // namespace

juce::AudioBuffer<float> DemoSignal::generate (double sampleRate, double seconds, int numChannels)
{
    const auto length = juce::jmax (0, (int) std::ceil (seconds * sampleRate));
    juce::AudioBuffer<float> stereo (2, length);
    stereo.clear();

    juce::Random random (20151); // a fixed seed: the signal is the same on every run

    for (const auto& event : phrase)
    {
        const auto start = (int) std::round (event.start * sampleRate);

        if (start >= length)
            continue;

        const auto voice = renderVoice (event, sampleRate, random);
        const auto count = juce::jmin ((int) voice.size(), length - start);
        const float gains[] = { std::sqrt (1.0f - event.pan), std::sqrt (event.pan) };

        for (int channel = 0; channel < 2; ++channel)
            stereo.addFrom (channel, start, voice.data(), count, gains[channel]);
    }

    if (numChannels >= 2)
        return stereo;

    juce::AudioBuffer<float> mono (1, length);
    mono.copyFrom (0, 0, stereo, 0, 0, length);
    mono.addFrom (0, 0, stereo, 1, 0, length);
    mono.applyGain (0.5f);
    return mono;
}
