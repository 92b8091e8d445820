// SPDX-License-Identifier: MIT
#include "web/WebClient.h"
#include "web/Patterns.h"

#include "util/CodePage936.h"
#include "util/Trim.h"
#include "web/HttpTransfer.h"
#include "web/TextBody.h"

namespace {

// The browser the marketplaces see for the shop crawl and the export.
const QByteArray kBrowserIdentity =
    "Mozilla/5.0 (Windows NT 6.1; rv:19.0) Gecko/20100101 Firefox/19.0";

void appendCookie(QList<QByteArray> &headers, const QString &cookie)
{
    // An empty Cookie line would be a malformed header; without cookies none is sent.
    if (!cookie.isEmpty())
        headers.append("Cookie: " + cookie.toUtf8());
}

} // namespace

// Owns the transfer handle and the configuration values copied at construction; lastFailure is
// rewritten by noteFailure after every textFetch and byteFetch.
struct WebClient::Impl
{
    explicit Impl(const Config &config) : transfer(config.timeouts), limits(config.bodyLimits) {}

    HttpTransfer transfer;
    BodyLimits limits;
    QString cookieNew;
    QString cookieLib;
    QString detailDataHost;
    QString taobaoItemHost;
    QString lastFailure;

    QString textFetch(const QString &url, const QList<QByteArray> &headers);
    std::optional<QByteArray> byteFetch(const QString &url, const FetchRules &rules);
    void noteFailure(const std::optional<HttpReply> &reply);
};

void WebClient::Impl::noteFailure(const std::optional<HttpReply> &reply)
{
    constexpr long kFirstErrorStatus = 400;
    if (!reply)
        lastFailure = transfer.lastFailure();
    else if (reply->status >= kFirstErrorStatus)
        lastFailure = QStringLiteral("HTTP ") + QString::number(reply->status);
    else
        lastFailure.clear();
}

// The status is recorded by noteFailure but never stops decoding, so an error page's body is
// returned as text while lastFailure still names the status.
QString WebClient::Impl::textFetch(const QString &url, const QList<QByteArray> &headers)
{
    // Pages and replies name the addresses fetched next: over http and https only.
    const std::optional<HttpReply> reply =
        transfer.get(url, headers, {.followRedirects = false, .bodyLimit = limits.pageBytes});
    noteFailure(reply);
    if (!reply)
        return kFetchError;
    return decodeTextBody(reply->body, reply->contentType);
}

std::optional<QByteArray> WebClient::Impl::byteFetch(const QString &url, const FetchRules &rules)
{
    std::optional<HttpReply> reply = transfer.get(url, {}, rules);
    noteFailure(reply);
    if (!reply)
        return std::nullopt;
    return std::move(reply->body);
}

// The cookies and hosts are copied once here, so a configuration changed later does not reach this
// client.
WebClient::WebClient(const Config &config) : d(std::make_unique<Impl>(config))
{
    d->cookieNew = config.cookieNew;
    d->cookieLib = config.cookieLib;
    d->detailDataHost = config.detailDataHost;
    d->taobaoItemHost = config.taobaoItemHost;
}

WebClient::~WebClient() = default;

QString WebClient::fetchText(const QString &url)
{
    return d->textFetch(url, {"Accept-Language: zh-cn", "Content-Type: text/html; charset=UTF-8"});
}

QString WebClient::fetchTextWithShopCookie(const QString &url)
{
    QList<QByteArray> headers = {
        "User-Agent: " + kBrowserIdentity,
        "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8",
        "Accept-Language: zh-cn,zh;q=0.8,en-us;q=0.5,en;q=0.3",
    };
    // The cookie goes after the browser headers and before Connection; headers are sent in the
    // order of this list.
    appendCookie(headers, d->cookieNew);
    headers.append("Connection: keep-alive");
    return d->textFetch(url, headers);
}

QString WebClient::fetchTextWithDetailCookie(const QString &url)
{
    // The Host line makes the server see the detail-data host even when the URL names another, and
    // the Referer points at an item page on the configured item host.
    QList<QByteArray> headers = {
        "Host: " + d->detailDataHost.toUtf8(),
        "User-Agent: " + kBrowserIdentity,
        "Accept: */*",
        "Accept-Language: zh-CN,zh;q=0.8",
        "Referer: http://" + d->taobaoItemHost.toUtf8() + "/item.htm",
    };
    appendCookie(headers, d->cookieLib);
    headers.append("Connection: keep-alive");
    return d->textFetch(url, headers);
}

QString WebClient::fetchVendorText(const QString &url)
{
    // The vendor site's default is the bundled site folder, addressed with file:// URLs.
    const std::optional<QByteArray> bytes = d->byteFetch(
        url, {.followRedirects = true, .localFiles = true, .bodyLimit = d->limits.pageBytes});
    if (!bytes)
        return kFetchError;
    // Read as code page 936 whatever the reply declares, then trimmed; the Content-Type is not
    // looked at.
    return trimText(fromCodePage936(*bytes));
}

std::optional<QByteArray> WebClient::fetchBytes(const QString &url)
{
    // Picture addresses come from pages: over http and https only.
    std::optional<HttpReply> reply =
        d->transfer.get(url, {}, {.followRedirects = true, .bodyLimit = d->limits.pictureBytes});
    // Only 200 to 299 pass: a 304 or 404 reply gives no value even though its body arrived. This
    // path does not call noteFailure, so lastFailure keeps what the previous text or vendor fetch
    // left.
    if (!reply || reply->status < 200 || reply->status > 299)
        return std::nullopt;
    return std::move(reply->body);
}

QString WebClient::lastFailure() const
{
    return d->lastFailure;
}
