#include "demo-server/demo_server.h"

#include "common/contract.h"
#include "demo-server/http_message.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>
#include <stdexcept>

namespace brovix::demo {
namespace {

// The paths the program's own address templates lead to, taken from them so
// that the two cannot drift apart.
QByteArray pathOf(const std::string& address) {
    return QUrl(QString::fromStdString(address)).path(QUrl::FullyEncoded).toUtf8();
}

// Dropping the four bytes of ".jpg" leaves the path every photo address starts with; it keeps the
// name's leading T, which photo() adds back to the file name.
const QByteArray kPhotoPrefix = [] {
    const QByteArray empty = pathOf(contract::photoUrl("")); // .../images/products/T.jpg
    return empty.left(empty.size() - 4);
}();
const QByteArray kPhotoSuffix = ".jpg";
const QByteArray kClickPath = pathOf(contract::productLink(""));
const QByteArray kSkuKey = "OSSKU=";
const QByteArray kSearchKey = "PAGE=SEARCH";
const QByteArray kKeywordKey = "KEYWORD=";
// What follows the keyword in a search URL: "&CID=...".
const QByteArray kSearchTail = [] {
    const QByteArray query =
        QUrl(QString::fromStdString(contract::searchUrl(""))).query(QUrl::FullyEncoded).toUtf8();
    return query.mid(query.indexOf(kKeywordKey) + kKeywordKey.size());
}();

// Where the query's parameter `key` (a name with its "=", or "name=value"
// ending at "&" or the end) starts, from `from` on; -1 when it is not there.
qsizetype parameterAt(const QByteArray& query, const QByteArray& key, qsizetype from = 0) {
    // A hit counts only at the query start or after '&', and for a key without a trailing '=' only
    // when it runs to '&' or the end, so "XPAGE=SEARCH" and "PAGE=SEARCHING" are skipped and the
    // search goes on.
    for (qsizetype at = query.indexOf(key, from); at >= 0; at = query.indexOf(key, at + 1)) {
        const bool starts = at == 0 || query[at - 1] == '&';
        const qsizetype end = at + key.size();
        const bool ends = key.endsWith('=') || end == query.size() || query[end] == '&';
        if (starts && ends)
            return at;
    }
    return -1;
}

// Bytes an incomplete head may reach; past this serve answers 400 and closes.
constexpr qsizetype kMaxHead = 16 * 1024;

} // namespace

DemoServer::DemoServer(QString photos, const QString& logFile, QObject* parent)
    : QObject(parent), m_photos(std::move(photos)), m_log(logFile) {
    // An empty file name means no log; a log that cannot be opened throws before any connection or
    // route is set up.
    if (!logFile.isEmpty() && !m_log.open(QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("Cannot write the request log " + logFile.toStdString() + ": " +
                                 m_log.errorString().toStdString());
    connect(&m_server, &QTcpServer::newConnection, this, &DemoServer::accept);
    // searchPage must run before productPage, since both take the click path and respond() keeps
    // the first answer.
    addRoute([this](const HttpRequest& request) { return photo(request); });
    addRoute([this](const HttpRequest& request) { return searchPage(request); });
    addRoute([this](const HttpRequest& request) { return productPage(request); });
}

void DemoServer::listen(quint16 port) {
    if (!m_server.listen(QHostAddress::LocalHost, port))
        throw std::runtime_error("Cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                                 m_server.errorString().toStdString());
}

void DemoServer::accept() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // readyRead can fire several times per request, so serve() keeps partial bytes on the
        // socket; deleteLater frees each socket once it disconnects.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void DemoServer::serve(QTcpSocket* socket) {
    QByteArray buffer = socket->property("head").toByteArray() + socket->readAll();
    const std::optional<HttpRequest> request = parseRequestHead(buffer);
    if (!request) {
        if (buffer.size() > kMaxHead) {
            socket->write(httpResponse(400, "text/plain", "request head too long\n"));
            socket->disconnectFromHost();
        } else {
            socket->setProperty("head", buffer);
        }
        return;
    }
    socket->setProperty("head", QByteArray());
    // Drops this object's readyRead handler, so later bytes are ignored; the deleteLater
    // connection has the socket as receiver and stays.
    socket->disconnect(this); // one request per connection
    DemoResponse response;
    if (request->method.isEmpty()) {
        response = {400, "text/plain", "bad request\n"};
    } else {
        // Every request with a method is recorded and logged before the GET check, so other
        // methods appear too; flushing keeps the log current.
        m_requests.append(request->target);
        if (m_log.isOpen()) {
            m_log.write(request->target + "\n");
            m_log.flush();
        }
        response =
            request->method == "GET" ? respond(*request) : DemoResponse{405, "text/plain", "GET only\n"};
    }
    socket->write(httpResponse(response.status, response.contentType, response.body));
    socket->disconnectFromHost();
}

DemoResponse DemoServer::respond(const HttpRequest& request) const {
    for (const Route& route : m_routes)
        if (std::optional<DemoResponse> response = route(request))
            return *response;
    return {404, "text/plain", "not found\n"};
}

std::optional<DemoResponse> DemoServer::photo(const HttpRequest& request) const {
    const QByteArray path = request.path();
    if (!path.startsWith(kPhotoPrefix) || !path.endsWith(kPhotoSuffix))
        return std::nullopt;
    // The file is looked up by its decoded name, in the photo folder only.
    const QString name =
        "T" + QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(kPhotoPrefix.size())));
    // The name is decoded before this test, so an escaped "%2F" or "%00" is caught too and the
    // name stays in the photo folder.
    if (name.contains('/') || name.contains('\\') || name.contains(QChar(0)))
        return DemoResponse{404, "text/plain", "not found\n"};
    QFile file(QDir(m_photos).filePath(name));
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return DemoResponse{404, "text/plain", "not found\n"};
    return DemoResponse{200, "image/jpeg", file.readAll()};
}

std::optional<DemoResponse> DemoServer::productPage(const HttpRequest& request) const {
    if (request.path() != kClickPath)
        return std::nullopt;
    const QByteArray query = request.query();
    // For "A=1&OSSKU=ab%20c" the slice below skips the '&' and the key, giving rawSku "ab%20c" and
    // SKU "ab c".
    const qsizetype at = query.startsWith(kSkuKey) ? 0 : query.indexOf("&" + kSkuKey);
    if (at < 0)
        return std::nullopt;
    // The SKU is the last value and is not escaped: all that follows the key.
    const QByteArray rawSku = query.mid(at + (at == 0 ? 0 : 1) + kSkuKey.size());
    const QString sku = QString::fromUtf8(QByteArray::fromPercentEncoding(rawSku));
    const QString photoAddress = QString::fromStdString(contract::photoUrl(sku.toStdString()));
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Product %1</title>"
                       "</head>\n<body><h1>Product %1</h1>\n<p><img src=\"%2\" alt=\"photo\"></p>\n"
                       "<p>A demo page of the local demo server.</p></body></html>\n")
            .arg(sku.toHtmlEscaped(), photoAddress.toHtmlEscaped());
    return DemoResponse{200, "text/html; charset=utf-8", html.toUtf8()};
}

