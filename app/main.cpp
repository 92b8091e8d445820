// SPDX-License-Identifier: MIT
#include "app/AppStyle.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    applyVisualStyle(app);
    QMessageBox::information(nullptr, QStringLiteral("Quorvel"),
                             QStringLiteral("主窗口尚未完成。"));
    return 0;
}
