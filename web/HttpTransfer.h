// SPDX-License-Identifier: MIT
#pragma once

#include "util/Config.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One answer as it came off the wire: the body bytes, the Content-Type header (empty when the
// server sent none) and the status code (0 for a file:// address). Text fetches never look at
// the status: an error page's body is a page like any other to them.
struct HttpReply
{
    QByteArray body;
    QByteArray contentType;
    int status = 0;
};

// How one request may go: whether it follows redirects (over http and https only, always),
// whether it may read a file:// address, and the most body bytes it accepts.
struct FetchRules
{
    bool followRedirects = false;
    // For the vendor site alone: never for an address taken from a page or a reply.
    bool localFiles = false;
    qint64 bodyLimit = 0;
    // Called on the fetching thread as the body arrives, with the bytes received so far.
    std::function<void(qint64 received)> onProgress = {};
};

// A libcurl handle that performs synchronous GETs one after the other on one thread. Each
// request starts from a clean set of options, so headers of one request never carry over to
// the next; the connection to a host is reused.
//
// Timeouts: name resolution plus connection bound the time to connect; once connected, the
// request fails when no byte arrives for the receive timeout (a stall). The whole request, a
// body trickled byte by byte included, ends at the latest after the sum of the four timeouts.
// A request also ends as soon as its thread is asked to stop.
class HttpTransfer
{
public:
    // Throws std::runtime_error when libcurl cannot give a handle.
    explicit HttpTransfer(const WebTimeouts &timeouts);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer &) = delete;
    HttpTransfer &operator=(const HttpTransfer &) = delete;

    // url: used as given, except that blanks, control characters and non-ASCII characters are
    // sent percent-encoded (as UTF-8), as browsers do. headers: complete "Name: value" lines,
    // sent in this order. No value on any failure (malformed address, a scheme the rules do not
    // allow, resolution, connection, stall, deadline, a body over the limit, transport error).
    std::optional<HttpReply> get(const QString &url, const QList<QByteArray> &headers,
                                 const FetchRules &rules);
    // Why the last get() gave no value, in words for the run log (Chinese); empty after a get()
    // that gave one.
    QString lastFailure() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
