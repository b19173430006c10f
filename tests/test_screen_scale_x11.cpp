#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>

#include "test_x11_display.h"

// After Qt's headers, whose names Xlib's macros would clash with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The real program on X servers of the sizes a school has, under a window manager: how the
// design stands on the screen, as pixels, and how a start meets another start or a folder it
// cannot name. QUELMORIN_SHOTS names a folder for the screens.
class TestScreenScaleX11 : public QObject {
    Q_OBJECT

private slots:
    void designOnScreen_data();
    void designOnScreen();
    void fixedScaleTooLarge_data();
    void fixedScaleTooLarge();
    void windowManagerGone_data();
    void windowManagerGone();
    void secondStartShowsTheFirst_data();
    void secondStartShowsTheFirst();
    void secondStartTellsOfAFrozenFirst();
    void nameTakenByAnotherUser();
    void folderNameNotInUtf8();
};

namespace {

constexpr int WaitMs = 15000;

struct Client {
    Window id = 0;
    QRect rect;  // on the root window
};

// The program's window: the largest viewable one of its class.
std::optional<Client> programWindow(Display* display) {
    std::optional<Client> best;
    std::function<void(Window)> walk = [&](Window w) {
        XClassHint hint{};
        XWindowAttributes a{};
        if (XGetClassHint(display, w, &hint)) {
            const bool ours = qstrcmp(hint.res_class, "Quelmorin") == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
            if (ours && XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable &&
                (!best || a.width * a.height > best->rect.width() * best->rect.height())) {
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
                best = Client{w, QRect(x, y, a.width, a.height)};
            }
        }
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &n)) return;
        for (unsigned int i = 0; i < n; ++i) walk(children[i]);
        if (children) XFree(children);
    };
    walk(DefaultRootWindow(display));
    return best;
}

QImage screenImage(Display* display) {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes a{};
    XGetWindowAttributes(display, root, &a);
    XImage* x = XGetImage(display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    QImage image(reinterpret_cast<const uchar*>(x->data), a.width, a.height, x->bytes_per_line,
                 QImage::Format_RGB32);
    image = image.copy();
    XDestroyImage(x);
    return image;
}

// The bounding box of the pixels of exactly `colour`.
QRect areaOf(const QImage& image, QColor colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xffffff) == (colour.rgb() & 0xffffff)) box |= QRect(x, y, 1, 1);
    }
    return box;
}

// The drawing as the screen shows it at `size` pixels, on the window's white.
QImage drawn(const QString& svg, int size, int renderedAt) {
    QImage image(renderedAt, renderedAt, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QSvgRenderer(svg).render(&p);
    p.end();
    return image.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// How far `part` of the screen is from `reference`, at the best of a few pixels' shift.
double distance(const QImage& screen, QPoint at, const QImage& reference) {
    double best = 1e9;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            double sum = 0;
            for (int y = 0; y < reference.height(); ++y)
                for (int x = 0; x < reference.width(); ++x) {
                    const QColor a = screen.pixelColor(at + QPoint(x + dx, y + dy));
                    const QColor b = reference.pixelColor(x, y);
                    sum += qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                           qAbs(a.blue() - b.blue());
                }
            best = std::min(best, sum / (reference.width() * reference.height()));
        }
    return best;
}

// The program with its own runtime folder (none: Qt's private one), on the test's display
// (`display` names it otherwise), as Qt would start it there by itself.
void startProgram(QProcess& program, const QString& runtimeDir, const QStringList& arguments = {},
                  const QString& display = {}) {
    dieWithTest(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    if (runtimeDir.isEmpty())
        env.remove("XDG_RUNTIME_DIR");
    else
        env.insert("XDG_RUNTIME_DIR", runtimeDir);
    if (!display.isEmpty()) env.insert("DISPLAY", display);
    env.remove("QT_SCALE_FACTOR");
    env.remove("QUELMORIN_SCALE");
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(QStringLiteral(QUELMORIN_PROGRAM), arguments);
}

// What the program wrote on its standard error so far, for a failure's message.
QByteArray errorsOf(QProcess& program) {
    return program.readAllStandardError();
}

// Asks the window manager to take the window out of its maximised state, as its title bar's
// button does.
void unmaximise(Display* display, Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;  // remove
    e.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    e.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    e.xclient.data.l[3] = 1;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(display, False);
}

// Waits for the program's window to fill `size` less a title bar, and to settle.
std::optional<Client> settledWindow(Display* display, QSize size) {
    std::optional<Client> client;
    QRect last;
    int still = 0;
    const QDeadlineTimer deadline(WaitMs);
    while (!deadline.hasExpired() && still < 15) {
        QTest::qWait(100);
        client = programWindow(display);
        const bool full = client && client->rect.width() == size.width() &&
                          client->rect.height() > size.height() - 40;
        still = full && client->rect == last ? still + 1 : 0;
        if (client) last = client->rect;
    }
    return still >= 15 ? client : std::nullopt;
}

}  // namespace

void TestScreenScaleX11::designOnScreen_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("factor");  // under openbox, whose title bar takes 19 pixels
    QTest::newRow("1024x768") << QSize(1024, 768) << 1.0;
    QTest::newRow("1366x768") << QSize(1366, 768) << 1.394;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << 1.975;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << 2.646;
}

