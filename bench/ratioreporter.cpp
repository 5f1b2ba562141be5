/*
 * Passes each batch of benchmark results on to the console and keeps their real times in m_times,
 * from which the Print methods later write their goal lines. The key is the function name, a slash
 * and the arguments, so the Print methods must build the same text to find a time. They run after
 * the benchmarks and skip a line when a time it needs is absent. Times stay in each benchmark's
 * own unit, so those printed here must be registered in milliseconds.
 */
#include "ratioreporter.h"

#include <cstdio>
#include <unistd.h>
#include <utility>

CRatioReporter::CRatioReporter(std::string aggregate, int labelWidth)
    : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), m_aggregate(std::move(aggregate)),
      m_labelWidth(labelWidth)
{}

void CRatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // Skipped before the map lookup, which would otherwise create an entry for a failed run.
        if (run.error_occurred) {
            continue;
        }
        Times& times = m_times[run.run_name.function_name + "/" + run.run_name.args];
        // With repetitions the aggregate comes after the single runs (alone when only aggregates
        // are shown) and replaces them.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == m_aggregate) {
            // A count of 1 makes Mean() return the aggregate itself: runs of 10, 12 and 20 (sum
            // 42, count 3) become 12 / 1 for a median.
            times = Times{run.GetAdjustedRealTime(), 1, true};
        } else if (run.run_type == Run::RT_Iteration && !times.fromAggregate) {
            times.sum += run.GetAdjustedRealTime();
            ++times.count;
        }
    }
}

void CRatioReporter::PrintRatio(const char* what, const std::string& name, const std::string& baseline,
                                double goal) const
{
    // These must match the benchmark's argument text exactly; other sizes get no line.
    for (const char* size : {"1000", "10000", "100000"}) {
        const auto measured = m_times.find(name + "/" + size);
        const auto base = m_times.find(baseline + "/" + size);
        if (measured == m_times.end() || base == m_times.end()) {
            continue;
        }
        const double ratio = measured->second.Mean() / base->second.Mean();
        std::printf("%-*s %6s jumps: %9.1f ms, baseline %9.1f ms, ratio %.2fx (goal %.2fx) %s\n", m_labelWidth, what,
                    size, measured->second.Mean(), base->second.Mean(), ratio, goal, ratio <= goal ? "met" : "MISSED");
    }
}

void CRatioReporter::PrintSingleRatio(const char* what, const std::string& name, const std::string& baseline,
                                      double goal) const
{
    // Without arguments the key still ends in the slash.
    const auto measured = m_times.find(name + "/");
    const auto base = m_times.find(baseline + "/");
    if (measured == m_times.end() || base == m_times.end()) {
        return;
    }
    // The unrounded ratio is compared: 0.104 against 0.10 prints as 0.10x, yet MISSED.
    const double ratio = measured->second.Mean() / base->second.Mean();
    std::printf("%-*s %9.1f ms, baseline %9.1f ms, ratio %.2fx (goal %.2fx) %s\n", m_labelWidth, what,
                measured->second.Mean(), base->second.Mean(), ratio, goal, ratio <= goal ? "met" : "MISSED");
}

void CRatioReporter::PrintLimit(const char* what, const std::string& name, double goalMs) const
{
    const auto measured = m_times.find(name + "/");
    if (measured == m_times.end()) {
        return;
    }
    std::printf("%-*s %9.1f ms (goal under %.0f ms) %s\n", m_labelWidth, what, measured->second.Mean(), goalMs,
                measured->second.Mean() <= goalMs ? "met" : "MISSED");
}
