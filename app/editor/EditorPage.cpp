// SPDX-License-Identifier: MIT
#include "app/editor/EditorPage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>

namespace {

// Lets through the pictures of the description and nothing else: no style sheets, fonts,
// frames, scripts, media or pings reach the network from the editor.
class PicturesOnly : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        info.block(info.resourceType() != QWebEngineUrlRequestInfo::ResourceTypeImage);
    }
};

const QUrl kBlank(QStringLiteral("about:blank"));

// A text as a JavaScript expression: element 0 of a JSON array literal.
QString scriptLiteral(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)) +
           QStringLiteral("[0]");
}

// Parsed apart from the live document and then moved in: a parsed-apart document never runs
// the scripts it holds, and the moved script elements count as already run.
const char kReplaceDocument[] = R"((function (html) {
    var parsed = new DOMParser().parseFromString(html, 'text/html');
    if (document.doctype)
        document.removeChild(document.doctype);
    var root = document.adoptNode(parsed.documentElement);
    if (document.documentElement)
        document.replaceChild(root, document.documentElement);
    else
        document.appendChild(root);
    if (parsed.doctype)
        document.insertBefore(document.implementation.createDocumentType(
            parsed.doctype.name, parsed.doctype.publicId, parsed.doctype.systemId), root);
    document.designMode = 'on';
    return true;
}))";

const char kSerializeDocument[] = R"((function () {
    var root = document.documentElement;
    if (!root)
        return '';
    var type = document.doctype, head = '';
    if (type) {
        head = '<!DOCTYPE ' + type.name;
        if (type.publicId)
            head += ' PUBLIC "' + type.publicId + '"';
        else if (type.systemId)
            head += ' SYSTEM';
        if (type.systemId)
            head += ' "' + type.systemId + '"';
        head += '>';
    }
    return head + root.outerHTML;
})())";

} // namespace

EditorPage::EditorPage(QObject *parent) : EditorPage(new QWebEngineProfile, parent) {}

EditorPage::EditorPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_interceptor(new PicturesOnly(this))
{
    // The page goes before its children, so the profile outlives the page as it must.
    profile->setParent(this);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    QWebEngineSettings *s = settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    setUrlRequestInterceptor(m_interceptor);

    connect(this, &QWebEnginePage::loadFinished, this, &EditorPage::blankDocumentLoaded);
    // A renderer that went away takes the document with it: start a fresh one holding the last
    // loaded HTML, so that a save after it cannot write an empty description over a stored one.
    connect(this, &QWebEnginePage::renderProcessTerminated, this, [this] {
        startBlankDocument();
        setDocumentHtml(m_lastHtml);
    });
    startBlankDocument();
}

EditorPage::~EditorPage() = default;

void EditorPage::startBlankDocument()
{
    m_ready = false;
    load(kBlank);
}

void EditorPage::blankDocumentLoaded(bool ok)
{
    if (m_ready || !ok)
        return;
    m_ready = true;
    runJavaScript(QStringLiteral("document.designMode = 'on';"),
                  QWebEngineScript::ApplicationWorld);
    const QList<std::function<void()>> waiting = std::exchange(m_waiting, {});
    for (const auto &step : waiting)
        step();
}

void EditorPage::runOwnScript(const QString &script,
                              const std::function<void(const QVariant &)> &done)
{
    auto step = [this, script, done] {
        runJavaScript(script, QWebEngineScript::ApplicationWorld, done);
    };
    if (m_ready)
        step();
    else
        m_waiting.append(step);
}

void EditorPage::setDocumentHtml(const QString &html)
{
    m_lastHtml = html;
    runOwnScript(QLatin1String(kReplaceDocument) + QLatin1Char('(') + scriptLiteral(html) +
                     QLatin1Char(')'),
                 {});
}

void EditorPage::documentHtml(const HtmlCallback &done)
{
    runOwnScript(QLatin1String(kSerializeDocument), [done](const QVariant &result) {
        // No answer at all (an invalid variant) means the renderer is gone.
        if (result.typeId() == QMetaType::QString)
            done(result.toString());
        else
            done(std::nullopt);
    });
}

bool EditorPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Only the blank document of our own making; a description's links, refreshes, forms and
    // frames go nowhere.
    return isMainFrame && !m_ready && url == kBlank;
}

QWebEnginePage *EditorPage::createWindow(WebWindowType)
{
    return nullptr;
}
