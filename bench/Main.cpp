// quillmote-bench: runs every registered benchmark section and reports the machine it ran on.
// Sections are the other source files of this folder; each registers its own benchmarks.

#include <benchmark/benchmark.h>

#include <fstream>
#include <sched.h>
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

/** The feature flags of the first processor in /proc/cpuinfo. */
std::string cpuFlags()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;

    while (std::getline (cpuinfo, line))
        if (line.rfind ("flags", 0) == 0)
            return line.substr (line.find (':') + 2);

    return "unknown";
}
} // namespace

int main (int argc, char** argv)
{
    benchmark::AddCustomContext ("nproc", std::to_string (availableProcessors()));
    benchmark::AddCustomContext ("cpu_flags", cpuFlags());

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
