// SPDX-License-Identifier: MIT
#include "harvest/TthredInsertTaoBaoUrlGrid.h"

#include "harvest/ItemTable.h"
#include "harvest/PageCuts.h"
#include "harvest/TaoBaoItemPage.h"
#include "util/WorkerGuard.h"
#include "web/Common.h"

// runGuarded reports an error through Window, which may be null.
void TthredInsertTaoBaoUrlGrid::run()
{
    runGuarded(Window, [this] { Execute(); });
}

void TthredInsertTaoBaoUrlGrid::Execute()
{
    // With no table, or once a stop has been asked, nothing is fetched.
    if (!Grid || isInterruptionRequested())
        return;
    TC client;
    const QString page = client.HGetText(Html);
    // Checked before the row is appended, so a failed fetch or a stop during the fetch leaves no
    // empty row in the table.
    if (isFailedFetch(page) || isInterruptionRequested())
        return;
    const quint64 key = Grid->appendRow().key;
    taobao::fillRow(*Grid, key, client, page, {Html, Head, Picstr, {}});
}
