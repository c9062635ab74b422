#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace brovix::test {

/// A PostgreSQL server of the test's own: a new cluster in a private folder,
/// listening only on a Unix socket in that folder. It runs as the `postgres`
/// system user when the test runs as root (the server refuses root), and
/// ends with the object, or with the test process should that die first.
class PrivatePostgres {
public:
    PrivatePostgres();
    ~PrivatePostgres();
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    /// Makes the cluster and starts the server with `settings` (name=value,
    /// each given as -c); false with error() set when it cannot (PostgreSQL
    /// not installed, the server does not come up).
    bool start(const QStringList& settings = {});
    [[nodiscard]] const QString& error() const { return m_error; }

    /// The folder of the server's socket, and its port (part of the name).
    [[nodiscard]] QString socketDir() const;
    [[nodiscard]] int port() const { return m_port; }

    /// Runs psql as the server's superuser (or as `user` with `password`)
    /// with `input` on its standard input; false with error() set on failure.
    bool psql(const QStringList& arguments, const QByteArray& input = {}, const QString& user = {},
              const QString& password = {});

private:
    bool run(const QString& program, const QStringList& arguments, const QByteArray& input,
             const QStringList& environment = {});
    QString tool(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_binDir;
    int m_port = 5432;
    std::unique_ptr<QProcess> m_server;
    QString m_error;
};

} // namespace brovix::test
