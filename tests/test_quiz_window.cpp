// The quiz in the real window, on an X server with a window manager, with the web engine
// and the emulator: the window stays on screen and keeps its restored size while the
// engine comes, keys reach the movie right after the evaluation button, and Escape and F6
// lead out of a movie that takes every other key. Also the program itself: a visit to the
// quiz leaves nothing in the user's home.

#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <thread>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"
#include "quiz/quiz_host.h"
#include "shown_image.h"
#include "test_x11_display.h"

// After Qt, whose headers refuse names that Xlib defines as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

constexpr int FirstLoadMs = 90000;  // the engine's cold start on a busy machine
constexpr int LoadMs = 30000;

const QColor Red(220, 40, 40);   // the key movie before a key
const QColor Blue(30, 60, 200);  // and after
const QColor MessagePaper(255, 255, 192);
const QPoint QuizCentre(404, 288);  // in the window

TestDisplay* display = nullptr;

bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 16 && qAbs(a.green() - b.green()) <= 16 &&
           qAbs(a.blue() - b.blue()) <= 16;
}

// The processes below this one: the web engine's.
QSet<qint64> engineProcesses() {
    const QList<qint64> below = descendantProcesses(QCoreApplication::applicationPid());
    return QSet<qint64>(below.begin(), below.end());
}

// The graphics driver's parts mapped into this process: none, as everything is drawn by the
// processor.
QStringList glDriverMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("(no /proc/self/maps)")};
    QStringList found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        for (const char* part : {"_dri.so", "libLLVM", "libGLX_mesa", "libEGL_mesa"})
            if (line.contains(part))
                found << QString::fromLatin1(line.mid(line.lastIndexOf(' ') + 1));
    found.removeDuplicates();
    return found;
}

// What the screen shows at a point of the window, as the user sees it.
QColor onScreen(QWidget* window, QPoint at) {
    const QPoint global = window->mapToGlobal(at);
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

// Keys and clicks as the X server gets them from a keyboard and a mouse.
void key(KeySym symbol) {
    Display* x = XOpenDisplay(nullptr);
    const KeyCode code = XKeysymToKeycode(x, symbol);
    XTestFakeKeyEvent(x, code, True, CurrentTime);
    XTestFakeKeyEvent(x, code, False, CurrentTime);
    XCloseDisplay(x);
}

void click(QPoint global) {
    Display* x = XOpenDisplay(nullptr);
    XTestFakeMotionEvent(x, DefaultScreen(x), global.x(), global.y(), CurrentTime);
    XTestFakeButtonEvent(x, 1, True, CurrentTime);
    XTestFakeButtonEvent(x, 1, False, CurrentTime);
    XCloseDisplay(x);
}

// The keys go to the movie: its view's window, inside the quiz, has them.
bool movieHasKeys(QWidget* quiz) {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus && focus == movieWindow(quiz).first;
}

QString fixture(const QString& name) {
    return QStringLiteral(QUIZ_FIXTURES "/") + name + QStringLiteral(".swf");
}

}  // namespace

class TestQuizWindow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void engineComesUnseen();
    void keyboardWayInAndOut();
    void pageIsReplacedAfterVisits();
    void memoryGivenBackWhenAway();
    void programWritesNothing();
    void usersV8FlagsKept();
    void leavingEndsAStuckMovie();

private:
    QWidget* button(const char* name) {
        return m_window->findChild<QAbstractButton*>(QLatin1String(name));
    }
    QColor quizColour() { return onScreen(m_window.get(), QuizCentre); }

    QTemporaryDir m_unit;
    RecordingPlatform m_platform;
    std::unique_ptr<MainWindow> m_window;
};

void TestQuizWindow::init() {
    const QString movie = m_unit.filePath(QStringLiteral("drive_c/Veltarin/f20.swf"));
    QVERIFY(QDir().mkpath(QFileInfo(movie).path()));
    QFile::remove(movie);
    QVERIFY(QFile::copy(fixture(QStringLiteral("key_colour")), movie));
    m_platform.appDir = m_unit.path();
    m_window = std::make_unique<MainWindow>(unit::lumbral(), m_platform);
    m_window->Form_Load();
    m_window->showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QTRY_VERIFY(m_window->isMaximized());
}

void TestQuizWindow::cleanup() {
    m_window.reset();
}

