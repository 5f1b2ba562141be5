#pragma once

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

// Console output as usual (colours only on a terminal, so that redirected figures stay plain
// text), plus the real time of every run by name for the ratios printed at the end: the given
// aggregate of repetitions ("mean", "median"), else the mean of the single runs.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    // labelWidth pads the first column of the ratio lines.
    CRatioReporter(std::string aggregate, int labelWidth);

    void ReportRuns(const std::vector<Run>& runs) override;

    // One line per log-book size: the time of name against the time of baseline, and the goal.
    void PrintRatio(const char* what, const std::string& name, const std::string& baseline, double goal) const;
    // One line for two benchmarks without sizes.
    void PrintSingleRatio(const char* what, const std::string& name, const std::string& baseline, double goal) const;
    // One line for a benchmark against a time it must stay under.
    void PrintLimit(const char* what, const std::string& name, double goalMs) const;

private:
    struct Times
    {
        double sum = 0.0;
        int count = 0;
        bool fromAggregate = false;
        double Mean() const { return sum / count; }
    };
    std::string m_aggregate;
    int m_labelWidth;
    std::map<std::string, Times> m_times;
};
