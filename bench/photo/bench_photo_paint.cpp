// Time from a click on a more-info link to its photo painted: a link whose
// handler navigates a photo view (161 x 185, as on a department page) to a
// demo photo served by the demo server on 127.0.0.1. Each click asks for
// another photo; the figures are the median and the slowest of the rounds.
// Usage: bench-photo-paint PHOTO_FOLDER [ROUNDS]
#include "demo-server/demo_server.h"
#include "platform/controls/THyperLink.h"
#include "platform/controls/TWebBrowser.h"
#include "platform/forms/TApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace brovix;

int main(int argc, char** argv) {
    platform::TApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-photo-paint PHOTO_FOLDER [ROUNDS]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 40;
    const QStringList photos = QDir(folder).entryList({"T*.jpg"}, QDir::Files, QDir::Name);
    if (photos.size() < rounds) {
        std::fprintf(stderr, "fewer than %d photos in %s\n", rounds, argv[1]);
        return 2;
    }
    demo::DemoServer server(folder, QString());
    server.listen(0);
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--host-resolver-rules=\"MAP *.example 127.0.0.1:" + QByteArray::number(server.port()) + "\"");

    QWidget window;
    window.resize(300, 260);
    auto* link = new platform::THyperLink(&window);
    link->SetCaption("Click here for more info......");
    link->move(8, 220);
    auto* view = new platform::TWebBrowser(&window);
    view->setGeometry(8, 8, 161, 185);
    std::string next;
    link->OnClick = [&] { view->Navigate(next); };
    bool painted = false;
    QObject::connect(view, &platform::TWebBrowser::PicturePainted, [&] { painted = true; });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;

    std::vector<double> times;
    for (int round = -1; round < rounds; ++round) { // the first round warms up
        const QString sku = photos[std::max(round, 0)].mid(1).chopped(4);
        next = "http://img.retailer.example/f/102/3117/8h/www.retailer.example/images/products/T" +
               sku.toStdString() + ".jpg";
        painted = false;
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        if (!QTest::qWaitFor([&] { return painted; }, 10000)) {
            std::fprintf(stderr, "the photo %s was not painted\n", qPrintable(sku));
            return 1;
        }
        if (round >= 0)
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("click to photo painted: median %.1f ms, slowest %.1f ms (%d rounds)\n",
                times[times.size() / 2], times.back(), rounds);
    return 0;
}
