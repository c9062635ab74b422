#pragma once

#include <QByteArray>
#include <optional>

namespace brovix::demo {

/// The request line of an HTTP/1.x request.
struct HttpRequest {
    QByteArray method;
    QByteArray target; ///< as sent: path and query, still percent-encoded
    [[nodiscard]] QByteArray path() const;
    [[nodiscard]] QByteArray query() const; ///< after "?", empty without one
};

/// The request in `buffer` once its head (request line and headers, up to
/// the blank line) has arrived; nothing while it is incomplete. A malformed
/// request line gives a request with an empty method.
std::optional<HttpRequest> parseRequestHead(const QByteArray& buffer);

/// A complete response that closes the connection.
QByteArray httpResponse(int status, const QByteArray& contentType, const QByteArray& body);

} // namespace brovix::demo
