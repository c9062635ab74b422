#pragma once

#include "demo-server/demo_server.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace brovix::test {

/// A stand-in for the desktop's opener: an `xdg-open` script put first on
/// PATH for the life of the object, recording each argument it gets, one a
/// line.
class FakeOpener {
public:
    FakeOpener();
    ~FakeOpener();
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    /// The arguments recorded so far, oldest first.
    [[nodiscard]] QStringList opened() const;
    void clear();
    /// Waits (up to `timeoutMs`) until `count` calls are recorded.
    [[nodiscard]] bool waitForCalls(int count, int timeoutMs = 5000) const;
    /// What was opened, made definite: a marker address is opened last
    /// through the shell, and `expected` calls plus the marker are waited
    /// for, then the marker is left out. The count must be given: detached
    /// openers finish in any order, so the marker alone does not show that
    /// every earlier call has been recorded.
    [[nodiscard]] QStringList openedSoFar(int expected) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_savedPath;
};

/// The demo server on a free port of 127.0.0.1, with the web engine told to
/// send every *.example host there. Make it before the first web view: the
/// engine reads its flags once.
class LocalWeb {
public:
    LocalWeb();
    ~LocalWeb();

    demo::DemoServer& server() { return *m_server; }
    /// The request targets the server got, oldest first.
    [[nodiscard]] QList<QByteArray> requests() const { return m_server->requests(); }
    /// Waits until the server has been asked for `target`.
    [[nodiscard]] bool waitForRequest(const QByteArray& target, int timeoutMs = 20000) const;
    /// Puts a photo, T<sku>.jpg, into the served folder.
    void addPhoto(const QString& sku) const;

private:
    QTemporaryDir m_photos;
    std::unique_ptr<demo::DemoServer> m_server;
};

} // namespace brovix::test
