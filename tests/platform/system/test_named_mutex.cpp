/*
 * Tests a Win32-style named mutex backed by a lock file. It is reached through createNamedMutex,
 * CreateMutexA, WaitForSingleObject and ReleaseMutex. Before each test, init rebuilds a temporary
 * tree with "run" (mode 0700) and "tmp", and LockPlaces aims the mutex there instead of the real
 * runtime directory. The tests cover how names become file names, which directory is chosen and
 * when none is usable, and the holder record left in the file. They also cover counted ownership,
 * close-on-exec and contention between forked processes, which are coordinated through pipes.
 * Waits answer WAIT_OBJECT_0 when the mutex is taken, WAIT_TIMEOUT when someone else holds it,
 * WAIT_ABANDONED when the previous owner did not end cleanly, and WAIT_FAILED for an invalid
 * handle.
 */
#include "platform/system/com.h"
#include "platform/system/named_mutex.h"
#include "support/process_helpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace brovix::win;
using brovix::test::forkChild;
using brovix::test::Pipe;
using brovix::test::reap;

namespace {

// Every test uses this name, so the lock file is always brovix-OneCopyMutex.lock.
constexpr const char* kName = "OneCopyMutex";

// Each value is one way to spoil or alter the runtime or fallback directory before the mutex is
// created; the switch in lockDirectory applies it.
enum class Setup {
    RuntimeUsable,
    RuntimeUnset,
    RuntimeMissing,
    RuntimeRelative,
    RuntimeWritableByOthers,
    FallbackOpenToOthers,
    FallbackOwnedByOther,
    FallbackIsSymlink,
    FallbackParentMissing,
};

QByteArray fileContents(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that cannot be read yields "<unreadable>", so a missing lock file never passes a
    // comparison against the empty contents left by a clean release.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Lets Setup serve as a column type in addColumn and QFETCH.
Q_DECLARE_METATYPE(Setup)

class TestNamedMutex : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // runtimeDir is m_dir/run, fallbackParent is m_dir/tmp and uid is the real user;
    // fallbackLockDirectory derives the fallback directory from these.
    LockPlaces places() const {
        LockPlaces p;
        p.runtimeDir = (m_dir.path() + "/run").toStdString();
        p.fallbackParent = (m_dir.path() + "/tmp").toStdString();
        p.uid = ::getuid();
        return p;
    }

private slots:
    // Runs before every test function, and before each data row. removeRecursively deletes m_dir
    // itself, so both subdirectories are recreated. chmod makes "run" exactly 0700 whatever the
    // umask, so it counts as usable.
    void init() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_dir.path() + "/run"));
        QVERIFY(QDir().mkpath(m_dir.path() + "/tmp"));
        QVERIFY(::chmod(QFile::encodeName(m_dir.path() + "/run").constData(), 0700) == 0);
    }

    // Escaping seen in the rows: backslash becomes %5C, slash %2F, percent %25 and byte 0xE9 %E9,
    // while letters and dots stay. An empty name or one over 200 bytes yields an empty file name;
    // 200 bytes is the longest accepted.
    void lockFileNames_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << QByteArray("OneCopyMutex") << "brovix-OneCopyMutex.lock";
        QTest::newRow("namespace prefix") << QByteArray("Local\\X") << "brovix-Local%5CX.lock";
        QTest::newRow("slash and dots") << QByteArray("../a/b") << "brovix-..%2Fa%2Fb.lock";
        QTest::newRow("percent and high byte") << QByteArray("50%\xe9") << "brovix-50%25%E9.lock";
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("201 bytes") << QByteArray(201, 'a') << QString();
        QTest::newRow("200 bytes") << QByteArray(200, 'a') << "brovix-" + QString(200, 'a') + ".lock";
    }
    void lockFileNames() {
        QFETCH(QByteArray, name);
        QFETCH(QString, file);
        QCOMPARE(QString::fromStdString(lockFileName(name.toStdString())), file);
    }

    // Which directory holds the lock, and which setups leave no usable one.
    void lockDirectory_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expectedDir"); // "run", "fallback" or "" for failure
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("runtime dir usable") << Setup::RuntimeUsable << "run" << QString();
        QTest::newRow("runtime dir unset") << Setup::RuntimeUnset << "fallback" << QString();
        QTest::newRow("runtime dir missing") << Setup::RuntimeMissing << "fallback" << QString();
        QTest::newRow("runtime dir relative") << Setup::RuntimeRelative << "fallback" << QString();
        QTest::newRow("runtime dir writable by others")
            << Setup::RuntimeWritableByOthers << "fallback" << QString();
        QTest::newRow("fallback open to others") << Setup::FallbackOpenToOthers << ""
                                                 << "open to other users";
        QTest::newRow("fallback owned by another user") << Setup::FallbackOwnedByOther << ""
                                                        << "belongs to user";
        QTest::newRow("fallback is a symlink") << Setup::FallbackIsSymlink << ""
                                               << "cannot open";
        QTest::newRow("fallback parent missing") << Setup::FallbackParentMissing << ""
                                                 << "cannot create";
    }
    void lockDirectory() {
        QFETCH(Setup, setup);
        QFETCH(QString, expectedDir);
        QFETCH(QString, errorPart);

        LockPlaces p = places();
        // Computed from the unaltered places before the switch, so the fallback cases create,
        // restrict or link the directory the mutex will then inspect.
        const QByteArray fallback = QFile::encodeName(QString::fromStdString(fallbackLockDirectory(p)));
        switch (setup) {
        case Setup::RuntimeUsable:
            break;
        case Setup::RuntimeUnset:
            p.runtimeDir.clear();
            break;
        case Setup::RuntimeMissing:
            p.runtimeDir += "/absent";
            break;
        case Setup::RuntimeRelative:
            p.runtimeDir = "run";
            break;
        case Setup::RuntimeWritableByOthers:
            QVERIFY(::chmod(p.runtimeDir.c_str(), 0777) == 0);
            break;
        case Setup::FallbackOpenToOthers:
            p.runtimeDir.clear();
            QVERIFY(::mkdir(fallback.constData(), 0700) == 0);
            // mkdir's mode is masked by the umask, so chmod sets 0755 exactly, giving group and
            // others read and search access.
            QVERIFY(::chmod(fallback.constData(), 0755) == 0);
            break;
        case Setup::FallbackOwnedByOther:
            p.runtimeDir.clear();
            QVERIFY(::mkdir(fallback.constData(), 0700) == 0);
            p.uid += 1; // the directory belongs to the real user, not to the one asked for
            break;
        case Setup::FallbackIsSymlink:
            p.runtimeDir.clear();
            // The link points at the real, private "run" directory, so only the fact that the
            // fallback is a symlink makes it fail.
            QVERIFY(::symlink(QFile::encodeName(m_dir.path() + "/run").constData(), fallback.constData()) ==
                    0);
            break;
        case Setup::FallbackParentMissing:
            p.runtimeDir.clear();
            p.fallbackParent += "/absent";
            break;
        }

        MutexHandle h = createNamedMutex(kName, false, p);
        // An empty expected directory marks a failure row: the handle is false, its error contains
        // the row's phrase, and waiting on it fails instead of blocking.
        if (expectedDir.isEmpty()) {
            QVERIFY(!h);
            QVERIFY2(h.error().find(errorPart.toStdString()) != std::string::npos, h.error().c_str());
            QCOMPARE(WaitForSingleObject(h, 0), WAIT_FAILED);
            return;
        }
        QVERIFY2(static_cast<bool>(h), h.error().c_str());
        // The "run" case compares with places() because p is unchanged there.
        const std::string dir = expectedDir == "run" ? places().runtimeDir : fallbackLockDirectory(p);
        QCOMPARE(QString::fromStdString(h.path()), QString::fromStdString(dir + "/brovix-OneCopyMutex.lock"));
        if (expectedDir == "fallback") {
            struct stat st {};
            QVERIFY(::stat(dir.c_str(), &st) == 0);
            // A fallback directory the mutex creates itself must be private to the user, exactly
            // 0700.
            QCOMPARE(st.st_mode & 0777, 0700u);
        }
        QCOMPARE(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    }

    // What a wait reports for what the previous owner left in the file.
    void previousOwnerRecord_data() {
        QTest::addColumn<QByteArray>("leftBehind");
        QTest::addColumn<DWORD>("expected");
        QTest::newRow("new file") << QByteArray() << WAIT_OBJECT_0;
        // Both non-empty rows give WAIT_ABANDONED: any leftover content, holder record or not,
        // counts as an unclean end once the lock itself is free.
        QTest::newRow("holder record of a dead owner")
            << QByteArray("brovix-mutex holder pid=99999\n") << WAIT_ABANDONED;
        QTest::newRow("unknown leftovers") << QByteArray("x") << WAIT_ABANDONED;
    }
    void previousOwnerRecord() {
        QFETCH(QByteArray, leftBehind);
        QFETCH(DWORD, expected);
        const std::string path = places().runtimeDir + "/brovix-OneCopyMutex.lock";
        if (!leftBehind.isEmpty())
            writeFile(path, leftBehind);

        MutexHandle h = createNamedMutex(kName, false, places());
        QCOMPARE(WaitForSingleObject(h, 0), expected);
        // After taking the mutex, the file holds exactly this process's record, replacing whatever
        // was there.
        QCOMPARE(fileContents(path), "brovix-mutex holder pid=" + QByteArray::number(::getpid()) + "\n");
    }

    // Two waits take two ownership counts. The first release leaves it owned, the second frees it
    // and a third is refused. A freed mutex leaves the file empty, and destroying a handle that
    // still owns it also empties the file, so the next creator gets WAIT_OBJECT_0, not
    // WAIT_ABANDONED.
    void cleanReleaseClearsRecord() {
        std::string path;
        {
            MutexHandle h = createNamedMutex(kName, false, places());
            path = h.path();
            QCOMPARE(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
            QCOMPARE(WaitForSingleObject(h, 0), WAIT_OBJECT_0); // ownership counts
            QVERIFY(ReleaseMutex(h));
            QVERIFY(h.owned());
            QVERIFY(ReleaseMutex(h));
            QVERIFY(!h.owned());
            QVERIFY(!ReleaseMutex(h));
            QCOMPARE(fileContents(path), QByteArray());
            QCOMPARE(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
        } // destroyed while owning: a clean end too
        QCOMPARE(fileContents(path), QByteArray());
        MutexHandle next = createNamedMutex(kName, false, places());
        QCOMPARE(WaitForSingleObject(next, 0), WAIT_OBJECT_0);
    }

    // A second handle in the same process is a separate owner: it is valid, but it is not owned
    // despite initialOwner, and even a 30 ms wait times out. Assigning an empty handle to `first`
    // ends its ownership.
    void secondHandleTimesOutAndInitialOwner() {
        MutexHandle first = createNamedMutex(kName, true, places());
        QVERIFY(first.owned());
        MutexHandle second = createNamedMutex(kName, true, places());
        QVERIFY(static_cast<bool>(second));
        QVERIFY(!second.owned());
        QCOMPARE(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
        QCOMPARE(WaitForSingleObject(second, 30), WAIT_TIMEOUT);
        first = MutexHandle();
        QCOMPARE(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    }

    void win32Entry() {
        // CreateMutexA takes its runtime directory from XDG_RUNTIME_DIR.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path() + "/run"));
        MutexHandle h = CreateMutexA(nullptr, false, kName);
        QVERIFY2(static_cast<bool>(h), h.error().c_str());
        QCOMPARE(QString::fromStdString(h.path()), m_dir.path() + "/run/brovix-OneCopyMutex.lock");
        QCOMPARE(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
        // A null name and any non-null security attributes are both refused.
        QVERIFY(!CreateMutexA(nullptr, false, nullptr));
        QVERIFY(!CreateMutexA(reinterpret_cast<const SECURITY_ATTRIBUTES*>(&h), false, kName));
        MutexHandle invalid;
        QCOMPARE(WaitForSingleObject(invalid, 0), WAIT_FAILED);
        // An invalid handle fails at once even with INFINITE, so the wait cannot hang.
        QCOMPARE(WaitForSingleObject(invalid, INFINITE), WAIT_FAILED);
        QCOMPARE(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }

    // The lock descriptor must not pass to programs run with exec, and the file is private to the
    // user (0600).
    void lockFileIsCloseOnExec() {
        MutexHandle h = createNamedMutex(kName, false, places());
        const int flags = ::fcntl(h.fd(), F_GETFD);
        QVERIFY(flags >= 0);
        QVERIFY(flags & FD_CLOEXEC);
        struct stat st {};
        QVERIFY(::fstat(h.fd(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
    }

    // Another process owns the mutex: a wait times out until it ends cleanly.
    void otherProcessHolds() {
        Pipe report;
        Pipe release;
        const LockPlaces p = places();
        // The child closes its copy of release's write end, so waitForClose returns only when the
        // parent closes the last one at 372.
        const pid_t child = forkChild([&] {
            release.closeWrite();
            MutexHandle h = createNamedMutex(kName, false, p);
            report.writeValue(WaitForSingleObject(h, 0));
            release.waitForClose();
            // Resetting the handle before returning is a clean release, so the parent's next wait
            // gets WAIT_OBJECT_0, not WAIT_ABANDONED.
            h = MutexHandle();
            return 0;
        });
        release.closeRead();
        QCOMPARE(report.readValue(), std::optional<DWORD>(WAIT_OBJECT_0));

        MutexHandle mine = createNamedMutex(kName, false, places());
        QCOMPARE(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
        release.closeWrite();
        QCOMPARE(reap(child), 0);
        QCOMPARE(WaitForSingleObject(mine, 0), WAIT_OBJECT_0);
    }

    // SIGKILL stops the handle's destructor from running, so the holder record stays and the freed
    // lock reads as WAIT_ABANDONED. Here reap gives -1 for a killed child and 0 for a normal exit.
    void killedHolderIsAbandoned() {
        Pipe report;
        const LockPlaces p = places();
        const pid_t child = forkChild([&] {
            MutexHandle h = createNamedMutex(kName, false, p);
            report.writeValue(WaitForSingleObject(h, 0));
            ::pause();
            return 0;
        });
        QCOMPARE(report.readValue(), std::optional<DWORD>(WAIT_OBJECT_0));
        MutexHandle mine = createNamedMutex(kName, false, places());
        QCOMPARE(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);
        QVERIFY(::kill(child, SIGKILL) == 0);
        QCOMPARE(reap(child), -1);
        QCOMPARE(WaitForSingleObject(mine, 0), WAIT_ABANDONED);
    }

    // A holder that started a program and was then killed: the program must
    // not keep the lock alive.
    void childProgramDoesNotInheritLock() {
        Pipe report;
        Pipe programInput;
        const LockPlaces p = places();
        const pid_t holder = forkChild([&] {
            programInput.closeWrite();
            MutexHandle h = createNamedMutex(kName, false, p);
            const DWORD result = WaitForSingleObject(h, 0);
            // The child drops its inherited write end at exec and the holder closes its own at
            // 411. waitForClose therefore returns only once cat has replaced the forked child.
            Pipe execDone; // its close-on-exec write end closes when cat is running
            const pid_t program = ::fork();
            if (program == 0) {
                ::dup2(programInput.readEnd(), 0);
                ::execl("/bin/cat", "cat", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            execDone.closeWrite();
            execDone.waitForClose();
            report.writeValue(result);
            report.writeValue(static_cast<std::uint32_t>(program));
            ::pause();
            return 0;
        });
        programInput.closeRead();
        QCOMPARE(report.readValue(), std::optional<DWORD>(WAIT_OBJECT_0));
        // The pid travels as a uint32 over the same pipe; 0 stands for a missing value and fails
        // the next check.
        const auto program = static_cast<pid_t>(report.readValue().value_or(0));
        QVERIFY(program > 0);
        QVERIFY(::kill(holder, SIGKILL) == 0);
        QCOMPARE(reap(holder), -1);

        // Signal 0 only probes that cat still exists. Because the lock descriptor is
        // close-on-exec, cat does not hold the lock, so the wait reports WAIT_ABANDONED rather
        // than WAIT_TIMEOUT.
        QVERIFY(::kill(program, 0) == 0); // still running, reading its input
        MutexHandle mine = createNamedMutex(kName, false, places());
        QCOMPARE(WaitForSingleObject(mine, 0), WAIT_ABANDONED);
        programInput.closeWrite(); // lets cat end
    }

    // Ten copies start at once: exactly one takes the mutex.
    void tenSimultaneousStarters() {
        // `start` is a barrier: each child drops its write end and waits until the parent drops
        // the last one at 450. `release` keeps the winner alive until every result is read;
        // otherwise it could exit and let a later starter take the mutex too.
        constexpr int kStarters = 10;
        Pipe start;
        Pipe results;
        Pipe release;
        const LockPlaces p = places();
        std::vector<pid_t> children;
        for (int i = 0; i < kStarters; ++i) {
            children.push_back(forkChild([&] {
                start.closeWrite();
                release.closeWrite();
                start.waitForClose();
                MutexHandle h = createNamedMutex(kName, false, p);
                results.writeValue(WaitForSingleObject(h, 0));
                release.waitForClose();
                return 0;
            }));
        }
        start.closeWrite(); // everyone waiting on the barrier goes
        std::vector<DWORD> got;
        for (int i = 0; i < kStarters; ++i) {
            const auto value = results.readValue();
            QVERIFY(value.has_value());
            got.push_back(*value);
        }
        release.closeWrite();
        // Each child must exit normally; a child that crashed or stalled fails here.
        for (const pid_t child : children)
            QCOMPARE(reap(child), 0);
        QCOMPARE(std::count(got.begin(), got.end(), WAIT_OBJECT_0), 1);
        QCOMPARE(std::count(got.begin(), got.end(), WAIT_TIMEOUT), kStarters - 1);
    }
};

QTEST_APPLESS_MAIN(TestNamedMutex)
#include "test_named_mutex.moc"
