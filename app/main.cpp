// SPDX-License-Identifier: MIT
#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMessageBox::information(nullptr, QStringLiteral("Quorvel"),
                             QStringLiteral("主窗口尚未完成。"));
    return 0;
}
