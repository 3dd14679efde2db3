// Section "Convolution": Quillmote's two-stage convolver as the processor drives it (head block = host
// block, tail block 1024) beside zita-convolver, non-uniform and forced uniform, and beside the
// design's floor: one multiply-accumulate pass over a frequency-domain delay line of the tail
// stage's size per tail block. Every engine's output is checked against the direct convolution on
// a window at the end of its run.

#include "LoadMeter.h"
#include "Sections.h"

#include "dsp/Convolver.h"
#include "dsp/SplitComplex.h"

#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int tailBlockSize = 1024;
constexpr int tailBins = tailBlockSize + 1;
constexpr double audioSecondsPerRun = 4.0;
constexpr int checkWindow = 256;
constexpr double checkTolerance = 1e-4; // largest error relative to the window's peak
constexpr int zitaMaxPartition = 8192;
constexpr int hostBlocks[] = { 64, 256, 1024 };

struct ImpulseCase
{
    const char* name;
    double seconds;
    double sampleRate;
};

constexpr ImpulseCase impulseCases[] = { { "1.62 s", 1.62, 48000.0 },
                                         { "10 s", 10.0, 48000.0 },
                                         { "25 s", 25.0, 48000.0 },
                                         { "25 s", 25.0, 96000.0 } };

std::vector<float> noise (std::size_t length, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> signal (length);

    for (auto& x : signal)
        x = distribution (generator);

    return signal;
}

/** Noise decaying by 60 dB over its length: a reverberant response of the given duration. */
std::vector<float> decayingNoise (std::size_t length)
{
    auto ir = noise (length, 1);

    for (std::size_t i = 0; i < length; ++i)
        ir[i] *= 0.1f * std::pow (10.0f, -3.0f * (float) i / (float) length);

    return ir;
}

/** The direct convolution of input with ir at the last `checkWindow` output positions, in double. */
std::vector<double> directConvolutionWindow (const std::vector<float>& input, const std::vector<float>& ir)
{
    std::vector<double> window;

    for (std::size_t t = input.size() - checkWindow; t < input.size(); ++t)
    {
        double y = 0.0;

        for (std::size_t k = 0; k < ir.size() && k <= t; ++k)
            y += (double) ir[k] * (double) input[t - k];

        window.push_back (y);
    }

    return window;
}

/** The largest error of the output's last samples against the reference, relative to its peak. */
double relativeError (const std::vector<float>& output, const std::vector<double>& reference)
{
    double error = 0.0, peak = 0.0;
    const std::size_t start = output.size() - reference.size();

    for (std::size_t i = 0; i < reference.size(); ++i)
    {
        error = std::max (error, std::abs ((double) output[start + i] - reference[i]));
        peak = std::max (peak, std::abs (reference[i]));
    }

    return error / peak;
}

/** A streaming convolver driven one host block at a time. */
class Engine
{
public:
    virtual ~Engine() = default;

    /** Convolves one host block. */
    virtual void process (const float* in, float* out) = 0;

    /** Waits for the background work that belongs to the audio processed so far. */
    virtual void finish() {}
};

/** TessaroDSP::Convolver as the processor uses it: head block = host block, tail block 1024. */
class QuillmoteEngine : public Engine
{
public:
    QuillmoteEngine (const std::vector<float>& ir, int blockSizeToUse)
        : blockSize (blockSizeToUse)
    {
        convolver.init (blockSize, tailBlockSize, ir.data(), (int) ir.size());
    }

    void process (const float* in, float* out) override { convolver.process (in, out, blockSize); }

    void finish() override { convolver.waitForBackgroundProcessing(); }

private:
    int blockSize;
    TessaroDSP::Convolver convolver;
};

/** zita-convolver starts its level threads without waiting for them to run, and takes a level whose
    thread has not run yet for stopped: stop_process then misses it, and once the thread runs it
    waits forever, and so does cleanup (under load the calling thread meanwhile does such a level's
    work itself). The bench therefore waits until every level thread runs. zita offers no call for
    that; its level states are read through an explicit instantiation, the one standard way to name
    a private member. */
