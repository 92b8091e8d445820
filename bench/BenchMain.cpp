// SPDX-License-Identifier: MIT
// The entry point of every benchmark program: the Qt application object the measured code needs
// (a widgets one where views are painted) around Google Benchmark's run of what the program
// registered.
#ifdef QUORVEL_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QCoreApplication>
using BenchApplication = QCoreApplication;
#endif

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // A mistyped option would otherwise run every benchmark of the program unnoticed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
