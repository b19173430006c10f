#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <thread>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/program_folder.h"
#include "app/screen_scale.h"
#include "app/single_instance.h"
#include "app/unit_check.h"
#include "app/unit_choice.h"
#include "app/when_idle.h"
#include "platform/platform.h"
#include "unit/description.h"
#include "unit/unit.h"

// Long enough for the window to settle and for a pupil's first clicks.
constexpr int QuizWarmUpQuietMs = 1500;

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

// The unit's problems, as the check prints them and the boxes list them.
QStringList described(const QList<unit::Problem>& problems) {
    QStringList lines;
    for (const unit::Problem& problem : problems) lines << unit::describe(problem);
    return lines;
}

// Qt says on the console, as the application starts, that the session names no runtime
// folder (under sudo, say). The check uses none, and prints nothing but its own lines.
QtMessageHandler qtMessages = nullptr;
void withoutRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"_qs)) return;
    if (qtMessages) qtMessages(type, context, message);
}

// --comprobar: the texts are measured in the window's fonts, so the application draws, but
// on no screen.
int checkFolder(int& argc, char* argv[], const QString& folder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtMessages = qInstallMessageHandler(withoutRuntimeFolderWarning);
    const QGuiApplication app(argc, argv);
    const unit::ReadUnit read = unit::readUnitFolder(folder);
    QList<unit::Problem> problems = read.problems;
    if (read.unit) problems += unit_check::check(*read.unit, folder);
    for (const QString& line : described(problems)) print(stdout, line + u'\n');
    return problems.isEmpty() ? 0 : 1;
}

int exportBuiltIn(int& argc, char* argv[], const QString& folder) {
    const QCoreApplication app(argc, argv);
    const QString why = unit::exportUnitFolder(unit::lumbral(), folder);
    if (why.isEmpty()) return 0;
    print(stderr, QStringLiteral("quelmorin: non se puido escribir a unidade en «%1»: %2\n")
                      .arg(QDir::toNativeSeparators(folder), why));
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    const command_line::Outcome command = command_line::parse(command_line::fromArgv(argc, argv));
    if (!command.run) return command_line::finish(command);
    const command_line::Options& options = command.options;
    if (!options.checkFolder.isEmpty()) return checkFolder(argc, argv, options.checkFolder);
    if (!options.exportFolder.isEmpty()) return exportBuiltIn(argc, argv, options.exportFolder);
    if (options.scale >= 0) scale::requestFactor(options.scale);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quelmorin"));
    QApplication::setApplicationVersion(command_line::version());
    // Lets the desktop match the window to its menu entry and icon.
    QApplication::setDesktopFileName(QStringLiteral(QUELMORIN_DESKTOP_ID));

    const std::unique_ptr<Platform> platform = makeDesktopPlatform();
    // A second start shows the running window and ends before any player starts.
    SingleInstance instance;
    if (const std::optional<int> handedOver = instance.handOver(*platform)) return *handedOver;
    // Reading the system's font configuration and list of fonts would take the first paint
    // several milliseconds; it is done meanwhile, while the window is built. The toolkit's
    // font database is one for all threads, and guarded.
    const std::jthread fontsAhead([] { QFontDatabase::families(); });

    // Everything is read from the program's folder; never from another one instead.
    if (!programFolderUsable(*platform)) return 1;
    // A run that was killed may have left its song playing with nothing to stop it.
    platform->endLeftBehind();
    // Whole paths, whatever folder the player later runs in.
    QString folder =
        options.unitFolder.isEmpty() ? QString() : QFileInfo(options.unitFolder).absoluteFilePath();
    if (folder.isEmpty()) {
        bool quit = false;
        folder = unit_choice::unitToOpen(platform->applicationDirectory(), &quit);
        if (quit) return 0;
    }
    std::optional<unit_choice::Opened> opened = unit_choice::open(folder, *platform);
    if (!opened) return 1;
    unit::Unit& unit = opened->unit;
    if (options.noSongAtStart) unit.songAtStart = false;
    if (!options.resultsFolder.isEmpty()) unit.quizRules.resultsFolder = options.resultsFolder;

    MainWindow window(unit, *platform);
    const scale::ScreenScaler scaler(window, scale::requestedFactor());
    instance.listen(&window);
    // Asked to end from outside, the program ends as its exit button ends it.
    platform->whenAskedToEnd([&window] { window.Rematar_Click(); });
    window.reportProblems(opened->problems);
    window.Form_Load();
    window.showMaximized();
    // The quiz's engine loads while the pupil reads, unseen, so that the first visit to
    // the evaluation is as quick as the later ones.
    const WhenIdle warmUp(QuizWarmUpQuietMs, [&window] { window.prepareQuiz(); });
    return app.exec();
}
