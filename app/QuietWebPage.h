// SPDX-License-Identifier: MIT
#pragma once

#include <QWebEnginePage>

// A page of the welcome and help browsers: script dialogs stay silent, and a request for a new
// window is either cancelled (the welcome page never opens other windows) or handed to the
// user's own browser.
class QuietWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    enum class NewWindows
    {
        Cancel,
        OpenInSystemBrowser
    };
    QuietWebPage(NewWindows newWindows, QObject *parent);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    QWebEnginePage *createWindow(WebWindowType type) override;

private:
    NewWindows m_newWindows;
};
