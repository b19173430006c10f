// Times the program on a display of its own (Xvfb with openbox) and prints medians:
//
//  - the first screen: from starting the process to its window shown and painted, beside a
//    bare Qt window of the same size started the same way, alternately, with the resident
//    memory of each once it is up;
//  - the quiz: from a click on the evaluation button to the movie's first frame on screen,
//    for the first visit after the window has been idle and for later visits, with the
//    memory of the program and its web engine processes before and after the visits.
//
//  - the unit's description: reading and checking it as a start does, for the built-in unit
//    written out as a folder with the demo's files beside it, which must stay within 5 ms.
//
//   quelmorin_bench [--pairs N] [--starts N] [--visits N] [--idle MS] [--away MS] [--cold]
//                   [--reads N] [--no-screen] [--no-quiz] [--no-unit]
//                   [--env NAME=VALUE]... [--program EXECUTABLE] [--unit DIR]
//
// --cold clicks on the evaluation button as soon as the window is shown (with --idle 0),
// before the engine is readied: a cold first visit.
//
// --away is how long the quiz is left between visits (elsewhere in the window), 0 for a
// visit straight after the last.
//
// --program runs another build of the executable (an older one, say) on the same unit.
//
// --unit starts the program on the unit in DIR instead, with its song off, and times its
// own evaluation, which must be a quiz file: from the click on its evaluation button to the
// quiz's screen shown, and the memory of the program and of any process it started. The
// description read and checked is that folder's.
//
// The program runs from a folder of its own with a test movie in place of the unit's quiz:
// it is red for two seconds from its first frame, then blue, so that a fresh start
// shows apart from what a former visit left.

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRgb>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/control_table.h"
#include "app/unit_check.h"
#include "test_x11_display.h"
#include "unit/description.h"

// After Qt, whose headers refuse names that Xlib defines as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Places in the window's client area, in pixels.
constexpr int EvaluationX = 76, EvaluationY = 448;  // the evaluation button
constexpr int BareX = 690, BareY = 300;             // the window's own surface
constexpr int QuizX = 404, QuizY = 288;             // the middle of the quiz area
constexpr int PaintedX = 700, PaintedY = 8;         // white in both windows once painted

constexpr QRgb Red = 0xDC2828, Blue = 0x1E3CC8;
constexpr QRgb Ground = 0xFFFFC0;  // the quiz file's screen, all around its contents

Display* x = nullptr;
TestDisplay* screen = nullptr;   // the display the runs are on
QStringList programEnvironment;  // --env NAME=VALUE, for the program only
QStringList programArguments;    // --unit: the song off, and the folder

// Where the evaluation button is, and where the quiz's screen is told apart: the middle of
// the quiz area for the test movie; for a quiz file, a corner of that area, which its ground
// covers and no question or button does.
struct QuizPlaces {
    bool native = false;
    int buttonX = EvaluationX, buttonY = EvaluationY;
    int probeX = QuizX, probeY = QuizY;
};
QuizPlaces places;

double median(QList<double> values) {
    if (values.isEmpty()) return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 16 && qAbs(qGreen(a) - qGreen(b)) <= 16 &&
           qAbs(qBlue(a) - qBlue(b)) <= 16;
}

template <typename Condition>
bool waitFor(Condition condition, int timeoutMs, int stepMs = 1) {
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > timeoutMs) return false;
        QThread::msleep(stepMs);
    }
    return true;
}

// The colours of a block of the window, or nothing when it is not on screen.
QList<QRgb> pixels(quint32 window, int px, int py, int size) {
    XWindowAttributes a{};
    if (!XGetWindowAttributes(x, window, &a) || a.map_state != IsViewable) return {};
    if (px + size > a.width || py + size > a.height) return {};
    XImage* image = XGetImage(x, window, px, py, size, size, AllPlanes, ZPixmap);
    if (!image) return {};
    QList<QRgb> out;
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) out << QRgb(XGetPixel(image, i, j) & 0xFFFFFF);
    XDestroyImage(image);
    return out;
}

QRgb pixel(quint32 window, int px, int py) {
    const QList<QRgb> p = pixels(window, px, py, 1);
    return p.isEmpty() ? 0 : p.first();
}