std::optional<DemoResponse> DemoServer::searchPage(const HttpRequest& request) const {
    if (request.path() != kClickPath)
        return std::nullopt;
    // Neither a keyword nor a SKU is escaped, so either may hold the other's
    // key: whichever of PAGE=SEARCH and OSSKU= comes first tells a search
    // from a product link.
    const QByteArray query = request.query();
    const qsizetype page = parameterAt(query, kSearchKey);
    const qsizetype sku = parameterAt(query, kSkuKey);
    // Declines when no search key exists or a SKU key comes first, leaving the request to
    // productPage.
    if (page < 0 || (sku >= 0 && sku < page))
        return std::nullopt;
    // The keyword is all between its key and the fixed tail at the end.
    QByteArray rawKeyword;
    // Looked for only from the search key on; with no keyword key the keyword stays empty, and the
    // tail is cut only when it ends the query exactly.
    if (const qsizetype at = parameterAt(query, kKeywordKey, page); at >= 0) {
        rawKeyword = query.mid(at + kKeywordKey.size());
        if (rawKeyword.endsWith(kSearchTail))
            rawKeyword.chop(kSearchTail.size());
    }
    const QString keyword = QString::fromUtf8(QByteArray::fromPercentEncoding(rawKeyword));
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Search: %1</title>"
                       "</head>\n<body><h1>Search results for &ldquo;%1&rdquo;</h1>\n"
                       "<p>The retailer's results for this keyword would be listed here.</p>\n"
                       "<p>A demo page of the local demo server.</p></body></html>\n")
            .arg(keyword.toHtmlEscaped());
    return DemoResponse{200, "text/html; charset=utf-8", html.toUtf8()};
}

} // namespace brovix::demo