// The engine loads ahead, unseen, without a page (whose process comes with the first visit)
// and without the graphics driver, and leaves the window alone, through the first visit and
// the next: the same native window all along, so whatever follows the window by its id (a
// screen recorder, a window rule) keeps it. Watched from another connection all along, the
// first section button never leaves the screen; and at no moment does a screen reader find a
// top-level besides the window.
void TestQuizWindow::engineComesUnseen() {
    const QPoint probe = m_window->mapToGlobal(QPoint(60, 47));  // INTRODUCCIÓN's face
    std::atomic<bool> watching = true;
    std::atomic<int> samples = 0, missing = 0;
    std::atomic<unsigned long> firstMissing = 0;
    std::thread watcher([&] {
        Display* x = XOpenDisplay(nullptr);
        while (watching) {
            XImage* image =
                XGetImage(x, DefaultRootWindow(x), probe.x(), probe.y(), 1, 1, AllPlanes, ZPixmap);
            const unsigned long p = image ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
            if (image) XDestroyImage(image);
            ++samples;
            if (p != 0xFFFF80 && !missing++) firstMissing = p;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XCloseDisplay(x);
    });
    QStringList phantoms;
    int looks = 0;
    QTimer looking;
    connect(&looking, &QTimer::timeout, this, [&] {
        ++looks;
        QAccessibleInterface* app = QAccessible::queryAccessibleInterface(qApp);
        for (int i = 0; i < app->childCount(); ++i) {
            QAccessibleInterface* top = app->child(i);
            if (top && top->object() != m_window.get())
                phantoms << QStringLiteral("%1 «%2» (role %3)")
                                .arg(QString::fromLatin1(
                                         top->object() ? top->object()->metaObject()->className()
                                                       : "?"),
                                     top->text(QAccessible::Name))
                                .arg(int(top->role()));
        }
    });
    looking.start(10);
    const WId before = m_window->winId();
    m_window->prepareQuiz();
    QTest::qWait(3000);
    QCOMPARE(m_window->winId(), before);
    QVERIFY(!m_window->quizHost()->isVisible());
    const QSet<qint64> readied = engineProcesses();
    QVERIFY(!readied.isEmpty());

    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), FirstLoadMs);
    QVERIFY(!(engineProcesses() - readied).isEmpty());
    QVERIFY2(glDriverMapped().isEmpty(), qPrintable(glDriverMapped().join(u", ")));
    QTest::qWait(1000);
    m_window->handler(u"Introduccion_Click"_qs)();
    QTRY_VERIFY(!m_window->quizHost()->isVisible());
    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), LoadMs);
    watching = false;
    watcher.join();
    looking.stop();
    QCOMPARE(m_window->winId(), before);
    QVERIFY(samples > 100);
    QVERIFY2(missing == 0, qPrintable(QStringLiteral("%1 of %2 samples, first #%3")
                                          .arg(missing.load())
                                          .arg(samples.load())
                                          .arg(firstMissing.load(), 6, 16, QChar(u'0'))));
    QVERIFY(looks > 100);
    phantoms.removeDuplicates();
    QVERIFY2(phantoms.isEmpty(), qPrintable(phantoms.join(u", ")));

    QVERIFY(m_window->isMaximized());
    m_window->showNormal();
    QTRY_VERIFY(!m_window->isMaximized());
    QTRY_COMPARE(m_window->size(), QSize(712, 566));
}

// Enter on the evaluation button and the movie has the keys; F6 and Escape still lead out.
void TestQuizWindow::keyboardWayInAndOut() {
    QuizHost* quiz = m_window->quizHost();
    QWidget* evaluation = button("Avaliacion");
    evaluation->setFocus();
    key(XK_Return);
    QTRY_VERIFY(quiz->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), FirstLoadMs);
    QTRY_VERIFY(movieHasKeys(quiz));
    key(XK_a);
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Blue), LoadMs);

    // F6 from inside the movie: to the evaluation button, the quiz as it was; and back.
    QVERIFY(movieHasKeys(quiz));
    key(XK_F6);
    QTRY_COMPARE(QApplication::focusWidget(), evaluation);
    QVERIFY(quiz->isVisible());
    QVERIFY(near(quizColour(), Blue));
    key(XK_F6);
    QTRY_VERIFY(movieHasKeys(quiz));

    // Escape, and "no" in a box that takes the keys while it is up, as the system's own
    // does: the keys are back in the movie.
    m_platform.yesNoAnswer = false;
    m_platform.whileBoxShown = [] {
        QMessageBox box(QMessageBox::Question, u"?"_qs, u"?"_qs, QMessageBox::No);
        QTimer::singleShot(300, &box, &QDialog::reject);
        box.exec();
    };
    const qsizetype asked = m_platform.questions.size();
    key(XK_Escape);
    QTRY_COMPARE(m_platform.questions.size(), asked + 1);
    m_platform.whileBoxShown = nullptr;
    QVERIFY(quiz->isVisible());
    QTRY_VERIFY(movieHasKeys(quiz));

    // Escape from inside the movie, touched by now: asked first, then the photo view, the
    // focus on the first section.
    m_platform.yesNoAnswer = true;
    key(XK_Escape);
    QTRY_VERIFY(quiz->isHidden());
    QCOMPARE(m_platform.questions.size(), asked + 2);
    QVERIFY(m_window->findChild<QWidget*>(QStringLiteral("Imaxe"))->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), button("Introduccion"));

    // A second visit by mouse starts afresh, with the keys in the movie again.
    click(evaluation->mapToGlobal(evaluation->rect().center()));
    QTRY_VERIFY(quiz->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), LoadMs);
    key(XK_b);
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Blue), LoadMs);
}

