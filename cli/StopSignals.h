// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM as a Qt signal on the thread that created this object: the first one asks
// the command to stop its workers, save and end; a second one ends the program at once with
// the same exit status.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // The signal number of the first stop signal received, 0 while none came.
    int received() const { return m_received; }
    // The exit status a run stopped by this signal ends with: 128 + the signal number.
    static int exitStatusOf(int signalNumber) { return 128 + signalNumber; }

signals:
    void stopRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    int m_received = 0;
};
