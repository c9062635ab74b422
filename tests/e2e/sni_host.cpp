// A minimal StatusNotifierItem host, the part of a desktop's panel that
// shows D-Bus tray items: registers itself with the StatusNotifierWatcher on
// the session bus, then prints each item registered there, once, as the
// panel would see it (its title, tooltip and menu), and keeps running.
//
// Output, one line each: "item SERVICE", "title TEXT", "tooltip TEXT",
// "menu ENTRIES", where ENTRIES are the menu's labels separated by "|", a
// submenu's entries in brackets after its label.

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QSet>
#include <QTextStream>
#include <QTimer>

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

QTextStream& out() {
    static QTextStream stream(stdout);
    return stream;
}

QVariant property(const QString& service, const QString& path, const QString& interface,
                  const QString& name) {
    QDBusInterface properties(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                              QDBusConnection::sessionBus());
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), interface, name);
    return reply.isValid() ? reply.value().variant() : QVariant();
}

// One dbusmenu layout node, (ia{sv}av): its label and its children's.
QString entries(const QDBusArgument& node) {
    int id = 0;
    QVariantMap properties;
    QStringList children;
    node.beginStructure();
    node >> id >> properties;
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        const QDBusArgument childNode = child.variant().value<QDBusArgument>();
        children << entries(childNode);
    }
    node.endArray();
    node.endStructure();
    QString text = properties.value(QStringLiteral("label")).toString();
    if (properties.value(QStringLiteral("type")).toString() == QLatin1String("separator"))
        text = QStringLiteral("-");
    if (!children.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("[")) + children.join(QLatin1Char('|')) +
                (text.isEmpty() ? QString() : QStringLiteral("]"));
    return text;
}

void describe(const QString& entry) {
    // An entry is the item's bus name, or its bus name and object path.
    const qsizetype slash = entry.indexOf(QLatin1Char('/'));
    const QString service = slash < 0 ? entry : entry.left(slash);
    const QString path = slash < 0 ? QStringLiteral("/StatusNotifierItem") : entry.mid(slash);
    const QString item = QStringLiteral("org.kde.StatusNotifierItem");
    out() << "item " << service << "\n";
    out() << "title " << property(service, path, item, QStringLiteral("Title")).toString() << "\n";
    // ToolTip is (sa(iiay)ss): icon name, icon, title, text.
    QString tooltip;
    const QVariant tip = property(service, path, item, QStringLiteral("ToolTip"));
    if (tip.canConvert<QDBusArgument>()) {
        const QDBusArgument argument = tip.value<QDBusArgument>();
        QString iconName, title, text;
        argument.beginStructure();
        argument >> iconName;
        argument.beginArray();
        while (!argument.atEnd()) {
            argument.beginStructure();
            int w = 0, h = 0;
            QByteArray data;
            argument >> w >> h >> data;
            argument.endStructure();
        }
        argument.endArray();
        argument >> title >> text;
        argument.endStructure();
        tooltip = title + text;
    }
    out() << "tooltip " << tooltip << "\n";
    const QString menuPath =
        property(service, path, item, QStringLiteral("Menu")).value<QDBusObjectPath>().path();
    QDBusMessage call = QDBusMessage::createMethodCall(
        service, menuPath, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    QString menu = QStringLiteral("none");
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        menu = entries(reply.arguments().at(1).value<QDBusArgument>());
    out() << "menu " << menu << "\n";
    out().flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString name =
        QStringLiteral("org.kde.StatusNotifierHost-%1").arg(QCoreApplication::applicationPid());
    if (!bus.isConnected() || !bus.registerService(name)) {
        QTextStream(stderr) << "sni-host: cannot use the session bus\n";
        return 1;
    }
    QDBusInterface watcher(kWatcher, kWatcherPath, kWatcher, bus);
    const QDBusMessage registered = watcher.call(QStringLiteral("RegisterStatusNotifierHost"), name);
    if (registered.type() == QDBusMessage::ErrorMessage) {
        QTextStream(stderr) << "sni-host: " << registered.errorMessage() << "\n";
        return 1;
    }
    QSet<QString> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&seen] {
        const QStringList items =
            property(kWatcher, kWatcherPath, kWatcher, QStringLiteral("RegisteredStatusNotifierItems"))
                .toStringList();
        for (const QString& entry : items) {
            if (!seen.contains(entry)) {
                seen.insert(entry);
                describe(entry);
            }
        }
    });
    poll.start(100);
    return app.exec();
}
