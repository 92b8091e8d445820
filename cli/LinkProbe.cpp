// SPDX-License-Identifier: MIT
#include "cli/LinkProbe.h"

#include <curl/curl.h>

#include <memory>

namespace {

size_t discardBody(char *, size_t size, size_t count, void *)
{
    // Every byte is reported as consumed, so the transfer goes on while the body is thrown away;
    // only the status is kept.
    return size * count;
}

QString reasonOfError(CURLcode code)
{
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("超时");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("无法解析主机名");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("连接地址无效");
    default:
        // Any other libcurl code falls back to libcurl's own message inside the wrapper text.
        return QStringLiteral("网络错误（%1）").arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
}

} // namespace

QString ProbeResult::reason() const
{
    if (!networkError.isEmpty())
        return networkError;
    // Only 200 counts as usable; a redirect status such as 301 is reported too, because the probe
    // does not follow redirects.
    if (status == 200)
        return QString();
    return QStringLiteral("HTTP 状态 %1").arg(status);
}

ProbeResult probeLink(const QString &link, const WebTimeouts &timeouts)
{
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   &curl_easy_cleanup);
    // If the handle cannot be made, the result carries a generic network error and status 0.
    if (!curl)
        return {QStringLiteral("网络错误")};
    const QByteArray url = link.toUtf8();
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
    // Addresses in the link list are fetched over http and https only.
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // This stops libcurl from using signals for its timeouts, as libcurl requires when it runs on
    // threads other than the main one.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    // The connect limit is resolve plus connect, and the total limit adds send and receive; for
    // example, 5000, 5000, 10000 and 30000 ms give a 10 s connect limit and a 50 s total.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS,
                     long(timeouts.resolveMs + timeouts.connectMs));
    curl_easy_setopt(
        curl.get(), CURLOPT_TIMEOUT_MS,
        long(timeouts.resolveMs + timeouts.connectMs + timeouts.sendMs + timeouts.receiveMs));
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, discardBody);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK)
        return {reasonOfError(code)};
    ProbeResult result;
    // The status is read only after a transfer that succeeded; it stays 0 if no response code was
    // recorded.
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}