void click(quint32 window, int px, int py) {
    int rx = 0, ry = 0;
    Window child = None;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), px, py, &rx, &ry, &child);
    XTestFakeMotionEvent(x, DefaultScreen(x), rx, ry, CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XFlush(x);
}

qint64 statusKb(qint64 pid, const char* field) {
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ')[0].toLong();
    return 0;
}

qint64 pssKb(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ')[0].toLong();
    return 0;
}

struct Memory {
    double programMb = 0;  // resident
    double programPssMb = 0;
    double engineMb = 0;  // proportional, over the engine's processes
    double idleCpu = 0;   // percent of a core, the program and its engine, over a while
    int processes = 0;    // started by the program, the engine's among them
};

qint64 cpuTicks(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = f.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : 0;
}

// Percent of a core the program and its engine's processes use over `ms` left alone.
double idleCpu(qint64 pid, int ms) {
    const auto ticks = [pid] {
        qint64 sum = cpuTicks(pid);
        for (qint64 child : descendantProcesses(pid)) sum += cpuTicks(child);
        return sum;
    };
    const qint64 before = ticks();
    QThread::msleep(ms);
    return 100.0 * double(ticks() - before) / double(sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
}

Memory memoryOf(qint64 pid) {
    Memory m;
    m.programMb = statusKb(pid, "VmRSS:") / 1024.0;
    m.programPssMb = pssKb(pid) / 1024.0;
    for (qint64 child : descendantProcesses(pid)) {
        m.engineMb += pssKb(child) / 1024.0;
        ++m.processes;
    }
    return m;
}

// One started program with its window up and painted.
class Started {
public:
    explicit Started(const QString& program, const QStringList& environment = {},
                     const QStringList& arguments = {}) {
        dieWithTest(m_process);
        if (!environment.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const QString& pair : environment)
                env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
            m_process.setProcessEnvironment(env);
        }
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_clock.start();
        m_process.start(program, arguments);
    }
    ~Started() {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) m_process.kill();
        m_process.waitForFinished(2000);
    }
    // Milliseconds from the start to the window painted, or -1.
    double waitShown() {
        const bool shown = waitFor(
            [this] {
                if (!m_window) m_window = screen->windowOf(m_process.processId());
                if (!m_window) return false;
                const QList<QRgb> block = pixels(m_window, PaintedX, PaintedY, 4);
                return !block.isEmpty() && std::all_of(block.begin(), block.end(),
                                                       [](QRgb c) { return c == 0xFFFFFF; });
            },
            20000);
        return shown ? m_clock.nsecsElapsed() / 1e6 : -1;
    }
    // Looked for again when gone: the toolkit may replace the native window.
    quint32 window() {
        XWindowAttributes a{};
        if (!m_window || !XGetWindowAttributes(x, m_window, &a) || a.map_state != IsViewable)
            if (const quint32 w = screen->windowOf(m_process.processId())) m_window = w;
        return m_window;
    }
    qint64 pid() const { return m_process.processId(); }

private:
    QProcess m_process;
    QElapsedTimer m_clock;
    quint32 m_window = 0;
};

void firstScreen(const QString& program, int pairs) {
    QList<double> ms[2], mb[2];
    const QString programs[2] = {program, QStringLiteral(BENCH_BARE)};
    for (int pair = 0; pair < pairs; ++pair)
        for (int k = 0; k < 2; ++k) {
            const int which = (pair % 2) ? 1 - k : k;  // alternate who goes first
            Started run(programs[which], which == 0 ? programEnvironment : QStringList(),
                        which == 0 ? programArguments : QStringList());
            const double shown = run.waitShown();
            if (shown < 0) {
                std::fprintf(stderr, "no window from %s\n", qPrintable(programs[which]));
                continue;
            }
            QThread::msleep(300);
            ms[which] << shown;
            mb[which] << statusKb(run.pid(), "VmRSS:") / 1024.0;
        }
    std::printf("first screen, median of %d alternating pairs:\n", pairs);
    std::printf("  program   %7.1f ms  %6.1f MB resident\n", median(ms[0]), median(mb[0]));
    std::printf("  bare Qt   %7.1f ms  %6.1f MB resident\n", median(ms[1]), median(mb[1]));
    std::printf("  ratio     %7.2f x   %6.2f x\n", median(ms[0]) / median(ms[1]),
                median(mb[0]) / median(mb[1]));
}

