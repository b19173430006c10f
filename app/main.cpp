#include <QApplication>

#include "app/command_line.h"
#include "app/main_window.h"
#include "media/desktop_platform.h"

int main(int argc, char* argv[]) {
    const command_line::Outcome command = command_line::parse(command_line::fromArgv(argc, argv));
    if (!command.run) return command_line::finish(command);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmorin"));
    QApplication::setApplicationVersion(command_line::version());
    // Lets the desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(QUELMORIN_DESKTOP_ID));

    DesktopPlatform platform;
    MainWindow window(platform);
    window.Form_Load();
    window.showMaximized();
    return app.exec();
}
