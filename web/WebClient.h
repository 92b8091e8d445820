// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The text every failed text fetch returns; callers treat it like a page without any of their
// patterns.
inline const QString kFetchError = QStringLiteral("error");

// The web client: synchronous GETs for one piece of work on one thread. Text fetches never raise:
// any failure gives kFetchError. Redirects are not followed by text fetches and their status code
// is never looked at: a 404 or 302 answer's own body comes back like any page. Every address is
// fetched over http or https only, but for fetchVendorText; every body has the limit of its kind
// (text fetches: pages, fetchBytes: pictures), and a longer one is a failed fetch.
class WebClient
{
public:
    // Takes the timeouts, cookie texts and the detail-data host from the configuration.
    explicit WebClient(const Config &config = appConfig());
    ~WebClient();
    WebClient(const WebClient &) = delete;
    WebClient &operator=(const WebClient &) = delete;

    // A marketplace page or reply as text, sent with a Chinese language preference only.
    QString fetchText(const QString &url);
    // The same sent as a desktop browser with the shop crawl's cookie text (the Taobao shop
    // pages need both).
    QString fetchTextWithShopCookie(const QString &url);
    // The same sent as a browser asking the detail-data host from an item page, with the
    // export's cookie text.
    QString fetchTextWithDetailCookie(const QString &url);
    // The vendor site's texts: the body read as code page 936 text and trimmed, whatever it
    // declares; "error" on failure. The one fetch that may read a file:// address, so it is
    // never given an address taken from a page.
    QString fetchVendorText(const QString &url);
    // Pictures: a GET with redirects followed, the body byte for byte; no value on any failure,
    // an answer whose status is not a success (2xx) included: an error page is no picture.
    std::optional<QByteArray> fetchBytes(const QString &url);

    // Why the last fetch failed, for the run log: the transfer's reason, or "HTTP " and the
    // status code for an answer of status 400 or above (whose body the text fetches still give
    // back); empty when the last fetch succeeded.
    QString lastFailure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
