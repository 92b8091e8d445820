// SPDX-License-Identifier: MIT
// The entry point of every benchmark program: the Qt application object the measured code needs
// (a widgets one where views are painted, a GUI one where fonts are drawn into pictures) around
// Google Benchmark's run of what the program registered.
#ifdef QUORVEL_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#elif defined(QUORVEL_BENCH_GUI)
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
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
