// SPDX-License-Identifier: MIT
#include "web/HttpTransfer.h"

#include <QThread>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

// libcurl wants its global set-up done once, before any handle exists on any thread.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter
{
    void operator()(CURL *handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter
{
    void operator()(CURLM *handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// What the callbacks of one request fill in.
struct Progress
{
    QByteArray body;
    qint64 bodyLimit = 0;
    Clock::time_point lastByte;
    const std::function<void(qint64)> *onProgress = nullptr;
    qint64 reported = 0;
};

// Nothing may be thrown through libcurl's C frames: a body over its limit, or memory running
// out, is answered by taking fewer bytes than offered, which makes libcurl end the transfer
// with an error.
size_t onBody(char *data, size_t size, size_t count, void *user) noexcept
{
    auto *progress = static_cast<Progress *>(user);
    const size_t bytes = size * count;
    progress->lastByte = Clock::now();
    if (bytes > size_t(progress->bodyLimit - progress->body.size()))
        return 0;
    try {
        progress->body.append(data, static_cast<qsizetype>(bytes));
    } catch (...) {
        return 0;
    }
    return bytes;
}

// libcurl's progress callback: tells the caller of each step of the body, once per step.
int onTransferInfo(void *user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) noexcept
{
    auto *progress = static_cast<Progress *>(user);
    if (received == progress->reported)
        return 0;
    progress->reported = received;
    try {
        (*progress->onProgress)(qint64(received));
    } catch (...) {
        return 1; // ends the transfer with an error
    }
    return 0;
}

size_t onHeader(char *, size_t size, size_t count, void *user) noexcept
{
    static_cast<Progress *>(user)->lastByte = Clock::now();
    return size * count;
}

// Characters that may not stand in an address as they are go out percent-encoded; everything
// else, existing escapes included, is left exactly as the caller wrote it.
QByteArray requestAddress(const QString &url)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = url.toUtf8();
    QByteArray address;
    address.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7f)
            address.append(c);
        else
            address.append('%').append(hex[byte >> 4]).append(hex[byte & 15]);
    }
    return address;
}

HeaderList makeHeaderList(const QList<QByteArray> &headers)
{
    curl_slist *list = nullptr;
    for (const QByteArray &line : headers) {
        curl_slist *longer = curl_slist_append(list, line.constData());
        if (!longer) {
            curl_slist_free_all(list);
            throw std::bad_alloc();
        }
        list = longer;
    }
    return HeaderList(list);
}

// The reason for the run log. The English names are libcurl's own, kept for the rare codes
// an operator can do nothing about anyway.
QString failureText(CURLcode result)
{
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("超时");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("连接被拒绝");
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("找不到主机");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("地址无效");
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("不支持的地址类型");
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("已停止");
    case CURLE_WRITE_ERROR:
        // The body callback refuses bytes only past the body limit (or out of memory).
        return QStringLiteral("内容超过大小限制");
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("连接中断");
    default:
        break;
    }
    return QString::fromUtf8(curl_easy_strerror(result));
}

} // namespace

struct HttpTransfer::Impl
{
    WebTimeouts timeouts;
    // The easy handle is driven through a multi handle so that a stalled answer can be told
    // from a slow one with a clock of our own, to the millisecond.
    MultiHandle multi;
    EasyHandle easy;
    QString lastFailure;

    void setOptions(const QByteArray &url, curl_slist *headers, const FetchRules &rules,
                    Progress &progress);
    // The transfer's result code, or an error when it stalled or the multi handle failed.
    CURLcode run(Progress &progress);
};

void HttpTransfer::Impl::setOptions(const QByteArray &url, curl_slist *headers,
                                    const FetchRules &rules, Progress &progress)
{
    CURL *h = easy.get();
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // Worker threads must never see a signal from a name resolution timeout.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, rules.localFiles ? "http,https,file" : "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, rules.followRedirects ? 1L : 0L);
    // Refuses an answer that announces a longer body before any of it is read.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rules.bodyLimit));
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    // A proxy from the environment must not catch requests to this machine.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(timeouts.resolveMs) + timeouts.connectMs);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &progress);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &progress);
    if (rules.onProgress) {
        progress.onProgress = &rules.onProgress;
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onTransferInfo);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &progress);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    }
}