// The design fills the height of a larger screen, centred, its pictures drawn at that size;
// on the design's own screen it stands as designed.
void TestScreenScaleX11::designOnScreen() {
    QFETCH(QSize, size);
    QFETCH(double, factor);
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error, size), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    Display* x = XOpenDisplay(display.name().toLatin1().constData());
    QVERIFY(x);
    const auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
    QTemporaryDir runtime;
    QProcess program;
    startProgram(program, runtime.path());
    const std::optional<Client> client = settledWindow(x, size);
    QVERIFY2(client, "the program's window did not fill the screen");
    const QImage screen = screenImage(x);
    if (const QString shots = qEnvironmentVariable("QUELMORIN_SHOTS"); !shots.isEmpty())
        screen.save(QDir(shots).filePath(
            QStringLiteral("screen-%1x%2.png").arg(size.width()).arg(size.height())));

    // Restored, the window has its designed size at the screen's scale.
    unmaximise(x, client->id);
    QTRY_VERIFY_WITH_TIMEOUT(programWindow(x) &&
                                 qAbs(programWindow(x)->rect.width() - 712 * factor) <= 2 &&
                                 qAbs(programWindow(x)->rect.height() - 566 * factor) <= 2,
                             WaitMs);
    program.kill();
    program.waitForFinished();

    // Two section faces, 384 design pixels apart, give the scale and the design's place.
    const QRect second = areaOf(screen, QColor(255, 192, 128));  // Obxectivos, top 104
    const QRect last = areaOf(screen, QColor(255, 128, 255));    // Recursos, top 488
    QVERIFY(!second.isEmpty() && !last.isEmpty());
    const double measured = double(last.top() - second.top()) / 384;
    QVERIFY2(qAbs(measured - factor) < 0.01, qPrintable(QString::number(measured)));
    // Each face is the button, 113 x 49, less its bevel: lines of two screen pixels.
    const auto within = [factor](int measured, int designed) {
        return qAbs(measured - (designed * factor - 4)) <= 2;
    };
    QVERIFY2(within(second.width(), 113), qPrintable(QString::number(second.width())));
    QVERIFY2(within(second.height(), 49), qPrintable(QString::number(second.height())));
    const QRect& c = client->rect;
    const double designLeft = second.left() - 2 - 20 * factor;
    const double designTop = second.top() - 2 - 104 * factor;
    QVERIFY2(qAbs(designTop - c.top()) <= 2, qPrintable(QString::number(designTop - c.top())));
    if (factor > 1) {
        // Centred across the window, and down to its bottom edge.
        const double middle = designLeft + 745 * factor / 2;
        QVERIFY2(qAbs(middle - (c.left() + c.width() / 2.0)) <= factor + 1,
                 qPrintable(QString::number(middle)));
        QVERIFY2(c.bottom() - (last.bottom() + 2) <= factor + 1,
                 qPrintable(QString::number(c.bottom() - last.bottom())));
    } else {
        QVERIFY2(qAbs(designLeft - c.left()) <= 1, qPrintable(QString::number(designLeft)));
    }

    // The help picture, 32 design pixels at the right, drawn at the screen's size rather than
    // its 32 pixels enlarged.
    if (factor >= 1.5) {
        const int side = qRound(32 * factor);
        const QPoint at(qRound(designLeft + 712 * factor), qRound(designTop + 136 * factor));
        const QString svg = QStringLiteral(QUELMORIN_SOURCE_DIR "/resources/src/axuda.svg");
        const double sharp = distance(screen, at, drawn(svg, side, side));
        const double enlarged = distance(screen, at, drawn(svg, side, 32));
        qInfo("help picture: %.2f from the drawing at %d px, %.2f from 32 px enlarged", sharp, side,
              enlarged);
        // Half a pixel of misplacement keeps either from matching exactly: what counts is
        // which one the screen is clearly nearer to.
        QVERIFY(sharp < enlarged * 0.75);
    }
}

