// Start-up as the program runs it: the splash waits for its picture to be on
// screen (not only for its timer), the one-copy lock outlives every window,
// and the last-resort box names the program even without /proc.
#include "app/splash_tesk.h"
#include "platform/dialogs/application_error.h"
#include "platform/forms/TApplication.h"
#include "platform/forms/TForm.h"
#include "platform/system/named_mutex.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <unistd.h>

using namespace brovix;

namespace {

QTemporaryDir g_lockDir; // the test's own lock directory, for the whole run

win::LockPlaces lockPlaces() {
    QDir(g_lockDir.path()).mkdir("run");
    QFile::setPermissions(g_lockDir.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    win::LockPlaces places;
    places.runtimeDir = (g_lockDir.path() + "/run").toStdString();
    places.fallbackParent = (g_lockDir.path() + "/tmp").toStdString();
    places.uid = ::getuid();
    return places;
}

/// Whether another copy starting now would be refused.
bool lockTaken() {
    win::HANDLE other = win::createNamedMutex("OneCopyMutex", false, lockPlaces());
    return win::WaitForSingleObject(other, 0) == win::WAIT_TIMEOUT;
}

/// A window that notes, as it is destroyed, whether a second copy would
/// still be refused.
class LockProbe : public platform::TForm {
public:
    static inline int destroyedWhileLocked = 0;
    static inline int destroyed = 0;
    ~LockProbe() override {
        ++destroyed;
        destroyedWhileLocked += lockTaken() ? 1 : 0;
    }
};
LockProbe* g_probe = nullptr;

} // namespace

class TestStartUp : public QObject {
    Q_OBJECT
private slots:
    void splashWaitsForItsPicture() {
        TSplashForm splash;
        splash.Timer1->SetEnabled(false); // the tick has come, the picture not yet
        QVERIFY(!splash.PictureShown());
        splash.show();
        QTRY_VERIFY(splash.PictureShown());
        QVERIFY(QTest::qWaitForWindowExposed(&splash));
    }

    void splashNeverExposedHoldsNothingUpForLong() {
        // Shown but kept from painting (as on a display that never exposes
        // it): after a while the wait ends all the same.
        TSplashForm splash;
        splash.Image1->setUpdatesEnabled(false);
        splash.setUpdatesEnabled(false);
        splash.show();
        QVERIFY(!splash.PictureShown());
        QTRY_VERIFY_WITH_TIMEOUT(splash.PictureShown(), int(TSplashForm::kPaintWait.count()) + 2000);
    }

    void lockIsHeldWhileTheProgramRuns() { QVERIFY(lockTaken()); }

    // Alt+F4 that the window manager let through to the window (as mutter
    // does for its first windows) closes it as the close box does, from
    // wherever the focus is in it: another window hides, the main window
    // ends the program.
    void altF4ClosesTheWindow() {
        platform::TForm other;
        auto* memo = new QTextEdit(&other);
        memo->setReadOnly(true);
        other.Show();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        memo->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(memo));
        QTest::keyClick(memo, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(other.isHidden());
        QVERIFY(!platform::TApplication::Instance()->Terminated());

        g_probe->Show();
        QVERIFY(QTest::qWaitForWindowActive(g_probe));
        QTest::keyClick(g_probe, Qt::Key_F4, Qt::AltModifier);
        QVERIFY(platform::TApplication::Instance()->Terminated());
    }

    void programFileNameWithoutProc() {
        QCOMPARE(QString::fromStdString(dialogs::programFileName("brovix")), QStringLiteral("test_start_up"));
        QCOMPARE(QString::fromStdString(
                     dialogs::programFileName("brovix", g_lockDir.path().toStdString() + "/none")),
                 QStringLiteral("brovix"));
    }
};

int main(int argc, char** argv) {
    int status = 0;
    {
        platform::TApplication application(argc, argv);
        win::HANDLE mutex = win::createNamedMutex("OneCopyMutex", false, lockPlaces());
        if (win::WaitForSingleObject(mutex, 0) != win::WAIT_OBJECT_0) {
            std::fprintf(stderr, "FAIL: the test's lock could not be taken\n");
            return 1;
        }
        application.HoldUntilExit(std::move(mutex));
        application.CreateForm(g_probe);
        TestStartUp test;
        status = QTest::qExec(&test, argc, argv);
    }
    // The windows have gone with the application object: the lock must have
    // outlived them, and be free now.
    if (LockProbe::destroyed != 1 || LockProbe::destroyedWhileLocked != 1 || lockTaken()) {
        std::fprintf(stderr,
                     "FAIL: the one-copy lock did not outlive the windows (windows destroyed: %d, "
                     "of them while locked: %d; locked after the end: %d)\n",
                     LockProbe::destroyed, LockProbe::destroyedWhileLocked, lockTaken() ? 1 : 0);
        return 1;
    }
    return status;
}

#include "test_start_up.moc"
