// quillmote-bench: prints the performance table of the convolver, the processor and the reading of
// settings for one run on this machine, with the ratios to zita-convolver and to the design's floor
// and the targets.
// With --micro it runs the Google Benchmark micro-benchmarks instead (RealFFT); Google Benchmark's
// own options follow --micro. With --real-time it runs only the prepared-block and real-time runs.
// The real-time run starts the program again, with --outside-real-time-child, for its last rows.

#include "Sections.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sched.h>
#include <sstream>
#include <string>

namespace
{
/** The number of processors this process may run on, as nproc reports it. */
int availableProcessors()
{
    cpu_set_t set;
    CPU_ZERO (&set);
    return sched_getaffinity (0, sizeof (set), &set) == 0 ? CPU_COUNT (&set) : 0;
}

/** A line of /proc/cpuinfo for the first processor, without its key. */
std::string cpuInfo (const std::string& key)
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;

    while (std::getline (cpuinfo, line))
        if (line.rfind (key, 0) == 0)
            return line.substr (line.find (':') + 2);

    return "unknown";
}

/** The vector extensions among the processor's flags. */
std::string vectorExtensions()
{
    std::istringstream flags (cpuInfo ("flags"));
    std::string flag, result;

    while (flags >> flag)
        if (flag.rfind ("sse", 0) == 0 || flag.rfind ("ssse", 0) == 0 || flag.rfind ("avx", 0) == 0 ||
            flag == "fma")
            result += flag + " ";

    return result;
}

void printMachine()
{
    const bool wide = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    std::printf ("quillmote-bench: one run on this machine\n");
    std::printf ("CPU: %s, nproc %d\n", cpuInfo ("model name").c_str(), availableProcessors());
    std::printf ("vector extensions: %s\n", vectorExtensions().c_str());
    std::printf ("complexMultiplyAccumulate kernel in use: %s\n", wide ? "AVX2/FMA" : "SSE");
}

int runMicroBenchmarks (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--micro") == 0)
    {
        argv[1] = argv[0];
        return runMicroBenchmarks (argc - 1, argv + 1);
    }

    // Not a JUCE application; the processor's timer needs the message loop that this initialises.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    if (isOutsideRealTimeChild (argc, argv))
    {
        // Its parent's empty home folder comes with HOME.
        const juce::ScopedJuceInitialiser_GUI juceSystem;
        return runOutsideRealTimeChild (argv);
    }

    // The processor looks for its default preset under HOME: the run gets an empty home folder,
    // so that it measures the default settings.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("quillmote-bench-home", {}, false);
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    const juce::ScopedJuceInitialiser_GUI juceSystem;

    printMachine();
    Targets targets;
    const bool realTimeOnly = argc > 1 && std::strcmp (argv[1], "--real-time") == 0;

    if (!realTimeOnly)
    {
        runConvolutionSection (targets);
        runProcessorSection (targets);
        runStateReadingSection (targets);
    }

    runPreparedBlocksSection (targets);
    runRealTimeSection();

    if (!realTimeOnly)
        runIdleSection (targets);

    const int missed = targets.print();

    home.deleteRecursively();
    return missed == 0 ? 0 : 2;
}