void TestScreenScaleX11::fixedScaleTooLarge_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<double>("held");  // under openbox, whose title bar takes 19 pixels
    QTest::addColumn<QString>("notice");
    QTest::newRow("2 on 1024x768")
        << QSize(1024, 768) << "2" << 1.37
        << "quelmorin: a escala 2 non cabe nesta pantalla (1024x768); úsase 1,37.";
    QTest::newRow("2.5 on 1920x1080")
        << QSize(1920, 1080) << "2.5" << 1.97
        << "quelmorin: a escala 2,5 non cabe nesta pantalla (1920x1080); úsase 1,97.";
}

// Asked for a scale larger than the screen holds, the program uses the largest that fits,
// the exit picture on the screen with the rest, and says so once on the console.
void TestScreenScaleX11::fixedScaleTooLarge() {
    QFETCH(QSize, size);
    QFETCH(QString, asked);
    QFETCH(double, held);
    QFETCH(QString, notice);
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error, size), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    Display* x = XOpenDisplay(display.name().toLatin1().constData());
    QVERIFY(x);
    const auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
    QTemporaryDir runtime;
    QProcess program;
    startProgram(program, runtime.path(), {u"--escala"_qs, asked});
    QByteArray errors;
    const auto said = [&] {
        errors += program.readAllStandardError();
        return QString::fromUtf8(errors);
    };
    const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QVERIFY2(settledWindow(x, size), qPrintable(said()));
    QTRY_VERIFY2_WITH_TIMEOUT(said().contains(notice), qPrintable(said()), WaitMs);
    const QImage screen = screenImage(x);

    // The section faces give the scale; the exit picture's arrow stands inside the screen.
    const QRect second = areaOf(screen, QColor(255, 192, 128));  // Obxectivos, top 104
    const QRect last = areaOf(screen, QColor(255, 128, 255));    // Recursos, top 488
    QVERIFY(!second.isEmpty() && !last.isEmpty());
    const double measured = double(last.top() - second.top()) / 384;
    QVERIFY2(qAbs(measured - held) < 0.01, qPrintable(QString::number(measured)));
    const QRect arrow = areaOf(screen, QColor(0x19, 0xd3, 0xf0));
    QVERIFY2(!arrow.isEmpty() && screen.rect().contains(arrow), qPrintable(said()));
    QVERIFY(last.bottom() < size.height());

    QTest::qWait(2000);
    QCOMPARE(said().count(u"quelmorin: a escala"_qs), 1);
}

