#include <QApplication>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_folder.h"
#include "app/screen_scale.h"
#include "app/single_instance.h"
#include "app/when_idle.h"
#include "unit/unit.h"
#include "platform/platform.h"

// Long enough for the window to settle and for a pupil's first clicks.
constexpr int QuizWarmUpQuietMs = 1500;

int main(int argc, char* argv[]) {
    const command_line::Outcome command = command_line::parse(command_line::fromArgv(argc, argv));
    if (!command.run) return command_line::finish(command);
    if (command.options.scale >= 0) scale::requestFactor(command.options.scale);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmorin"));
    QApplication::setApplicationVersion(command_line::version());
    // Lets the desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(QUELMORIN_DESKTOP_ID));

    const std::unique_ptr<Platform> platform = makeDesktopPlatform();
    // A second start shows the running window and ends before any player starts.
    SingleInstance instance;
    if (const std::optional<int> handedOver = instance.handOver(*platform)) return *handedOver;

    // Everything is read from the program's folder; never from another one instead.
    if (!programFolderUsable(*platform)) return 1;
    // A run that was killed may have left its song playing with nothing to stop it.
    platform->endLeftBehind();
    MainWindow window(unit::lumbral(), *platform);
    const scale::ScreenScaler scaler(window, scale::requestedFactor());
    instance.listen(&window);
    // Asked to end from outside, the program ends as its exit button ends it.
    platform->whenAskedToEnd([&window] { window.Rematar_Click(); });
    window.Form_Load();
    window.showMaximized();
    // The quiz's engine loads while the pupil reads, unseen, so that the first visit to
    // the evaluation is as quick as the later ones.
    const WhenIdle warmUp(QuizWarmUpQuietMs, [&window] { window.prepareQuiz(); });
    return app.exec();
}
