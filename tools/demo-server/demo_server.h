#pragma once

#include <QFile>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <functional>
#include <optional>
#include <vector>

class QTcpSocket;

namespace brovix::demo {

struct HttpRequest;

/// A response of the demo server.
struct DemoResponse {
    int status = 200;
    QByteArray contentType;
    QByteArray body;
};

/// The retailer's servers in miniature, on 127.0.0.1 only:
///   - the image server's photo path, /f/102/3117/8h/<web host>/images/
///     products/T<SKU>.jpg, answered from T<SKU>.jpg in the photo folder;
///   - the click endpoint, /fs-bin/statform?...&OSSKU=<SKU>, answered with a
///     small product page showing that product's photo;
///   - the same endpoint with ...&PAGE=SEARCH&KEYWORD=<keyword>&CID=..., a
///     small results page naming the keyword;
///   - 404 for everything else.
/// Every request's target (path and query as sent) is logged, one a line.
/// Routes are tried in order; further pages add their own.
class DemoServer : public QObject {
    Q_OBJECT

public:
    using Route = std::function<std::optional<DemoResponse>(const HttpRequest&)>;

    /// `photos`: the folder of T<SKU>.jpg files; `logFile`: where the request
    /// targets go (none when empty).
    DemoServer(QString photos, const QString& logFile, QObject* parent = nullptr);

    /// Listens on 127.0.0.1:`port` (0: any free port). Throws
    /// std::runtime_error naming the port when it cannot.
    void listen(quint16 port);
    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    /// The targets requested so far, oldest first.
    [[nodiscard]] const QList<QByteArray>& requests() const { return m_requests; }

    void addRoute(Route route) { m_routes.push_back(std::move(route)); }

private:
    void accept();
    void serve(QTcpSocket* socket);
    [[nodiscard]] DemoResponse respond(const HttpRequest& request) const;
    [[nodiscard]] std::optional<DemoResponse> photo(const HttpRequest& request) const;
    [[nodiscard]] std::optional<DemoResponse> productPage(const HttpRequest& request) const;
    [[nodiscard]] std::optional<DemoResponse> searchPage(const HttpRequest& request) const;

    QString m_photos;
    QFile m_log;
    QTcpServer m_server;
    QList<QByteArray> m_requests;
    std::vector<Route> m_routes;
};

} // namespace brovix::demo