template <typename Tag, typename Tag::type member>
struct PrivateMember
{
    friend typename Tag::type get (Tag) { return member; }
};

struct ConvprocLevels
{
    using type = Convlevel* (Convproc::*) [Convproc::MAXLEV];
    friend type get (ConvprocLevels);
};

struct ConvprocLevelCount
{
    using type = uint32_t Convproc::*;
    friend type get (ConvprocLevelCount);
};

struct ConvlevelState
{
    using type = volatile uint32_t Convlevel::*;
    friend type get (ConvlevelState);
};

template struct PrivateMember<ConvprocLevels, &Convproc::_convlev>;
template struct PrivateMember<ConvprocLevelCount, &Convproc::_nlevels>;
template struct PrivateMember<ConvlevelState, &Convlevel::_stat>;

/** Convlevel::ST_IDLE (private to zita-convolver): the state of a level whose thread has not run. */
constexpr uint32_t levelIdle = 0;

/** True once the thread of every level from `firstThreadedLevel` on has begun its loop. */
bool levelThreadsRun (Convproc& convolver, uint32_t firstThreadedLevel)
{
    const auto& levels = convolver.*get (ConvprocLevels{});

    for (uint32_t k = firstThreadedLevel; k < convolver.*get (ConvprocLevelCount{}); ++k)
        if (levels[k]->*get (ConvlevelState{}) == levelIdle)
            return false;

    return true;
}

/** zita-convolver in vector mode, one input and output; process waits for its late levels, so
    every output block is complete when it returns. */
class ZitaEngine : public Engine
{
public:
    ZitaEngine (const std::vector<float>& ir, int blockSizeToUse, int minPartition, int maxPartition)
        : blockSize (blockSizeToUse)
    {
        const auto length = (uint32_t) ir.size();
        convolver->set_options (Convproc::OPT_VECTOR_MODE);
        convolver->configure (1, 1, length, (uint32_t) blockSize, (uint32_t) minPartition,
                              (uint32_t) maxPartition, 0.0f);
        convolver->impdata_create (0, 0, 1, const_cast<float*> (ir.data()), 0, (int32_t) length);
        convolver->start_process (0, SCHED_OTHER);

        // The first level runs in the calling thread when its partition is the period.
        const uint32_t firstThreadedLevel = minPartition == blockSize ? 1 : 0;

        while (!levelThreadsRun (*convolver, firstThreadedLevel))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    /** Stops the convolver. Its level threads still post their level's semaphore after reporting
        idle, so a stopped convolver is freed only when the next one stops, long after its threads
        have left. */
    ~ZitaEngine() override
    {
        convolver->stop_process();

        while (!convolver->check_stop())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        static std::unique_ptr<Convproc> stopped;
        stopped = std::move (convolver);
    }

    void process (const float* in, float* out) override
    {
        std::copy (in, in + blockSize, convolver->inpdata (0));
        convolver->process (true);
        std::copy (convolver->outdata (0), convolver->outdata (0) + blockSize, out);
    }

private:
    int blockSize;
    std::unique_ptr<Convproc> convolver = std::make_unique<Convproc>();
};

/** Runs one engine configuration: a fresh engine over the whole input, timing only the
    processing; remembers the worst check error of its runs. */
class EngineRun
{
public:
    EngineRun (std::function<std::unique_ptr<Engine>()> makeEngineToUse, const std::vector<float>& inputToUse,
               const std::vector<double>& referenceToUse, int blockSizeToUse, double sampleRateToUse)
        : makeEngine (std::move (makeEngineToUse))
        , input (inputToUse)
        , reference (referenceToUse)
        , blockSize (blockSizeToUse)
        , sampleRate (sampleRateToUse)
        , output (input.size())
    {
    }

