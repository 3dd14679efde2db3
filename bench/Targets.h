#pragma once

#include <cstdio>
#include <string>
#include <vector>

/** The performance targets as this run measured them: each a ratio and its limit. */
class Targets
{
public:
    /** Records that `what` came out at `value` where at most (or under) `limit` is the target. */
    void add (std::string what, double value, double limit, std::string unit = "x")
    {
        entries.push_back ({ std::move (what), value, limit, std::move (unit) });
    }

    /** Prints every target with its figure and whether this run met it; returns the misses. */
    int print() const
    {
        std::printf ("\nTargets\n");
        int missed = 0;

        for (const auto& entry : entries)
        {
            const bool met = entry.value <= entry.limit;
            missed += met ? 0 : 1;
            std::printf ("  %-78s %8.3f %s (target <= %.3g %s)  %s\n", entry.what.c_str(), entry.value,
                         entry.unit.c_str(), entry.limit, entry.unit.c_str(), met ? "met" : "MISSED");
        }

        return missed;
    }

private:
    struct Entry
    {
        std::string what;
        double value;
        double limit;
        std::string unit;
    };

    std::vector<Entry> entries;
};
