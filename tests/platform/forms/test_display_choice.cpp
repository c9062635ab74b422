#include "platform/forms/display_choice.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using brovix::platform::DisplayChoice;
using brovix::platform::DisplayProbe;

Q_DECLARE_METATYPE(DisplayProbe)

namespace {

// Display numbers from here on are taken to be free; one in use is skipped.
constexpr int kFreeDisplayFrom = 5000;

struct UnixAddress {
    sockaddr_un address{};
    socklen_t size = 0;
};

// A path, or an abstract name when it starts with a NUL.
UnixAddress unixAddress(const std::string& name) {
    UnixAddress result;
    result.address.sun_family = AF_UNIX;
    std::memcpy(result.address.sun_path, name.data(), name.size());
    result.size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size());
    return result;
}

/// A display server's stand-in on a Unix socket, as `behaviour` says:
/// "answers" (a compositor that replies to the first round trip), "silent"
/// (connections wait in the backlog, never taken) or "full backlog" (the
/// backlog already full, so no connection gets in).
class StandIn {
public:
    StandIn(const UnixAddress& address, const QString& behaviour) {
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool full = behaviour == "full backlog";
        if (::bind(m_listener, reinterpret_cast<const sockaddr*>(&address.address), address.size) != 0 ||
            ::listen(m_listener, full ? 0 : 4) != 0)
            return;
        m_listening = true;
        while (full) {
            const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            m_fillers.push_back(client);
            if (::connect(client, reinterpret_cast<const sockaddr*>(&address.address), address.size) != 0)
                break; // EAGAIN: the backlog is full
        }
        if (behaviour == "answers")
            m_thread = std::thread([this] { answer(); });
    }
    ~StandIn() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    [[nodiscard]] bool listening() const { return m_listening; }
    /// How many round trips were asked for.
    [[nodiscard]] int served() const { return m_served; }

private:
    // Takes connections and answers wl_display.sync with wl_callback.done
    // and wl_display.delete_id, as a compositor does.
    void answer() {
        while (!m_stop) {
            pollfd watched{m_listener, POLLIN, 0};
            if (::poll(&watched, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            std::array<std::uint32_t, 3> sync{};
            if (client >= 0 && ::recv(client, sync.data(), sizeof sync, MSG_WAITALL) == sizeof sync &&
                sync[0] == 1 && sync[1] == (12u << 16)) {
                ++m_served; // counted first: the probe may be done as soon as it reads the reply
                const std::array<std::uint32_t, 6> reply{sync[2], 12u << 16, 1, 1, 12u << 16 | 1, sync[2]};
                ::send(client, reply.data(), sizeof reply, MSG_NOSIGNAL);
            }
            if (client >= 0)
                ::close(client);
        }
    }

    int m_listener = -1;
    bool m_listening = false;
    std::vector<int> m_fillers;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_served = 0;
    std::thread m_thread;
};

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

    // The probe itself, against stand-ins on sockets of the test: a
    // compositor that answers, one that never takes the connection (its
    // backlog is full), one that takes it and never replies; an X display
    // nobody serves, and one whose "server" takes the connection and never
    // answers. A display that does not answer within the limit is taken as
    // absent, and the probe does not hang on it.
    void probeAsksEachDisplay_data() {
        QTest::addColumn<QString>("compositor");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<bool>("waylandReachable");
        QTest::addColumn<bool>("x11Reachable");
        QTest::newRow("answering compositor, no X server") << "answers"
                                                           << "none" << true << false;
        QTest::newRow("compositor with a full backlog") << "full backlog"
                                                        << "none" << false << false;
        QTest::newRow("silent compositor") << "silent"
                                           << "none" << false << false;
        QTest::newRow("no compositor socket") << "none"
                                              << "none" << false << false;
        QTest::newRow("silent X server, answering compositor") << "answers"
                                                               << "silent" << true << false;
    }
    void probeAsksEachDisplay() {
        QFETCH(QString, compositor);
        QFETCH(QString, x11);
        QFETCH(bool, waylandReachable);
        QFETCH(bool, x11Reachable);
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        std::optional<StandIn> wayland;
        if (compositor != "none")
            wayland.emplace(unixAddress(runtime.filePath("wayland-test").toStdString()), compositor);
        std::optional<StandIn> xServer;
        std::string display = ":" + std::to_string(kFreeDisplayFrom + ::getpid() % 1000);
        if (x11 == "silent") {
            // The X client library tries the abstract socket of a local display first.
            const int first = kFreeDisplayFrom + ::getpid() % 1000;
            for (int number = first; number < first + 100 && (!xServer || !xServer->listening()); ++number) {
                xServer.emplace(unixAddress('\0' + std::string("/tmp/.X11-unix/X") + std::to_string(number)),
                                "silent");
                display = ":" + std::to_string(number);
            }
            QVERIFY(xServer->listening());
        }
        if (wayland)
            QVERIFY(wayland->listening());

        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        qputenv("WAYLAND_DISPLAY", "wayland-test");
        qunsetenv("WAYLAND_SOCKET");
        qputenv("DISPLAY", QByteArray::fromStdString(display));
        qputenv("QT_QPA_PLATFORM", "");
        constexpr std::chrono::milliseconds kLimit{300};
        QElapsedTimer clock;
        clock.start();
        const DisplayProbe found = brovix::platform::probeDisplays(kLimit);
        // Not a measure of speed: only that a display that does not answer
        // is given up on, with a wide margin over the limit.
        QVERIFY2(clock.elapsed() < 30 * kLimit.count(), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!found.userPlatform);
        QCOMPARE(found.x11Display.value_or(""), display);
        QCOMPARE(found.x11Reachable, x11Reachable);
        QVERIFY(found.waylandNamed);
        QCOMPARE(found.waylandReachable, waylandReachable);
        if (wayland && compositor == "answers")
            QCOMPARE(wayland->served(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDisplayChoice)
#include "test_display_choice.moc"