QRgb probed(Started& run) {
    return pixel(run.window(), places.probeX, places.probeY);
}

// Shows the quiz and waits for the movie's first frame, or the quiz file's screen;
// milliseconds, or -1.
double visit(Started& run) {
    QElapsedTimer t;
    click(run.window(), places.buttonX, places.buttonY);
    t.start();
    if (!waitFor([&] { return near(probed(run), places.native ? Ground : Red); }, 60000)) return -1;
    const double ms = t.nsecsElapsed() / 1e6;
    // The second frame, so that what is left behind cannot pass for a fresh start.
    if (!places.native) waitFor([&] { return near(probed(run), Blue); }, 10000, 20);
    return ms;
}

bool leave(Started& run) {
    click(run.window(), BareX, BareY);
    return waitFor(
        [&] {
            const QRgb c = probed(run);
            return places.native ? !near(c, Ground) : !near(c, Red) && !near(c, Blue);
        },
        10000);
}

void printMemory(const char* when, const Memory& m) {
    std::printf(
        "  %-26s program %6.1f MB resident, engine %6.1f MB proportional (%d processes), idle "
        "%5.2f %% of a core; summed PSS %6.1f MB\n",
        when, m.programMb, m.engineMb, m.processes, m.idleCpu, m.programPssMb + m.engineMb);
}

void quiz(const QString& program, int starts, int visits, int idleMs, int awayMs, bool cold) {
    QList<double> first, later;
    Memory atStart, afterOne, afterAll, inside;
    for (int s = 0; s < starts; ++s) {
        Started run(program, programEnvironment, programArguments);
        if (run.waitShown() < 0) {
            std::fprintf(stderr, "the program's window did not come up\n");
            return;
        }
        QThread::msleep(idleMs);
        // A cold first visit comes before the window has been idle long enough to ready the
        // engine: nothing is measured before it.
        if (!cold) {
            atStart = memoryOf(run.pid());
            atStart.idleCpu = idleCpu(run.pid(), 5000);
        }
        for (int v = 0; v < visits; ++v) {
            const double ms = visit(run);
            if (ms < 0) {
                std::fprintf(stderr, "visit %d: the movie did not show\n", v + 1);
                return;
            }
            (v == 0 ? first : later) << ms;
            if (v == 0) {
                // The movie's last frame, unchanging: what a still quiz screen costs.
                inside = memoryOf(run.pid());
                inside.idleCpu = idleCpu(run.pid(), 5000);
            }
            if (!leave(run)) {
                std::fprintf(stderr, "visit %d: the quiz did not go\n", v + 1);
                return;
            }
            QThread::msleep(awayMs);
            if (v == 0 || v == visits - 1) {
                QThread::msleep(1500);
                (v == 0 ? afterOne : afterAll) = memoryOf(run.pid());
                (v == 0 ? afterOne : afterAll).idleCpu = idleCpu(run.pid(), 5000);
            }
        }
    }
    std::printf("quiz, click to %s (%d starts, idle %d ms first, away %d ms between visits):\n",
                places.native ? "the quiz file's screen" : "the movie's first frame", starts,
                idleMs, awayMs);
    std::printf("  first visit  median %7.1f ms  (max %.1f)\n", median(first),
                first.isEmpty() ? 0 : *std::max_element(first.begin(), first.end()));
    std::printf("  later visits median %7.1f ms  (max %.1f, %lld visits)\n", median(later),
                later.isEmpty() ? 0 : *std::max_element(later.begin(), later.end()),
                qlonglong(later.size()));
    std::printf("memory of the last start:\n");
    printMemory("first screen, idle", atStart);
    printMemory("in the quiz, a still frame", inside);
    printMemory("after the first visit", afterOne);
    printMemory(qPrintable(QStringLiteral("after %1 visits").arg(visits)), afterAll);
    std::printf("  %d visits after the first cost: program %+.1f MB, engine %+.1f MB\n", visits - 1,
                afterAll.programMb - afterOne.programMb, afterAll.engineMb - afterOne.engineMb);
    std::printf("  %d visits over the first screen: program %+.1f MB\n", visits,
                afterAll.programMb - atStart.programMb);
}

