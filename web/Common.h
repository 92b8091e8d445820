// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

// The text every failed text fetch returns; callers treat it like a page without any of their
// patterns.
inline const QString kFetchError = QStringLiteral("error");

// Raised by FindSList when the pattern cannot be used.
class PatternError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The web client: synchronous GETs for one piece of work on one thread, and the pattern
// operations that cut values out of pages. Text fetches never raise: any failure gives
// kFetchError. Redirects are not followed by text fetches and the status code is never looked
// at: a 404 or 302 answer's own body comes back like any page. Every address is fetched over
// http or https only, but for HGetTextFileStr; every body has the limit of its kind (text
// fetches: pages, HOpen: pictures), and a longer one is a failed fetch.
class TC
{
public:
    // Takes the timeouts, cookie texts and the detail-data host from the configuration.
    explicit TC(const Config &config = appConfig());
    ~TC();
    TC(const TC &) = delete;
    TC &operator=(const TC &) = delete;

    QString HGetText(const QString &url);
    QString HGetTextNew(const QString &url);
    QString HGetTextLib(const QString &url);
    // The vendor site's texts: the body read as code page 936 text and trimmed, whatever it
    // declares; "error" on failure. The one fetch that may read a file:// address, so it is
    // never given an address taken from a page.
    QString HGetTextFileStr(const QString &url);
    // Pictures: always a GET (Htype is not used), redirects followed, the body byte for byte;
    // no value on any failure.
    std::optional<QByteArray> HOpen(const QString &Htype, const QString &Url);

    // First match, letter case significant: capture group 1 (or the whole match with AddMatch);
    // the empty text when nothing matches or the pattern is invalid.
    static QString FindsStr(const QString &pattern, const QString &html, bool AddMatch = false);
    // Every match, letter case ignored: each match's capture groups in order (preceded by the
    // whole match with AddMatch). An invalid pattern raises PatternError.
    static QStringList FindSList(const QString &pattern, const QString &html,
                                 bool AddMatch = false);
    // Cuts Source at every occurrence of Deli; always at least one entry.
    static QStringList SplitString(const QString &Source, const QString &Deli);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
