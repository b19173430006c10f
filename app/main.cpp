#include <QApplication>

#include "app/main_window.h"
#include "content/unit.h"
#include "platform/platform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmorin"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));

    const std::unique_ptr<Platform> platform = makeDesktopPlatform();
    MainWindow window(unit::lumbral(), *platform);
    window.Form_Load();
    window.showMaximized();
    window.prepareQuizWhenIdle(1500);
    return app.exec();
}
