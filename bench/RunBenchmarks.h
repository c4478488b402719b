#pragma once

#include <benchmark/benchmark.h>

// The body of a benchmark program's own main(), once its Qt application object stands: runs the benchmarks the
// command line names and prints their results. 1 for an argument it does not know.
inline int runBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
