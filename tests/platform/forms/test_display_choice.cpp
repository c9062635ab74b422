#include "platform/forms/display_choice.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using brovix::platform::DisplayChoice;
using brovix::platform::DisplayProbe;

Q_DECLARE_METATYPE(DisplayProbe)

namespace {

DisplayProbe probe(std::optional<std::string> user, std::optional<std::string> x11, bool x11Reachable,
                   bool waylandNamed, bool waylandReachable, bool plugin) {
    DisplayProbe p;
    p.userPlatform = std::move(user);
    p.x11Display = std::move(x11);
    p.x11Reachable = x11Reachable;
    p.waylandDisplay = "wayland-1";
    p.waylandNamed = waylandNamed;
    p.waylandReachable = waylandReachable;
    p.waylandPluginInstalled = plugin;
    return p;
}

} // namespace

class TestDisplayChoice : public QObject {
    Q_OBJECT

private slots:
    void choice_data() {
        QTest::addColumn<DisplayProbe>("probe");
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("error");
        const std::string none = "no display to show windows on: neither DISPLAY nor WAYLAND_DISPLAY is set";
        const auto row = [](const char* name, const DisplayProbe& p, const char* platform,
                            const std::string& error) {
            QTest::newRow(name) << p << QString::fromLatin1(platform) << QString::fromStdString(error);
        };
        row("X11 alone", probe({}, ":0", true, false, false, false), "xcb", "");
        // XWayland in a Wayland session: X11 all the same.
        row("X server and Wayland", probe({}, ":0", true, true, true, true), "xcb", "");
        row("Wayland alone", probe({}, {}, false, true, true, true), "wayland", "");
        row("default Wayland socket", probe({}, {}, false, false, true, true), "wayland", "");
        row("dead X server, Wayland", probe({}, ":5", false, true, true, true), "wayland", "");
        row("neither", probe({}, {}, false, false, false, true), "", none);
        row("dead X server", probe({}, ":5", false, false, false, true), "",
            "no display can be used: the X display \":5\" cannot be opened");
        row("Wayland without the plugin", probe({}, {}, false, true, true, false), "",
            "no display can be used: DISPLAY is not set; the Wayland display \"wayland-1\" needs the "
            "toolkit's "
            "Wayland plugin (Debian package qt6-wayland), which is not installed");
        row("dead compositor", probe({}, {}, false, true, false, true), "",
            "no display can be used: DISPLAY is not set; no Wayland compositor answers on \"wayland-1\"");
        // The user's own choice stands; only X11 and Wayland are judged.
        row("user: offscreen", probe("offscreen", {}, false, false, false, false), "", "");
        row("user: wayland with an X server", probe("wayland", ":0", true, true, true, true), "", "");
        row("user: xcb without one", probe("xcb", {}, false, true, true, true), "",
            "the platform chosen in QT_QPA_PLATFORM (xcb) cannot be used: DISPLAY is not set");
        row("user: list, second usable", probe("wayland;xcb", ":0", true, false, false, false), "", "");
        row("user: list, none usable", probe("wayland;xcb", {}, false, false, false, true), "",
            "the platform chosen in QT_QPA_PLATFORM (wayland;xcb) cannot be used: WAYLAND_DISPLAY is not "
            "set; "
            "DISPLAY is not set");
    }
    void choice() {
        QFETCH(DisplayProbe, probe);
        QFETCH(QString, platform);
        QFETCH(QString, error);
        const DisplayChoice choice = brovix::platform::chooseDisplay(probe);
        QCOMPARE(QString::fromStdString(choice.platform), platform);
        QCOMPARE(QString::fromStdString(choice.error), error);
        QCOMPARE(choice.usable(), error.isEmpty());
    }

    // The probe itself: a listening socket named by WAYLAND_DISPLAY answers;
    // an X display nobody serves does not.
    void probeLooksAtTheSockets() {
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        const QByteArray path = runtime.filePath(QStringLiteral("wayland-test")).toLocal8Bit();
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 4), 0);

        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", "wayland-test");
        qunsetenv("WAYLAND_SOCKET");
        qputenv("DISPLAY", ":987");
        qputenv("QT_QPA_PLATFORM", "");
        DisplayProbe found = brovix::platform::probeDisplays();
        QVERIFY(!found.userPlatform);
        QCOMPARE(found.x11Display.value_or(""), std::string(":987"));
        QVERIFY(!found.x11Reachable);
        QVERIFY(found.waylandNamed);
        QVERIFY(found.waylandReachable);

        qputenv("WAYLAND_DISPLAY", "wayland-none");
        QVERIFY(!brovix::platform::probeDisplays().waylandReachable);
        ::close(listener);
    }
};

QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "test_display_choice.moc"