CURLcode HttpTransfer::Impl::run(Progress &progress)
{
    const auto started = Clock::now();
    const auto stallLimit = std::chrono::milliseconds(timeouts.receiveMs);
    // Bounds a request on a reused connection too, where the connect time may read as zero.
    const auto connectLimit =
        std::chrono::milliseconds(timeouts.resolveMs + timeouts.connectMs) + stallLimit;
    // A body trickled a byte at a time never stalls; the whole request still has an end.
    const auto deadline =
        started + std::chrono::milliseconds(qint64(timeouts.resolveMs) + timeouts.connectMs +
                                            timeouts.sendMs + timeouts.receiveMs);
    const int pollMs = std::clamp(timeouts.receiveMs / 10, 1, 50);
    bool connected = false;
    progress.lastByte = started;

    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (running == 0) {
            int queued = 0;
            CURLMsg *message = curl_multi_info_read(multi.get(), &queued);
            result =
                message && message->msg == CURLMSG_DONE ? message->data.result : CURLE_FAILED_INIT;
            break;
        }
        // Shutdown asks the worker's thread to stop: a fetch in flight gives up at once rather
        // than holding the program open for the rest of its timeouts.
        if (QThread::currentThread()->isInterruptionRequested()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        const auto now = Clock::now();
        if (now > deadline) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        if (!connected) {
            curl_off_t connectTime = 0;
            curl_easy_getinfo(easy.get(), CURLINFO_CONNECT_TIME_T, &connectTime);
            if (connectTime > 0 || progress.lastByte > started) {
                connected = true;
                progress.lastByte = std::max(progress.lastByte, now);
            } else if (now - started > connectLimit) {
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
        } else if (now - progress.lastByte > stallLimit) {
            result = CURLE_OPERATION_TIMEDOUT;
            break;
        }
        curl_multi_poll(multi.get(), nullptr, 0, pollMs, nullptr);
    }
    curl_multi_remove_handle(multi.get(), easy.get());
    return result;
}

HttpTransfer::HttpTransfer(const WebTimeouts &timeouts) : d(std::make_unique<Impl>())
{
    initCurlOnce();
    d->timeouts = timeouts;
    d->multi.reset(curl_multi_init());
    d->easy.reset(curl_easy_init());
    if (!d->multi || !d->easy)
        throw std::runtime_error("libcurl could not create a request handle");
}

HttpTransfer::~HttpTransfer() = default;

std::optional<HttpReply> HttpTransfer::get(const QString &url, const QList<QByteArray> &headers,
                                           const FetchRules &rules)
{
    d->lastFailure.clear();
    if (url.isEmpty()) {
        d->lastFailure = QStringLiteral("地址为空");
        return std::nullopt;
    }
    const HeaderList headerList = makeHeaderList(headers);
    Progress progress;
    progress.bodyLimit = rules.bodyLimit;
    d->setOptions(requestAddress(url), headerList.get(), rules, progress);
    if (const CURLcode result = d->run(progress); result != CURLE_OK) {
        d->lastFailure = failureText(result);
        return std::nullopt;
    }
    HttpReply reply;
    reply.body = std::move(progress.body);
    curl_easy_getinfo(d->easy.get(), CURLINFO_RESPONSE_CODE, &reply.status);
    const char *contentType = nullptr;
    if (curl_easy_getinfo(d->easy.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK &&
        contentType)
        reply.contentType = contentType;
    long status = 0;
    if (curl_easy_getinfo(d->easy.get(), CURLINFO_RESPONSE_CODE, &status) == CURLE_OK)
        reply.status = int(status);
    return reply;
}

QString HttpTransfer::lastFailure() const
{
    return d->lastFailure;
}