// The page the quiz plays in is replaced after ten visits, once the quiz has been away a
// moment, by one in a process of its own; the quiz plays there as before, keys and all.
void TestQuizWindow::pageIsReplacedAfterVisits() {
    QuizHost* quiz = m_window->quizHost();
    for (int visit = 0; visit < 10; ++visit) {
        m_window->handler(u"Avaliacion_Click"_qs)();
        QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), FirstLoadMs);
        m_window->Form_Click();
        QTRY_VERIFY(quiz->isHidden());
    }
    const QSet<qint64> before = engineProcesses();
    QVERIFY(!before.isEmpty());
    // A new process for the new page, and the old page's gone.
    QTRY_VERIFY_WITH_TIMEOUT(!(engineProcesses() - before).isEmpty(), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(!engineProcesses().contains(before), LoadMs);

    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), LoadMs);
    QTRY_VERIFY(movieHasKeys(quiz));
    key(XK_a);
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Blue), LoadMs);
}

// Away from the quiz for a while (three minutes; three seconds here), its page goes, and the
// process that held it; the next visit is a cold one again, says so while it loads, and
// plays as before.
void TestQuizWindow::memoryGivenBackWhenAway() {
    qputenv("QUELMORIN_QUIZ_RELEASE_MS", "3000");
    const auto unset = qScopeGuard([] { qunsetenv("QUELMORIN_QUIZ_RELEASE_MS"); });
    QuizHost* quiz = m_window->quizHost();
    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), FirstLoadMs);
    m_window->Form_Click();
    QTRY_VERIFY(quiz->isHidden());
    const QSet<qint64> before = engineProcesses();
    QTest::qWait(1500);
    QVERIFY2(engineProcesses() == before, "gone before its time");
    QTRY_VERIFY_WITH_TIMEOUT(engineProcesses().size() < before.size(), LoadMs);
    QVERIFY((engineProcesses() - before).isEmpty());

    m_window->handler(u"Avaliacion_Click"_qs)();
    auto* loading = quiz->findChild<QLabel*>(QStringLiteral("quizLoading"));
    QVERIFY(loading && loading->isVisible());
    QVERIFY2(loading->text().contains(u"O reprodutor ponse en marcha"),
             qPrintable(loading->text()));
    QTRY_VERIFY_WITH_TIMEOUT(near(quizColour(), Red), FirstLoadMs);
}

// The program on its demo unit with a home of its own: the quiz is shown and plays,
// and the home is as empty afterwards as before.
void TestQuizWindow::programWritesNothing() {
    m_window.reset();
    QTemporaryDir home;
    QProcess program;
    dieWithTest(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME",
                             "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    env.insert(QStringLiteral("HOME"), home.path());
    // As a desktop session has it; without it the sound library keeps a link in the home.
    QTemporaryDir runtime;
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(QUELMORIN_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    // Its window, and the evaluation button on it.
    quint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = display->windowOf(program.processId())) != 0, LoadMs);
    QTest::qWait(500);
    QPoint origin;
    QVERIFY(display->originOf(window, &origin));
    const QPoint centre = origin + QuizCentre;
    const auto screen = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, centre.x(), centre.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    const QColor photo = screen();
    click(origin + QPoint(76, 448));
    // The movie shows once the quiz area is neither the photo nor blank.
    QTRY_VERIFY_WITH_TIMEOUT(screen() != photo && screen() != QColor(Qt::white), FirstLoadMs);
    QTest::qWait(2000);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));

    QStringList written;
    QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) written << it.next().mid(home.path().size());
    QVERIFY2(written.isEmpty(), qPrintable(written.join(u' ')));
}

