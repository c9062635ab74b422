// A tiny Qt program that shows the same kinds of windows as Brovix (a message
// box, a fixed-size window with named value fields and buttons), so that the
// end-to-end harness can be checked on its own.
//
//   e2e-standin box CAPTION TEXT   modal box (object name ErrorBox), exit 0 after OK
//   e2e-standin window TITLE       801 x 311 window: a value field beside its caption shows "row N",
//                                  buttons Prior and Next step N through 1..3

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

int showBox(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text);
    box.setObjectName("ErrorBox");
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    ok->setObjectName("OKButton");
    box.setDefaultButton(ok);
    box.exec();
    return 0;
}

int showWindow(const QString& title) {
    QWidget window;
    window.setWindowTitle(title);
    window.setAccessibleName(title);
    window.setFixedSize(801, 311);
    auto* caption = new QLabel("Product Name", &window);
    caption->setGeometry(10, 10, 100, 20);
    auto* field = new QLabel(&window); // a value field, named after its caption
    field->setObjectName("DBText1");
    field->setAccessibleName("Product Name");
    field->setGeometry(120, 10, 200, 20);
    auto* prior = new QPushButton("Prior", &window);
    auto* next = new QPushButton("Next", &window);
    prior->setGeometry(10, 40, 80, 25);
    next->setGeometry(100, 40, 80, 25);
    int row = 1;
    const auto update = [&] {
        const QString text = QString("row %1").arg(row);
        field->setText(text);
        field->setAccessibleDescription(text);
        prior->setEnabled(row > 1);
        next->setEnabled(row < 3);
    };
    QObject::connect(prior, &QPushButton::clicked, [&] {
        --row;
        update();
    });
    QObject::connect(next, &QPushButton::clicked, [&] {
        ++row;
        update();
    });
    update();
    QRect frame = window.frameGeometry();
    frame.moveCenter(QGuiApplication::primaryScreen()->geometry().center());
    window.move(frame.topLeft());
    window.show();
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == "box")
        return showBox(args[2], args[3]);
    if (args.size() == 3 && args[1] == "window")
        return showWindow(args[2]);
    return 2;
}
