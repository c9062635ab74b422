// A bare Qt Widgets window of the main window's size (801 x 311), shown until
// it is closed: the floor bench-photo.sh measures the program's memory
// against.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle("Bare window");
    window.resize(801, 311);
    window.show();
    return QApplication::exec();
}
