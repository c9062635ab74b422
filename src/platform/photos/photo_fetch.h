#pragma once

#include "platform/controls/picture_fetch.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace brovix::platform::web {

/// What one fetch may cost.
struct FetchLimits {
    /// The whole fetch, redirects included; a later answer is left to the
    /// web engine.
    std::chrono::milliseconds timeLimit{30'000};
    /// The most of a body held; a larger one is left to the web engine.
    qint64 maxBytes = 32 * 1024 * 1024;
};

/// Fetches one address as a browser would for a document: GET, redirects
/// followed (http and https only), proxies of the system honoured, names
/// found as the web engine is told to find them (HostRules), no cookies and
/// no cache. Destroying it abandons the request; `done` is then never called.
///
/// Only a body that arrived whole, within the limits, is an answer: a body
/// cut short (the connection broke, or its encoding could not be undone),
/// one too large and one too slow are left to the web engine to load itself,
/// as an address that gives no answer is (FetchResult::Kind::Address).
class PhotoFetch : public QObject, public Fetch {
public:
    /// As in a browser.
    static constexpr int kMaxRedirects = 20;

    PhotoFetch(const QUrl& url, std::function<void(FetchResult)> done, FetchLimits limits = {});
    ~PhotoFetch() override;
    PhotoFetch(const PhotoFetch&) = delete;
    PhotoFetch& operator=(const PhotoFetch&) = delete;

    /// The picture in `body`, if it is one of the formats a browser shows as
    /// a picture document and decodes; a null image otherwise.
    [[nodiscard]] static QImage decodePicture(const QByteArray& body);

private:
    void request(const QUrl& url);
    void onMetaData();
    /// Takes what has arrived; false (and the fetch given up) past the cap.
    bool take();
    void onFinished();
    void giveUp();
    void dropReply();
    void finish(FetchResult result);

    FetchLimits m_limits;
    QTimer m_deadline;
    QUrl m_url; ///< the address being asked for, before the host rules
    int m_redirects = 0;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body; ///< of m_reply, as far as it has arrived
    std::function<void(FetchResult)> m_done;
};

/// The one network access of the photo views, made at the first fetch and
/// owned by the application object.
QNetworkAccessManager& photoNetwork();

/// The module's fetcher.
[[nodiscard]] Fetcher& moduleFetcher();

} // namespace brovix::platform::web
