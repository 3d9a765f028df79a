#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace zepora::bench {

// Keeps each benchmark's CPU time so a program can print measured/reference ratios from one run. With
// --benchmark_repetitions it keeps the least time of the repetitions: on a shared machine other work
// only ever adds time, so the least is the closest to the code's own cost, on both sides of a ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double t = run.GetAdjustedCPUTime();
            const auto [it, fresh] = times.emplace(run.benchmark_name(), t);
            if (!fresh && t < it->second)
                it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "label: measured/reference = R" when both ran.
    void printRatio(const std::string& label, const std::string& measured, const std::string& reference) const
    {
        const auto m = times.find(measured);
        const auto r = times.find(reference);
        if (m != times.end() && r != times.end() && r->second > 0)
            std::printf("ratio %s: %.2f\n", label.c_str(), m->second / r->second);
    }

    std::map<std::string, double> times;
};

} // namespace zepora::bench
