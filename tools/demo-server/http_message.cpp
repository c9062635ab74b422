/*
 * Reads the request line out of an HTTP/1.x request head and builds whole responses.
 * parseRequestHead waits for the blank line that ends the head, then yields the method and the raw
 * target. path and query split that target at its first '?'. httpResponse writes the status line
 * and fixed headers, including the body length and a closing connection, before the body.
 */
#include "demo-server/http_message.h"

#include <QList>

namespace brovix::demo {

QByteArray HttpRequest::path() const {
    const qsizetype q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray HttpRequest::query() const {
    const qsizetype q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

std::optional<HttpRequest> parseRequestHead(const QByteArray& buffer) {
    if (buffer.indexOf("\r\n\r\n") < 0 && buffer.indexOf("\n\n") < 0)
        return std::nullopt;
    // Bare LF line ends are accepted as well as CRLF, and trimmed() drops the '\r'. "GET /a?b
    // HTTP/1.1" gives method GET and target /a?b. Two spaces in a row make an empty part, so the
    // line counts as malformed.
    const QByteArray line = buffer.left(buffer.indexOf('\n')).trimmed();
    const QList<QByteArray> parts = line.split(' ');
    if (parts.size() != 3 || !parts[2].startsWith("HTTP/1.") || !parts[1].startsWith('/'))
        return HttpRequest{};
    return HttpRequest{parts[0], parts[1]};
}

QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body) {
    QByteArray reason = "OK";
    if (status == 404)
        reason = "Not Found";
    else if (status == 400)
        reason = "Bad Request";
    else if (status == 405)
        reason = "Method Not Allowed";
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\n";
    head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    head += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
    return head + body;
}

} // namespace brovix::demo
