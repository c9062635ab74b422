// brovix-demo-server: serves the demo photos, product pages and search results on 127.0.0.1
// for the fictional retailer hosts, which the caller maps to it.

#include "demo-server/demo_server.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <iostream>

namespace {

// Printed on any unknown or incomplete argument, and when --photos is missing.
constexpr const char* kUsage =
    "Usage: brovix-demo-server --photos DIR [--port N] [--log FILE]\n"
    "Serves on 127.0.0.1:N (N = 0 or none: any free port) the photos T<SKU>.jpg of DIR at\n"
    "the retailer's photo path, and a product page and a search results page at the click\n"
    "endpoint; every requested path and query goes to FILE, one a line. Prints the port\n"
    "once it listens.\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Drops the program name. Each flag below takes the next argument as its value.
    QStringList args = QCoreApplication::arguments().mid(1);
    QString photos, log;
    int port = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A flag in last place has no value, so it falls to the usage text just as an unknown
        // argument does, and both exit with status 2.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--photos" && hasValue) {
            photos = args[++i];
        } else if (arg == "--log" && hasValue) {
            log = args[++i];
        } else if (arg == "--port" && hasValue) {
            bool ok = false;
            // toInt fails on empty or non-numeric text. The range check keeps the later quint16
            // cast from wrapping.
            port = args[++i].toInt(&ok);
            if (!ok || port < 0 || port > 65535) {
                std::cerr << "brovix-demo-server: --port needs a number from 0 to 65535\n";
                return 2;
            }
        } else {
            std::cerr << kUsage;
            return 2;
        }
    }
    // --photos is the only required flag. Leaving out --log gives no log, and leaving out --port
    // gives any free port.
    if (photos.isEmpty()) {
        std::cerr << kUsage;
        return 2;
    }
    // listen throws std::runtime_error when it cannot bind. That, or any other std::exception,
    // ends the program with status 1 before the port line is printed.
    try {
        brovix::demo::DemoServer server(photos, log);
        server.listen(quint16(port));
        std::cout << server.port() << std::endl; // the caller waits for this line
        // exec runs the event loop that accepts and serves connections, so the server stays alive
        // in this scope until exec returns.
        return QCoreApplication::exec();
    } catch (const std::exception& error) {
        std::cerr << "brovix-demo-server: " << error.what() << "\n";
        return 1;
    }
}