// V8 flags of the user's own in the engine's variable reach the page's engine beside the
// program's: with the user's --jitless the emulator, which needs WebAssembly, cannot start,
// and the quiz area says so.
void TestQuizWindow::usersV8FlagsKept() {
    m_window.reset();
    // The program beside its files, with a movie that shows no such paper.
    QTemporaryDir folder;
    const QFileInfo exe(QStringLiteral(QUELMORIN_PROGRAM));
    // The unit's own files copied: the unit's lookup refuses links that leave its folder.
    const QStringList unitFiles = unit::lumbral().files();
    for (const QString& name : exe.absoluteDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (unitFiles.contains(name))
            QVERIFY(QFile::copy(exe.absoluteDir().filePath(name), folder.filePath(name)));
        else if (name != u"drive_c" && name != exe.fileName())
            QVERIFY(QFile::link(exe.absoluteDir().filePath(name), folder.filePath(name)));
    QVERIFY(QDir(folder.path()).mkpath(u"drive_c/Veltarin"_qs));
    QVERIFY(
        QFile::copy(fixture(u"background"_qs), folder.filePath(u"drive_c/Veltarin/f20.swf"_qs)));
    QVERIFY(QFile::copy(exe.absoluteFilePath(), folder.filePath(exe.fileName())));
    QProcess program;
    dieWithTest(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
               QStringLiteral("--log-level=3 --js-flags=--jitless"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(folder.filePath(exe.fileName()), {});
    QVERIFY(program.waitForStarted());
    quint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = display->windowOf(program.processId())) != 0, LoadMs);
    QTest::qWait(500);
    QPoint origin;
    QVERIFY(display->originOf(window, &origin));
    const QPoint corner = origin + QuizCentre - QPoint(250, 240);
    const auto screen = [&] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, corner.x(), corner.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    QVERIFY2(!near(screen(), MessagePaper), qPrintable(screen().name()));
    click(origin + QPoint(76, 448));
    QByteArray output;
    QTRY_VERIFY2_WITH_TIMEOUT(near(screen(), MessagePaper),
                              (output += program.readAll()).right(2000).constData(), FirstLoadMs);
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
}

// Processor time of the engine's processes over `ms`, in percent of a core.
double engineLoad(int ms) {
    const auto ticks = [] {
        qint64 sum = 0;
        for (qint64 pid : engineProcesses()) {
            QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray line = f.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 12) sum += fields[11].toLongLong() + fields[12].toLongLong();
        }
        return sum;
    };
    const qint64 before = ticks();
    QTest::qWait(ms);
    return 100.0 * double(ticks() - before) / double(sysconf(_SC_CLK_TCK)) / (ms / 1000.0);
}

// A movie stuck in a script of its own: the area says it is loading and, after ten seconds,
// that it did not show; Escape leads out at any time, and leaving ends what the stuck page
// was doing at once.
void TestQuizWindow::leavingEndsAStuckMovie() {
    const QString movie = m_unit.filePath(QStringLiteral("drive_c/Veltarin/f20.swf"));
    QVERIFY(QFile::remove(movie));
    QVERIFY(QFile::copy(fixture(QStringLiteral("stuck")), movie));
    QuizHost* quiz = m_window->quizHost();
    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_COMPARE_WITH_TIMEOUT(quiz->state(), QuizHost::State::Loading, LoadMs);
    QTest::qWait(2000);
    QVERIFY2(engineLoad(1000) > 50, "the movie is not stuck");
    key(XK_Escape);
    QTRY_VERIFY(quiz->isHidden());
    QTest::qWait(1000);
    const double load = engineLoad(2000);
    QVERIFY2(load <= 5, qPrintable(QString::number(load)));

    m_window->handler(u"Avaliacion_Click"_qs)();
    QTRY_COMPARE_WITH_TIMEOUT(quiz->state(), QuizHost::State::Failed, FirstLoadMs);
    QVERIFY(quiz->message().contains(u"non debuxou nada en 10 segundos"));
    key(XK_Escape);
    QTRY_VERIFY(quiz->isHidden());
}

int main(int argc, char* argv[]) {
    // The display first: the application connects to it when it is made.
    TestDisplay server;
    QString error;
    if (!server.start(&error) || !server.setWindowManager(true, &error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    display = &server;
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestQuizWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_quiz_window.moc"
