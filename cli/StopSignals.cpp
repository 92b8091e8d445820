// SPDX-License-Identifier: MIT
#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
std::atomic<int> g_count{0};

// Only async-signal-safe calls here: the signal number goes through a pipe to the event loop.
void onSignal(int signalNumber)
{
    // The counter rises on every delivery, and any signal after the first exits at once through
    // _exit, skipping saves and cleanup.
    if (g_count.fetch_add(1) > 0)
        _exit(StopSignals::exitStatusOf(signalNumber));
    const char byte = char(signalNumber);
    // The pipe is non-blocking, so if it is full the byte is dropped rather than blocking inside
    // the handler.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
}

} // namespace

StopSignals::StopSignals(QObject *parent) : QObject(parent)
{
    // If the pipe cannot be made, no handler is installed and the default signal behaviour stays.
    if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls interrupted by the signal are resumed instead of failing.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

StopSignals::~StopSignals()
{
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    for (int &fd : g_pipe) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void StopSignals::readSignal()
{
    char byte = 0;
    // Only the first byte read is acted on; once m_received is set, later bytes are read and
    // ignored.
    if (read(g_pipe[0], &byte, 1) != 1 || m_received != 0)
        return;
    m_received = byte;
    emit stopRequested(m_received);
}
