#include "support/web_test_support.h"

#include "platform/shell/shell_open.h"

#include <QFile>
#include <QImage>
#include <QTest>

namespace brovix::test {

FakeOpener::FakeOpener() : m_savedPath(qgetenv("PATH")) {
    const QString script = m_dir.filePath("xdg-open");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(script));
    // The script finds its log next to itself through dirname "$0", so it needs no variable from
    // the test, and appends one line per call.
    file.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >>\"$(dirname \"$0\")/opened.log\"\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Prepending makes this script win over any xdg-open already on PATH.
    qputenv("PATH", QFile::encodeName(m_dir.path()) + ":" + m_savedPath);
}

FakeOpener::~FakeOpener() {
    qputenv("PATH", m_savedPath);
}

QStringList FakeOpener::openedSoFar(int expected) const {
    const QString marker = "http://marker.example/";
    // Waits for expected plus one lines, e.g. expected 2 waits for 3, then drops the marker; a
    // shell call that did not start returns one explanatory entry instead.
    if (!shell::open(marker.toStdString()).started() || !waitForCalls(expected + 1))
        return {"(the opener did not answer)"};
    QStringList result = opened();
    result.removeAll(marker);
    return result;
}

QStringList FakeOpener::opened() const {
    QFile log(m_dir.filePath("opened.log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(log.readAll()).split('\n');
    // Splitting "a\nb\n" gives a, b and an empty string, so the trailing empty entry goes; an
    // empty file yields no entries.
    lines.removeLast(); // after the last line's end
    return lines;
}

void FakeOpener::clear() {
    // Until the next call writes the log again, opened() returns nothing.
    QFile::remove(m_dir.filePath("opened.log"));
}

bool FakeOpener::waitForCalls(int count, int timeoutMs) const {
    // qWaitFor keeps the event loop running while it polls the log.
    return QTest::qWaitFor([&] { return opened().size() >= count; }, timeoutMs);
}

LocalWeb::LocalWeb() : m_server(std::make_unique<demo::DemoServer>(m_photos.path(), QString())) {
    // Port 0 lets the system choose a free port, read back for the flag below.
    m_server->listen(0);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --host-resolver-rules=\"MAP *.example 127.0.0.1:" +
                                              QByteArray::number(m_server->port()) + "\"");
}

LocalWeb::~LocalWeb() = default;

bool LocalWeb::waitForRequest(const QByteArray& target, int timeoutMs) const {
    return QTest::qWaitFor([&] { return m_server->requests().contains(target); }, timeoutMs);
}

void LocalWeb::addPhoto(const QString& sku) const {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The served name is T followed by the SKU, e.g. T123.jpg for "123".
    image.save(m_photos.filePath("T" + sku + ".jpg"), "JPEG");
}

} // namespace brovix::test
