// SPDX-License-Identifier: GPL-3.0-or-later
// engines_bench FILE: opens FILE as the main target database and counts it, as start-up does.
// Prints the counts and the time of each step; bench/engines_bench.sh compares the whole process
// with `wc -l` and Python's csv module.
#include "engines/engine_counts.h"
#include "engines/engine_table.h"

#include <chrono>
#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: engines_bench FILE\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    try {
        halvora::EngineTable table(argv[1]);
        const auto start = Clock::now();
        table.Open();
        const auto opened = Clock::now();
        const halvora::EngineCounts counts = halvora::CountEngines(table, "Halvora Enterprise", true);
        table.Flush();
        const auto counted = Clock::now();
        std::printf("records=%zu all=%lld engines=%lld ffa=%lld networks=%lld network_total=%lld\n", table.LineCount(),
                    counts.all, counts.engines, counts.ffa, counts.networks, counts.networkTotal);
        std::printf("open_ms=%.1f count_ms=%.1f\n", ms(opened - start), ms(counted - opened));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "engines_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
