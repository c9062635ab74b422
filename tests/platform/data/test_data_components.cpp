// The data-access components hidden from one process: a private mount
// namespace puts an empty file over the configuration library, so only that
// process loses it. Needs root (unshare, mount); skipped otherwise.
#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <unistd.h>

class TestDataComponents : public QObject {
    Q_OBJECT
private slots:
    void hiddenLibrary() {
        if (geteuid() != 0)
            QSKIP("needs root for a private mount namespace");
        // Where the loader finds the library, link followed to the real file.
        void* handle = dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_LOCAL);
        QVERIFY(handle);
        link_map* map = nullptr;
        QCOMPARE(dlinfo(handle, RTLD_DI_LINKMAP, &map), 0);
        const std::string library = std::filesystem::canonical(map->l_name).string();
        dlclose(handle);

        const QString probe = QCoreApplication::applicationDirPath() + "/data_components_probe";
        QProcess plain;
        plain.start(probe);
        QVERIFY(plain.waitForFinished(30000));
        QCOMPARE(plain.readAllStandardOutput().trimmed(), QByteArray("constructed"));

        QProcess hidden;
        hidden.start("unshare", {"-m", "sh", "-c", "mount --bind /dev/null \"$1\" || exit 99; exec \"$2\"",
                                 "sh", QString::fromStdString(library), probe});
        QVERIFY(hidden.waitForFinished(30000));
        if (hidden.exitCode() == 99 || hidden.error() == QProcess::FailedToStart)
            QSKIP("no private mount namespace here");
        QCOMPARE(hidden.exitCode(), 1);
        QCOMPARE(
            hidden.readAllStandardOutput().trimmed(),
            QByteArray("Error creating object.  Please verify that the Microsoft Data Access Components 2.1 "
                       "(or later) have been properly installed"));
    }
};

QTEST_GUILESS_MAIN(TestDataComponents)
#include "test_data_components.moc"