// The program beside its unit, with the test movie as the unit's quiz.
// A start reads the description and checks the unit before it makes the window.
void unitReading(const QString& program, int reads, const QString& unitFolder) {
    QTemporaryDir dir;
    const QString folder =
        unitFolder.isEmpty() ? dir.filePath(QStringLiteral("lumbral")) : unitFolder;
    if (unitFolder.isEmpty()) {
        QProcess exporter;
        exporter.start(program, {QStringLiteral("--exportar-unidade"), folder});
        if (!exporter.waitForFinished(30000) || exporter.exitCode() != 0) {
            std::fprintf(stderr, "the built-in unit could not be written out: %s\n",
                         exporter.readAllStandardError().constData());
            return;
        }
        const QDir demo = QFileInfo(QStringLiteral(BENCH_PROGRAM)).absoluteDir();
        const QStringList files = unit::lumbral().files();
        // Copies: the unit's lookup refuses links that leave its folder.
        for (const QString& name : files)
            QFile::copy(demo.filePath(name), dir.filePath(u"lumbral/"_qs + name));
        QDir(folder).mkpath(QStringLiteral("drive_c/Veltarin"));
        QFile::copy(demo.filePath(QStringLiteral("drive_c/Veltarin/f20.swf")),
                    dir.filePath(QStringLiteral("lumbral/drive_c/Veltarin/f20.swf")));
    }
    QList<double> ms;
    qsizetype problems = 0;
    for (int i = 0; i < reads; ++i) {
        QElapsedTimer t;
        t.start();
        const unit::ReadUnit read = unit::readUnitFolder(folder);
        if (read.unit) problems = unit_check::check(*read.unit, folder).size();
        ms << t.nsecsElapsed() / 1e6;
        if (!read.unit) {
            std::fprintf(stderr, "the unit in %s could not be read\n", qPrintable(folder));
            return;
        }
    }
    std::printf(
        "reading and checking the description, median of %d: %.2f ms (first %.2f, "
        "max %.2f; at most 5 ms), %lld problems\n",
        reads, median(ms), ms.first(), *std::max_element(ms.begin(), ms.end()), qint64(problems));
}

