// SPDX-License-Identifier: MIT
// What the window restores when it is created and saves when it is destroyed.
#include "app/MessageBox.h"
#include "app/UMain.h"
#include "harvest/ItemTable.h"

void TFrMain::restoreState()
{
    m_table->InitItemTable();
}

void TFrMain::saveState() {}

void TFrMain::reportStartupErrors()
{
    const QStringList errors = std::exchange(m_startupErrors, {});
    for (const QString &error : errors)
        MessageBox::show(this, error, QStringLiteral("提示"), MessageBox::Information);
}