    Load operator()()
    {
        const auto engine = makeEngine();
        const LoadMeter meter;

        for (std::size_t done = 0; done < input.size(); done += (std::size_t) blockSize)
            engine->process (input.data() + done, output.data() + done);

        engine->finish();
        const Load load = meter.perAudioSecond ((double) input.size() / sampleRate);
        error = std::max (error, relativeError (output, reference));
        return load;
    }

    /** The largest error against the direct convolution over all runs so far. */
    double error = 0.0;

private:
    std::function<std::unique_ptr<Engine>()> makeEngine;
    const std::vector<float>& input;
    const std::vector<double>& reference;
    int blockSize;
    double sampleRate;
    std::vector<float> output;
};

/** The number of tail-block partitions of the rest-of-tail stage for an impulse response. */
int tailPartitions (int irLength)
{
    return std::max (0, (irLength - 2 * tailBlockSize + tailBlockSize - 1) / tailBlockSize);
}

/** The floor: per tail block, one complexMultiplyAccumulate over every partition of a delay line
    of the tail stage's size (input spectra times impulse spectra, 1025 bins each). */
class FloorRun
{
public:
    FloorRun (int partitionsToUse, int tailBlocksToUse, double sampleRateToUse)
        : partitions (partitionsToUse)
        , tailBlocks (tailBlocksToUse)
        , sampleRate (sampleRateToUse)
    {
        const auto values = noise ((std::size_t) tailBins, 4);

        for (int p = 0; p < partitions; ++p)
            for (auto* spectra : { &inputSpectra, &impulseSpectra })
            {
                auto spectrum = std::make_unique<TessaroDSP::SplitComplex> (tailBins);
                std::copy (values.begin(), values.end(), spectrum->re.data);
                std::copy (values.rbegin(), values.rend(), spectrum->im.data);
                spectra->push_back (std::move (spectrum));
            }
    }

    Load operator()()
    {
        const LoadMeter meter;

        for (int block = 0; block < tailBlocks; ++block)
        {
            result.re.resize (tailBins);
            result.im.resize (tailBins);

            for (int p = 0; p < partitions; ++p)
                TessaroDSP::complexMultiplyAccumulate (
                    result, *impulseSpectra[(std::size_t) p],
                    *inputSpectra[(std::size_t) ((block + p) % partitions)]);
        }

        return meter.perAudioSecond (tailBlocks * tailBlockSize / sampleRate);
    }

private:
    int partitions;
    int tailBlocks;
    double sampleRate;
    std::vector<std::unique_ptr<TessaroDSP::SplitComplex>> inputSpectra, impulseSpectra;
    TessaroDSP::SplitComplex result{ tailBins };
};

const char* checkText (double error)
{
    return error <= checkTolerance ? "ok" : "WRONG";
}

/** Milliseconds of CPU per second of audio. */
double ms (double cpuSecondsPerAudioSecond)
{
    return 1000.0 * cpuSecondsPerAudioSecond;
}

void printLegend()
{
    std::printf ("\n1-3. Convolution, mono, CPU ms per second of audio (median of %d runs of %.0f s, all "
                 "configurations of one response run in turn)\n",
                 repeats, audioSecondsPerRun);
    std::printf ("     Quillmote: Convolver, head block = host block, tail block %d on its worker thread\n",
                 tailBlockSize);
    std::printf ("     zita NU: zita-convolver non-uniform, min partition = host block, max %d, vector mode, "
                 "late levels awaited\n",
                 zitaMaxPartition);
    std::printf ("     zita U: zita-convolver forced uniform, min = max partition = period = %d\n",
                 tailBlockSize);
    std::printf (
        "     floor: one complexMultiplyAccumulate pass over the tail stage's delay line per %d samples\n",
        tailBlockSize);
    std::printf (
        "     'all' = CPU over all threads, 'audio'/'call' = the calling (audio) thread; check = error "
        "vs direct convolution\n\n");
    std::printf ("%-7s %5s %5s | %9s %9s %5s | %9s %9s %5s | %8s %8s\n", "IR", "kHz", "block", "Qm all",
                 "Qm audio", "check", "zNU all", "zNU call", "check", "all/zNU", "aud/zNU");
}

/** Measures and prints one impulse response's rows and records its targets. */
void runImpulseCase (const ImpulseCase& impulseCase, Targets& targets)
{
    const double rate = impulseCase.sampleRate;
    const auto ir = decayingNoise ((std::size_t) std::lround (impulseCase.seconds * rate));
    const auto inputLength = (std::size_t) (audioSecondsPerRun * rate) / tailBlockSize * tailBlockSize;
    const auto input = noise (inputLength, 2);
    const auto reference = directConvolutionWindow (input, ir);
    const std::string label =
        std::string (impulseCase.name) + " at " + std::to_string ((int) (rate / 1000)) + " kHz";
    const int partitions = tailPartitions ((int) ir.size());

    std::vector<EngineRun> ours, zita;

    for (const int block : hostBlocks)
    {
        ours.emplace_back ([&ir, block] { return std::make_unique<QuillmoteEngine> (ir, block); }, input,
                           reference, block, rate);
        zita.emplace_back ([&ir, block]
                           { return std::make_unique<ZitaEngine> (ir, block, block, zitaMaxPartition); },
                           input, reference, block, rate);
    }

    EngineRun uniform (
        [&ir] { return std::make_unique<ZitaEngine> (ir, tailBlockSize, tailBlockSize, tailBlockSize); },
        input, reference, tailBlockSize, rate);
    FloorRun floor (partitions, (int) (inputLength / tailBlockSize), rate);

    std::vector<std::function<Load()>> measures;

    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        measures.push_back ([&ours, i] { return ours[i](); });
        measures.push_back ([&zita, i] { return zita[i](); });
    }

