// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QWebEnginePage>

#include <functional>
#include <optional>

class QWebEngineProfile;
class QWebEngineUrlRequestInterceptor;

// The item editor's editing surface: one HTML document, always in design mode, whose content is
// replaced and read back whole. A description is untrusted page text, so the surface never runs
// its scripts (page scripts are off; our own scripts run in an isolated world), never navigates
// away, opens no windows and fetches nothing but pictures. It has a private profile that keeps
// no cookies or cache, so nothing of the marketplace sessions leaks into it.
class EditorPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit EditorPage(QObject *parent = nullptr);
    ~EditorPage() override;

    // Replaces the whole document with the given HTML. The text goes to the surface as Unicode,
    // so every character arrives.
    void setDocumentHtml(const QString &html);
    // The whole current document as HTML (doctype included), the empty text when there is no
    // document; nullopt when the surface gave no answer (its renderer went away). Answers come in
    // the order the calls were made, after every earlier setDocumentHtml has taken effect.
    using HtmlCallback = std::function<void(const std::optional<QString> &)>;
    void documentHtml(const HtmlCallback &done);

    // Runs a script of ours on the document, after the earlier calls; the result goes to done.
    void runOwnScript(const QString &script, const std::function<void(const QVariant &)> &done);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {}

private:
    explicit EditorPage(QWebEngineProfile *profile, QObject *parent);
    void startBlankDocument();
    void blankDocumentLoaded(bool ok);

    QWebEngineUrlRequestInterceptor *m_interceptor = nullptr;
    // Scripts wait for the blank document: run before it is loaded they would act on the
    // document that the load then throws away.
    bool m_ready = false;
    QList<std::function<void()>> m_waiting;
    // Implicitly shared with the caller's text; given again to a restarted renderer.
    QString m_lastHtml;
};
