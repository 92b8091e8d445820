// SPDX-License-Identifier: MIT
#pragma once

#include "harvest/HarvestRun.h"
#include "harvest/ItemTable.h"
#include "tests/harvest/HarvestMarket.h"
#include "tests/support/TestSupport.h"

#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The shared ground of the harvest tests: the local marketplace started once, and a fresh item
// table and recording window for every test function.
class HarvestTestCase : public QObject
{
    Q_OBJECT

protected:
    // source: the data source that harvest() runs.
    explicit HarvestTestCase(DataSource source = DataSource::TaoBao) : m_source(source) {}

    // Runs a harvest of the links and waits for its end.
    [[nodiscard]] bool harvest(const QStringList &links)
    {
        HarvestRun run(*m_table, *m_window);
        QSignalSpy finished(&run, &HarvestRun::finished);
        run.start(m_source, links);
        return finished.wait(20000) && !run.isRunning();
    }

    HarvestMarket m_market;
    std::unique_ptr<ItemTable> m_table;
    std::unique_ptr<RecordingWindow> m_window;

private slots:
    void initTestCase() { QVERIFY(m_market.start()); }
    void init()
    {
        m_table = std::make_unique<ItemTable>();
        m_window = std::make_unique<RecordingWindow>();
        m_market.server.clearRequests();
    }
    void cleanup()
    {
        m_window.reset();
        m_table.reset();
    }

private:
    const DataSource m_source;
};
