/*
 * Runs a throwaway PostgreSQL cluster inside a QTemporaryDir for one test. The constructor picks
 * the server's bin folder; start() runs initdb, replaces pg_hba.conf, launches the server with its
 * socket in the folder and no TCP listener, then polls pg_isready until it answers. psql() and the
 * initdb step go through run(), which, like the server, drops to the postgres account when the
 * test runs as root. start() must succeed before psql() is useful, m_error holds the latest
 * failure, and the destructor stops the server, first gently, then by force.
 */
#include "support/private_postgres.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace brovix::test {
namespace {

// The identity the child processes take; zero ids with other false mean the children keep the
// test's own identity.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    bool other = false; ///< the processes run as `postgres`, not as this user
};

// Only a root test switches, and only when a postgres user exists; for any other test the default
// Account leaves the children as they are.
Account serverAccount() {
    Account account;
    if (::geteuid() != 0)
        return account;
    if (const passwd* pw = ::getpwnam("postgres")) {
        account.uid = pw->pw_uid;
        account.gid = pw->pw_gid;
        account.other = true;
    }
    return account;
}

/// In the child, before the program starts: the server's account, and an
/// end to the child when the test process goes (set after the account
/// change, which clears it).
void becomeServerAccount(const Account& account) {
    // Groups and gid change while still root, before setuid removes the right to change them; exit
    // code 126 keeps the program from ever running under a half-changed identity.
    if (account.other) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(account.gid) != 0 || ::setuid(account.uid) != 0)
            ::_exit(126);
    }
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

} // namespace

PrivatePostgres::PrivatePostgres() {
    // The newest installed server.
    const QDir versions("/usr/lib/postgresql");
    // The list is sorted by name and every later match overwrites m_binDir, so the last folder
    // with an executable postgres wins, e.g. 16 over 15.
    for (const QString& version : versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString bin = versions.filePath(version + "/bin");
        if (QFileInfo(bin + "/postgres").isExecutable())
            m_binDir = bin;
    }
}

PrivatePostgres::~PrivatePostgres() {
    // Only a server that start() actually launched is stopped; SIGINT gets up to 20 seconds, then
    // SIGKILL and 5 more.
    if (m_server && m_server->state() != QProcess::NotRunning) {
        // Fast shutdown: the sessions end, the server stops within moments.
        ::kill(static_cast<pid_t>(m_server->processId()), SIGINT);
        if (!m_server->waitForFinished(20000)) {
            m_server->kill();
            m_server->waitForFinished(5000);
        }
    }
}

QString PrivatePostgres::tool(const QString& name) const {
    return m_binDir + "/" + name;
}

QString PrivatePostgres::socketDir() const {
    return m_dir.path();
}

bool PrivatePostgres::run(const QString& program, const QStringList& arguments, const QByteArray& input,
                          const QStringList& environment) {
    QProcess process;
    const Account account = serverAccount();
    process.setChildProcessModifier([account] { becomeServerAccount(account); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Each entry is NAME=value split at its first '=', so "PGPASSWORD=a=b" sets PGPASSWORD to
    // "a=b"; the entry overrides the inherited variable.
    for (const QString& entry : environment)
        env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir.path());
    process.start(program, arguments);
    if (!process.waitForStarted(20000)) {
        m_error = program + ": " + process.errorString();
        return false;
    }
    process.write(input);
    // Closing stdin gives the program end of file after `input`, so psql reading a script does not
    // wait for more.
    process.closeWriteChannel();
    // A crash, a non-zero exit or three minutes without finishing all fail, with the program's
    // stderr then stdout in the error.
    if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = program + " " + arguments.join(' ') + " failed: " +
                  QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
        return false;
    }
    return true;
}

bool PrivatePostgres::start(const QStringList& settings) {
    if (m_binDir.isEmpty()) {
        m_error = "no PostgreSQL server under /usr/lib/postgresql (Debian package postgresql)";
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    const Account account = serverAccount();
    // The server account must own the folder to create the data directory and socket in it;
    // without root nothing is handed over.
    if (account.other && ::chown(m_dir.path().toLocal8Bit().constData(), account.uid, account.gid) != 0) {
        m_error = "cannot hand the server's folder to postgres";
        return false;
    }
    const QString data = m_dir.filePath("data");
    // The superuser connects without a password over the private socket;
    // every other role with its password, as the program does.
    if (!run(tool("initdb"),
             {"-D", data, "-U", "postgres", "-E", "UTF8", "--locale=C.UTF-8", "--auth-local=scram-sha-256",
              "--auth-host=reject", "--no-sync"},
             {}))
        return false;
    // Truncate replaces initdb's file whole, so only these two rules apply.
    QFile hba(data + "/pg_hba.conf");
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        hba.write("local all postgres trust\nlocal all all scram-sha-256\n") < 0) {
        m_error = "cannot write pg_hba.conf";
        return false;
    }
    hba.close();

    m_server = std::make_unique<QProcess>();
    m_server->setChildProcessModifier([account] { becomeServerAccount(account); });
    m_server->setProcessChannelMode(QProcess::MergedChannels);
    m_server->setStandardOutputFile(m_dir.filePath("server.log"));
    // An empty listen_addresses leaves only the Unix socket in the folder, where the port only
    // names the socket file; fsync=off trades durability for speed in a cluster that is thrown
    // away.
    QStringList arguments{
        "-D", data,       "-k", m_dir.path(), "-c", "listen_addresses=", "-p", QString::number(m_port),
        "-c", "fsync=off"};
    for (const QString& setting : settings)
        arguments << "-c" << setting;
    m_server->start(tool("postgres"), arguments);
    if (!m_server->waitForStarted(20000)) {
        m_error = "postgres: " + m_server->errorString();
        return false;
    }
    // Ready once it answers.
    const QDeadlineTimer deadline(60000);
    // Probes at most every 100 ms, each allowed 10 seconds, and stops early once the server has
    // exited, since then it will never answer.
    while (!deadline.hasExpired()) {
        if (m_server->state() == QProcess::NotRunning)
            break;
        QProcess ready;
        ready.start(tool("pg_isready"), {"-q", "-h", m_dir.path(), "-p", QString::number(m_port)});
        if (ready.waitForFinished(10000) && ready.exitCode() == 0)
            return true;
        QThread::msleep(100);
    }
    // The merged server output went to server.log, so its text explains a server that exited or
    // never answered.
    QFile log(m_dir.filePath("server.log"));
    log.open(QIODevice::ReadOnly);
    m_error = "the server did not start: " + QString::fromUtf8(log.readAll());
    return false;
}

bool PrivatePostgres::psql(const QStringList& arguments, const QByteArray& input, const QString& user,
                           const QString& password) {
    // -X skips any psqlrc, and ON_ERROR_STOP makes the first failed statement give a non-zero
    // exit, which run() reports as failure; an empty user means the superuser, and PGPASSWORD is
    // set only for a non-empty password.
    QStringList all{"-X", "-q",
                    "-v", "ON_ERROR_STOP=1",
                    "-h", m_dir.path(),
                    "-p", QString::number(m_port),
                    "-U", user.isEmpty() ? QString("postgres") : user};
    all += arguments;
    return run(tool("psql"), all, input,
               password.isEmpty() ? QStringList{} : QStringList{"PGPASSWORD=" + password});
}

} // namespace brovix::test
