// SPDX-License-Identifier: MIT
// The command line's harvest of 200 links against the local marketplace: the wall time of
// "quorvel-cli harvest" from start to exit (program start, state files and the save included),
// beside the floor that the 100 ms pause after each link sets.
#include "bench/HarvestBenchMarket.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLinks = 200;
constexpr double kPauseMs = 100.0;

int runCli(const QString &home, const QString &config, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QUORVEL_HOME"), home);
    env.insert(QStringLiteral("QUORVEL_CONFIG"), config);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QUORVEL_CLI_PROGRAM), args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

void BM_CliHarvest200Links(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString config = QDir(dir.path()).filePath(QStringLiteral("quorvel.ini"));
    market();
    if (!appConfig().saveChanges(config)) {
        state.SkipWithError("configuration not written");
        return;
    }
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString home = QDir(dir.path()).filePath(QStringLiteral("home%1").arg(++run));
        const bool added =
            runCli(home, config, QStringList{"add", "--quiet"} + market().links(kLinks)) == 0;
        state.ResumeTiming();
        if (!added || runCli(home, config, {"harvest", "--quiet"}) != 0)
            state.SkipWithError("harvest failed");
    }
    state.counters["floor_ms"] = kLinks * kPauseMs;
}
BENCHMARK(BM_CliHarvest200Links)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
