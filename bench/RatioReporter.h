#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Prints the usual table, then each figure beside its reference measured in
// the same run: a time in milliseconds, or the counter a pair names.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Pair
    {
        std::string measured, measuredLabel;
        std::string reference, referenceLabel;
        // The ratio aimed at; 0 where none is set.
        double aim = 0;
        // The counter compared instead of the time ("MB"); empty for the time in ms.
        std::string counter;
    };

    explicit RatioReporter(std::vector<Pair> pairs, std::function<void()> details = {})
        : ConsoleReporter(OO_None), m_pairs(std::move(pairs)), m_details(std::move(details))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
            for (const auto &[name, counter] : run.counters)
                m_counters[run.run_name.function_name + "/" + name] = counter.value;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_details)
            m_details();
        for (const Pair &p : m_pairs) {
            const bool time = p.counter.empty();
            const double measured = time ? m_ms[p.measured] : m_counters[p.measured + "/" + p.counter];
            const double reference = time ? m_ms[p.reference] : m_counters[p.reference + "/" + p.counter];
            const char *unit = time ? "ms" : p.counter.c_str();
            std::printf("\n%s %.3f %s  |  reference: %s %.3f %s  |  ratio %.2f", p.measuredLabel.c_str(), measured,
                        unit, p.referenceLabel.c_str(), reference, unit, reference > 0 ? measured / reference : 0.0);
            if (p.aim > 0)
                std::printf(" (aim: %.1f or less)", p.aim);
            std::printf("\n");
        }
    }

private:
    std::vector<Pair> m_pairs;
    std::function<void()> m_details;
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_counters;
};