    measures.push_back ([&uniform] { return uniform(); });
    measures.push_back ([&floor] { return floor(); });

    const auto loads = interleavedMedianLoads (measures);
    const Load uniformLoad = loads[loads.size() - 2], floorLoad = loads.back();
    Load oursAt256;

    for (std::size_t i = 0; i < ours.size(); ++i)
    {
        const Load& our = loads[2 * i];
        const Load& their = loads[2 * i + 1];
        const int block = hostBlocks[i];

        std::printf ("%-7s %5.1f %5d | %9.2f %9.2f %5s | %9.2f %9.2f %5s | %8.2f %8.2f\n", impulseCase.name,
                     rate / 1000.0, block, ms (our.allThreads), ms (our.callingThread),
                     checkText (ours[i].error), ms (their.allThreads), ms (their.callingThread),
                     checkText (zita[i].error), our.allThreads / their.allThreads,
                     our.callingThread / their.callingThread);

        if (block == 256)
            oursAt256 = our;

        if (impulseCase.seconds == 25.0 && rate == 48000.0 && block <= 256)
            targets.add ("Audio thread, " + label + ", block " + std::to_string (block) +
                             ": Quillmote / zita non-uniform calling thread",
                         our.callingThread / their.callingThread, 0.5);
    }

    std::printf (
        "%-7s %5.1f   all | zita U %.2f (call %.2f) %s | floor %.2f (%d partitions) | Qm@256/zU %.2f | "
        "Qm@256/floor %.2f\n",
        impulseCase.name, rate / 1000.0, ms (uniformLoad.allThreads), ms (uniformLoad.callingThread),
        checkText (uniform.error), ms (floorLoad.allThreads), partitions,
        oursAt256.allThreads / uniformLoad.allThreads, oursAt256.allThreads / floorLoad.allThreads);

    if (impulseCase.seconds == 25.0)
    {
        targets.add ("All threads, " + label + ", block 256: Quillmote / zita uniform 1024",
                     oursAt256.allThreads / uniformLoad.allThreads, 1.0);
        targets.add ("All threads, " + label + ", block 256: Quillmote / design floor",
                     oursAt256.allThreads / floorLoad.allThreads, 1.15);
    }
}
} // namespace

void runConvolutionSection (Targets& targets)
{
    printLegend();

    for (const auto& impulseCase : impulseCases)
        runImpulseCase (impulseCase, targets);
}
