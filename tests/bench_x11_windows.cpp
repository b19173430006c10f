// Timings of the desktop platform against other programs' windows, on an X server of its
// own, printed as figures. Not a test: it asserts nothing and its numbers depend on the
// machine.
//
//   bench_x11_windows [deep [N]] [ignore] [close] [descriptors] [player MEDIA_FILE]
//
// deep: another program holds N nested windows (10000 unless given); how long a search
// takes, and the longest the event loop stands still while a program started minimised
// is watched for its window. ignore: what each click costs while a window titled like the
// player ignores the close request. close: how long a close request waits for a window
// that does close. descriptors: how many of our descriptors a started program holds, with
// a web view loaded beforehand. player: as close, with the real player (not as root).

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QWebEngineView>
#include <cstdio>

#include "media/player.h"
#include "platform/x11/desktop_platform.h"
#include "test_x11_display.h"

namespace {

const char* const DesktopNames[] = {"bare", "openbox"};

double msSince(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

struct Stalls {
    double longest = 0;  // ms
    double total = 0;    // ms the event loop stood still beyond the tick itself
};

// How a 10 ms timer's ticks come while `seconds` pass.
Stalls stalls(int seconds) {
    constexpr int TickMs = 10;
    QElapsedTimer clock, sinceTick;
    clock.start();
    sinceTick.start();
    Stalls result;
    const auto count = [&] {
        const double gap = msSince(sinceTick);
        result.longest = std::max(result.longest, gap);
        result.total += std::max(0.0, gap - TickMs);
        sinceTick.restart();
    };
    QTimer tick;
    tick.setInterval(TickMs);
    QObject::connect(&tick, &QTimer::timeout, count);
    tick.start();
    while (clock.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    count();
    return result;
}

bool fail(const QString& what) {
    std::printf("  failed: %s\n", qPrintable(what));
    return false;
}

bool deep(TestDisplay& display, int depth) {
    std::printf("deep: another program holds %d nested windows\n", depth);
    for (bool wm : {false, true}) {
        QString error;
        if (!display.setWindowManager(wm, &error)) return fail(error);
        TestWindow tree(display);
        QElapsedTimer made;
        made.start();
        if (!tree.start({"--wm-name", "Outro programa", "--deep", QString::number(depth)}, &error))
            return fail(error);
        std::printf("  %s: tree made in %.0f ms\n", DesktopNames[wm], msSince(made));

        DesktopPlatform platform;
        QElapsedTimer search;
        search.start();
        const qint32 none = platform.findTopLevelWindow(player::PlayerWindowTitle);
        std::printf("  %s: search with no player window: %.1f ms (found %d)\n", DesktopNames[wm],
                    msSince(search), none);

        const Stalls idle = stalls(2);
        std::printf("  %s: unwatched for 2 s: longest stall %.0f ms, stood still %.0f ms in all\n",
                    DesktopNames[wm], idle.longest, idle.total);

        ProcessStart start;
        start.program = QStringLiteral(QUELMORIN_X11_FIXTURE);
        // As late as the player shows its window on a school's computer.
        start.arguments = {"--quiet", "--net-name", "Peleriño.mp3", "--map-after", "2000"};
        start.style = PlayerWindowStyle::MinimizedNoFocus;
        const StartResult started = platform.startProcess(start);
        if (!started.started) return fail(started.error);
        // Past the watch's own limit, so a watch that never finds the window is seen whole.
        const Stalls watched = stalls(6);
        const qint32 window = platform.findTopLevelWindow("Peleriño.mp3");
        std::printf(
            "  %s: while watched for 6 s: longest stall %.0f ms, stood still %.0f ms in all; "
            "window state %d (3 iconic)\n",
            DesktopNames[wm], watched.longest, watched.total, display.wmState(quint32(window)));
        ::kill(pid_t(started.pid), SIGKILL);
    }
    return true;
}

bool ignore(TestDisplay& display) {
    std::printf("ignore: a window titled like the player ignores the close request\n");
    for (bool wm : {false, true}) {
        QString error;
        if (!display.setWindowManager(wm, &error)) return fail(error);
        TestWindow stubborn(display);
        if (!stubborn.start({"--wm-name", player::PlayerWindowTitle, "--ignore-close"}, &error))
            return fail(error);
        DesktopPlatform platform;
        std::printf("  %s: per click (search and close request):", DesktopNames[wm]);
        for (int click = 0; click < 4; ++click) {
            QElapsedTimer timer;
            timer.start();
            platform.requestWindowClose(platform.findTopLevelWindow(player::PlayerWindowTitle));
            std::printf(" %.0f ms", msSince(timer));
        }
        std::printf("\n");
    }
    return true;
}

// Search and close request, timed, for windows of `start` (a new one each round).
template <typename Start>
bool closeRounds(const char* name, int rounds, Start start) {
    DesktopPlatform platform;
    std::printf("  %s: close request returns after", name);
    for (int round = 0; round < rounds; ++round) {
        if (!start()) return false;
        QElapsedTimer timer;
        timer.start();
        const qint32 window = platform.findTopLevelWindow(player::PlayerWindowTitle);
        platform.requestWindowClose(window);
        std::printf(" %.0f", msSince(timer));
        std::fflush(stdout);
        if (!window) std::printf("(none found)");
    }
    std::printf(" ms\n");
    return true;
}

bool close(TestDisplay& display) {
    std::printf("close: a window that closes at once\n");
    for (bool wm : {false, true}) {
        QString error;
        if (!display.setWindowManager(wm, &error)) return fail(error);
        std::unique_ptr<TestWindow> window;
        const bool ok = closeRounds(DesktopNames[wm], 5, [&] {
            window = std::make_unique<TestWindow>(display);
            return window->start({"--wm-name", player::PlayerWindowTitle}, &error) || fail(error);
        });
        if (!ok) return false;
    }
    return true;
}

bool realPlayer(TestDisplay& display, const QString& media) {
    std::printf("player: the real player on %s\n", qPrintable(media));
    if (::geteuid() == 0) return fail("the player will not run as root");
    QString error;
    if (!display.setWindowManager(true, &error)) return fail(error);
    DesktopPlatform platform;
    return closeRounds("openbox", 5, [&] {
        const StartResult started = platform.startProcess(
            player::playerStart(QFileInfo(media).absolutePath(), QFileInfo(media).fileName(),
                                PlayerWindowStyle::NormalFocus));
        if (!started.started) return fail(started.error);
        QElapsedTimer shown;
        shown.start();
        while (!platform.findTopLevelWindow(player::PlayerWindowTitle) && shown.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Let it settle into playing, as a pupil's click would find it.
        const QDeadlineTimer settle(1500);
        while (!settle.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 50);
        return true;
    });
}

int countDescriptors(qint64 pid) {
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}

bool descriptors() {
    std::printf("descriptors: a program started after a web view has loaded\n");
    // Two of our own without close-on-exec, as any library may leave them.
    const int file = ::open("/dev/null", O_RDONLY);
    int pipeEnds[2];
    if (file < 0 || ::pipe(pipeEnds) != 0) return fail("open");

    QWebEngineView view;
    bool loaded = false;
    QObject::connect(&view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    view.setHtml(QStringLiteral("<p>Ola</p>"));
    view.show();
    QElapsedTimer timer;
    timer.start();
    while (!loaded && timer.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!loaded) return fail("the web view did not load");

    DesktopPlatform platform;
    ProcessStart start;
    start.program = QStringLiteral("/bin/sleep");
    start.arguments = {"30"};
    const StartResult started = platform.startProcess(start);
    if (!started.started) return fail(started.error);
    const int ours = countDescriptors(QCoreApplication::applicationPid());
    std::printf("  we hold %d descriptors; the started program holds %d (0, 1, 2 would be 3)\n",
                ours, countDescriptors(started.pid));
    ::kill(pid_t(started.pid), SIGKILL);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) args = {"deep", "ignore", "close", "descriptors"};

    TestDisplay display;
    QString error;
    if (!display.start(&error)) {
        std::printf("no display: %s\n", qPrintable(error));
        return 1;
    }
    bool ok = true;
    for (int i = 0; i < args.size() && ok; ++i) {
        const QString& what = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (what == "deep") {
            bool isNumber = false;
            const int depth = next.toInt(&isNumber);
            if (isNumber) ++i;
            ok = deep(display, isNumber ? depth : 10000);
        } else if (what == "ignore") {
            ok = ignore(display);
        } else if (what == "close") {
            ok = close(display);
        } else if (what == "descriptors") {
            ok = descriptors();
        } else if (what == "player" && !next.isEmpty()) {
            ok = realPlayer(display, args[++i]);
        } else {
            std::printf("unknown: %s\n", qPrintable(what));
            return 2;
        }
        std::fflush(stdout);
    }
    return ok ? 0 : 1;
}
