// The yardstick for the program's first screen: a bare Qt window of the same designed
// size and background, opened maximized, and nothing else.

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::white);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(712, 566);
    window.showMaximized();
    return app.exec();
}
