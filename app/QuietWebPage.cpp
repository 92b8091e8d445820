// SPDX-License-Identifier: MIT
#include "app/QuietWebPage.h"

#include <QDesktopServices>

QuietWebPage::QuietWebPage(NewWindows newWindows, QObject *parent)
    : QWebEnginePage(parent), m_newWindows(newWindows)
{}

void QuietWebPage::javaScriptAlert(const QUrl &, const QString &) {}

bool QuietWebPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool QuietWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}

void QuietWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                            const QString &)
{}

QWebEnginePage *QuietWebPage::createWindow(WebWindowType)
{
    if (m_newWindows == NewWindows::Cancel)
        return nullptr;
    // The address of the new window is known only once its page starts loading: a throwaway
    // page learns it, hands it to the system browser and goes away.
    auto *relay = new QWebEnginePage(profile(), this);
    connect(relay, &QWebEnginePage::urlChanged, relay, [relay](const QUrl &url) {
        if (url.isEmpty())
            return;
        QDesktopServices::openUrl(url);
        relay->deleteLater();
    });
    return relay;
}