QString programFolder(const QTemporaryDir& dir, const QString& otherProgram) {
    const QFileInfo exe(QStringLiteral(BENCH_PROGRAM));
    const QDir from = exe.absoluteDir();
    // The unit's own files copied, as its lookup refuses links that leave its folder; the
    // rest linked.
    const QStringList unitFiles = unit::lumbral().files();
    for (const QString& name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (unitFiles.contains(name))
            QFile::copy(from.filePath(name), dir.filePath(name));
        else if (name != exe.fileName() && name != u"drive_c")
            QFile::link(from.filePath(name), dir.filePath(name));
    const QString program = dir.filePath(exe.fileName());
    QFile::copy(otherProgram.isEmpty() ? exe.absoluteFilePath() : otherProgram, program);
    QDir(dir.path()).mkpath(QStringLiteral("drive_c/Veltarin"));
    QFile::copy(QStringLiteral(BENCH_MOVIE),
                dir.filePath(QStringLiteral("drive_c/Veltarin/f20.swf")));
    return program;
}

// The places of the evaluation of the unit in `folder`, whose quiz must be a quiz file.
bool unitPlaces(const QString& folder) {
    const unit::ReadUnit read = unit::readUnitFolder(folder);
    if (!read.unit) {
        std::fprintf(stderr, "the unit in %s could not be read\n", qPrintable(folder));
        return false;
    }
    if (!read.unit->quizMovie.endsWith(u".gift"_qs, Qt::CaseInsensitive)) {
        std::fprintf(stderr, "the unit in %s has no quiz file to time\n", qPrintable(folder));
        return false;
    }
    const QList<ControlDesign> design = controlDesign(*read.unit);
    for (qsizetype i = 0; i < read.unit->sections.size(); ++i)
        if (read.unit->sections[i].shows == unit::Shows::Quiz) {
            const ControlDesign& button = design[i];
            places.buttonX = toPixels(button.left + button.width / 2);
            places.buttonY = toPixels(button.top + button.height / 2);
            for (const ControlDesign& d : design)
                if (d.kind == ControlKind::QuizHost) {
                    places.probeX = toPixels(d.left) + 6;
                    places.probeY = toPixels(d.top) + 6;
                }
            places.native = true;
            programArguments = {QStringLiteral("--sen-musica"), folder};
            return true;
        }
    std::fprintf(stderr, "the unit in %s has no evaluation button\n", qPrintable(folder));
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    // The check measures texts in the window's fonts; the environment the program gets is
    // left as it is.
    std::vector<char*> arguments(argv, argv + argc);
    char platformOption[] = "-platform", offscreen[] = "offscreen";
    arguments.insert(arguments.begin() + 1, {platformOption, offscreen});
    int count = int(arguments.size());
    QGuiApplication app(count, arguments.data());
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times the program's first screen, its quiz and its unit's reading."));
    parser.addHelpOption();
    const auto number = [&](const char* name, const char* what, int fallback) {
        QCommandLineOption option(QLatin1String(name), QLatin1String(what), QStringLiteral("N"),
                                  QString::number(fallback));
        parser.addOption(option);
        return option;
    };
    const QCommandLineOption pairsOption = number("pairs", "Alternating first-screen pairs.", 11),
                             startsOption = number("starts", "Program starts for the quiz.", 3),
                             visitsOption = number("visits", "Quiz visits a start.", 6),
                             idleOption = number("idle", "Idle milliseconds first.", 3000),
                             awayOption = number("away", "Milliseconds away between visits.", 0),
                             readsOption = number("reads", "Readings of the description.", 21);
    const QCommandLineOption cold(u"cold"_qs, u"Click as soon as the window shows."_qs),
        noScreen(u"no-screen"_qs, u"Leave the first screen out."_qs),
        noQuiz(u"no-quiz"_qs, u"Leave the quiz out."_qs),
        noUnit(u"no-unit"_qs, u"Leave the description's reading out."_qs),
        env(u"env"_qs, u"Sets NAME to VALUE for the program (repeatable)."_qs, u"NAME=VALUE"_qs),
        other(u"program"_qs, u"Runs this executable instead of the build's."_qs, u"EXECUTABLE"_qs),
        unitOption(u"unit"_qs, u"Times the unit in DIR, whose quiz is a quiz file."_qs, u"DIR"_qs);
    parser.addOptions({cold, noScreen, noQuiz, noUnit, env, other, unitOption});
    parser.process(app);
    bool numbersHold = true;
    const auto whole = [&](const QCommandLineOption& option) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < 0) {
            std::fprintf(stderr, "--%s takes a whole number\n", qPrintable(option.names().first()));
            numbersHold = false;
        }
        return value;
    };
    const int pairs = whole(pairsOption), starts = whole(startsOption),
              visits = whole(visitsOption), idleMs = whole(idleOption), awayMs = whole(awayOption),
              reads = whole(readsOption);
    if (!numbersHold) return 2;
    programEnvironment << parser.values(env);
    const QString unitFolder = parser.isSet(unitOption)
                                   ? QFileInfo(parser.value(unitOption)).absoluteFilePath()
                                   : QString();
    if (!unitFolder.isEmpty() && !unitPlaces(unitFolder)) return 1;

    TestDisplay display;
    QString error;
    if (!display.start(&error) || !display.setWindowManager(true, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    x = XOpenDisplay(qPrintable(display.name()));
    screen = &display;
    if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QTemporaryDir folder;
    const QString program = programFolder(folder, parser.value(other));
    std::printf("display %s, program %s\n", qPrintable(display.name()),
                parser.isSet(other) ? qPrintable(parser.value(other)) : BENCH_PROGRAM);
    if (!parser.isSet(noUnit)) unitReading(program, reads, unitFolder);
    if (!parser.isSet(noScreen)) firstScreen(program, pairs);
    if (!parser.isSet(noQuiz)) quiz(program, starts, visits, idleMs, awayMs, parser.isSet(cold));
    XCloseDisplay(x);
    return 0;
}