// A second start brings the first window back from the task bar and ends by itself.

void TestScreenScaleX11::windowManagerGone_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

// A window manager that quits gives the window back the size it had before it was
// maximised, which leaves the picture buttons outside it; with nobody left to maximise it,
// the window fills the screen by itself.
void TestScreenScaleX11::windowManagerGone() {
    QFETCH(QSize, size);
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error, size), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    Display* x = XOpenDisplay(display.name().toLatin1().constData());
    QVERIFY(x);
    const auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
    QTemporaryDir runtime;
    QProcess program;
    startProgram(program, runtime.path());
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QVERIFY2(settledWindow(x, size), errorsOf(program).constData());

    QVERIFY2(display.setWindowManager(false, &error), qPrintable(error));
    const QRect screen(QPoint(0, 0), size);
    QTRY_COMPARE_WITH_TIMEOUT(programWindow(x)->rect, screen, WaitMs);
    // And stays so.
    QTest::qWait(1000);
    QCOMPARE(programWindow(x)->rect, screen);
    QCOMPARE(program.state(), QProcess::Running);
}

void TestScreenScaleX11::secondStartShowsTheFirst_data() {
    QTest::addColumn<QString>("screen");  // how the second start writes the first's display
    QTest::newRow("same name") << "";
    QTest::newRow("with its screen") << ".0";
}

// A second start brings the first window back from the task bar and ends by itself, also
// when it names the display with its screen.
void TestScreenScaleX11::secondStartShowsTheFirst() {
    QFETCH(QString, screen);
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    Display* x = XOpenDisplay(display.name().toLatin1().constData());
    QVERIFY(x);
    const auto closeX = qScopeGuard([x] { XCloseDisplay(x); });
    QTemporaryDir runtime;
    QProcess first;
    startProgram(first, runtime.path());
    const std::optional<Client> window = settledWindow(x, QSize(1024, 768));
    QVERIFY2(window, errorsOf(first).constData());
    XIconifyWindow(x, window->id, DefaultScreen(x));
    XSync(x, False);
    QTRY_COMPARE_WITH_TIMEOUT(display.wmState(window->id), 3, WaitMs);

    QProcess second;
    startProgram(second, runtime.path(), {}, display.name() + screen);
    const auto stopSecond = qScopeGuard([&second] { second.kill(); });
    QVERIFY2(second.waitForFinished(WaitMs), "the second start went on with its own window");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY2(second.exitCode() == 0, errorsOf(second).constData());
    QTRY_COMPARE_WITH_TIMEOUT(display.wmState(window->id), 1, WaitMs);
    QCOMPARE(programWindow(x)->id, window->id);
    QCOMPARE(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished();
}

// A first instance that does not answer is told of, on the console and in a box of the
// second start's own, rather than the second ending without a word.
void TestScreenScaleX11::secondStartTellsOfAFrozenFirst() {
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    QTemporaryDir runtime;
    QProcess first;
    startProgram(first, runtime.path());
    QTRY_VERIFY_WITH_TIMEOUT(display.windowOf(first.processId()) != 0, WaitMs);
    ::kill(pid_t(first.processId()), SIGSTOP);
    const auto stopFirst = qScopeGuard([&first] {
        ::kill(pid_t(first.processId()), SIGCONT);
        first.kill();
        first.waitForFinished();
    });

    QProcess second;
    startProgram(second, runtime.path());
    const auto stopSecond = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished();
    });
    QVERIFY(second.waitForStarted(WaitMs));
    QByteArray said;
    const QDeadlineTimer deadline(WaitMs);
    while (!said.contains("non responde") && second.state() == QProcess::Running &&
           !deadline.hasExpired())
        if (second.waitForReadyRead(200)) said += second.readAllStandardError();
    said += second.readAllStandardError();
    QVERIFY2(said.contains("non responde"), said.constData());
    // The box is the second start's only window.
    QTRY_VERIFY_WITH_TIMEOUT(display.windowOf(second.processId()) != 0, WaitMs);
    QCOMPARE(second.state(), QProcess::Running);
}

