// The floor of a window's start: a bare Qt window that shows itself and waits to be ended.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("bare");
    window.resize(400, 40);
    window.show();
    return app.exec();
}
