#include <QApplication>

#include "app/main_window.h"
#include "app/screen_scale.h"
#include "app/single_instance.h"
#include "content/unit.h"
#include "platform/platform.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmorin"));
    QApplication::setApplicationVersion(QStringLiteral("1.00"));

    // A second start shows the running window and ends before any player starts.
    SingleInstance instance;
    if (instance.handOver()) return 0;

    const std::unique_ptr<Platform> platform = makeDesktopPlatform();
    MainWindow window(unit::lumbral(), *platform);
    const scale::ScreenScaler scaler(window, scale::requestedFactor());
    instance.listen(&window);
    window.Form_Load();
    window.showMaximized();
    window.prepareQuizWhenIdle(1500);
    return app.exec();
}