// Without a runtime folder of the session's, another user who takes the program's name
// first neither keeps it from starting nor is obeyed.
void TestScreenScaleX11::nameTakenByAnotherUser() {
    if (::geteuid() != 0) QSKIP("Only root can be another user here.");
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    // Every name the program ever used in the shared folder, taken by `nobody` and obeyed
    // by nobody else: she answers every connection and reads what comes.
    QProcess squatter;
    dieWithTest(squatter);
    squatter.setChildProcessModifier([] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
    });
    const QString shared =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("quelmorin-%1-%2").arg(::getuid()).arg(display.name()));
    QFile::remove(shared);  // left by an earlier run of this test
    squatter.start(QStringLiteral("/usr/bin/python3"),
                   {"-c",
                    "import socket,sys\n"
                    "s=socket.socket(socket.AF_UNIX)\ns.bind(sys.argv[1])\ns.listen(8)\n"
                    "print('ready',flush=True)\n"
                    "while True:\n c,_=s.accept()\n c.recv(64)\n",
                    shared});
    const auto stopSquatter = qScopeGuard([&squatter, shared] {
        squatter.kill();
        squatter.waitForFinished();
        QFile::remove(shared);
    });
    QVERIFY2(squatter.waitForReadyRead(WaitMs), squatter.readAllStandardError().constData());

    QProcess program;
    startProgram(program, {});
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QTRY_VERIFY2_WITH_TIMEOUT(display.windowOf(program.processId()) != 0,
                              errorsOf(program).constData(), WaitMs);
}

// A unit folder whose name is in Latin-1, from an old stick: the program says which folder
// and why, and ends with a failure instead of reading its files from somewhere else.
void TestScreenScaleX11::folderNameNotInUtf8() {
    TestDisplay display;
    QString error;
    QVERIFY2(display.start(&error), qPrintable(error));
    QVERIFY2(display.setWindowManager(true, &error), qPrintable(error));
    QTemporaryDir dir;
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(QFile::encodeName(dir.path()).toStdString()) /
                            "did\xe1"
                            "ctica";
    fs::create_directory(folder);
    // Qt cannot name it to remove it.
    const auto removeFolder = qScopeGuard([folder] {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    });
    fs::copy_file(QUELMORIN_PROGRAM, folder / "quelmorin");
    // Started by a name of its own in UTF-8; the system knows where it really lies.
    const QString link = dir.filePath(QStringLiteral("quelmorin"));
    fs::create_symlink(folder / "quelmorin", QFile::encodeName(link).toStdString());

    QProcess program;
    dieWithTest(program);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", dir.path());
    program.setProcessEnvironment(env);
    program.start(link, {});
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    QVERIFY(program.waitForStarted(WaitMs));
    QByteArray said;
    const QDeadlineTimer deadline(WaitMs);
    while (!said.contains("UTF-8") && program.state() == QProcess::Running &&
           !deadline.hasExpired())
        if (program.waitForReadyRead(200)) said += program.readAllStandardError();
    said += program.readAllStandardError();
    QVERIFY2(said.contains("UTF-8") && said.contains("did\xef\xbf\xbd"
                                                     "ctica"),
             said.constData());

    // The box, closed as its close box would, ends the program.
    quint32 box = 0;
    QTRY_VERIFY_WITH_TIMEOUT((box = display.windowOf(program.processId())) != 0, WaitMs);
    Display* x = XOpenDisplay(display.name().toLatin1().constData());
    QVERIFY(x);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = box;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, box, False, NoEventMask, &e);
    XCloseDisplay(x);
    QVERIFY(program.waitForFinished(WaitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
}

QTEST_MAIN(TestScreenScaleX11)
#include "test_screen_scale_x11.moc"
