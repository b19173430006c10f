#include <signal.h>

#include <QScopeGuard>
#include <QTest>
#include <memory>

#include "media/player.h"
#include "platform/x11/desktop_platform.h"
#include "test_x11_display.h"

// The desktop platform against real windows of other processes on an X server of the
// test's own, bare and under a window manager, which frames and restacks windows.
class TestX11Windows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void closeByTitle_data();
    void closeByTitle();
    void closeRequestsThatGoNowhere_data();
    void closeRequestsThatGoNowhere();
    void closeRequestIgnored_data();
    void closeRequestIgnored();
    void windowInAFrame_data();
    void windowInAFrame();
    void withoutDisplay();
    void startMinimised_data();
    void startMinimised();

private:
    TestDisplay m_display;
};

namespace {

struct FixtureWindow {
    QString wmName;
    QString netName;
    bool acceptsClose = true;
    bool mapped = true;
    QString innerName = {};  // of a window inside this one

    QStringList arguments() const {
        QStringList args;
        if (!wmName.isNull()) args << "--wm-name" << wmName;
        if (!netName.isNull()) args << "--net-name" << netName;
        if (!acceptsClose) args << "--no-delete";
        if (!mapped) args << "--unmapped";
        if (!innerName.isNull()) args << "--inner-name" << innerName;
        return args;
    }
};

FixtureWindow titled(const QString& title) {
    return {title, {}};
}

// Another program's window that holds one titled `inner`.
FixtureWindow holding(const QString& inner) {
    return {"Outro programa", {}, true, true, inner};
}

// Under which window manager the windows come and are looked for.
enum class Desktop { Bare, Openbox, OpenboxQuit };

// A program started giving way to the first screen, and whether that came.
enum class Yielding { No, Lifted, NeverLifted };

constexpr int NormalState = 1;
constexpr int IconicState = 3;

}  // namespace

Q_DECLARE_METATYPE(FixtureWindow)
Q_DECLARE_METATYPE(Desktop)
Q_DECLARE_METATYPE(PlayerWindowStyle)
Q_DECLARE_METATYPE(Yielding)

void TestX11Windows::initTestCase() {
    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
}

void TestX11Windows::closeByTitle_data() {
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<FixtureWindow>>("windows");  // started in this order
    // Indices in `windows` of those the search may find: the upper one is found.
    QTest::addColumn<QList<int>>("found");
    QTest::addColumn<bool>("closes");

    const QString vlc = player::PlayerWindowTitle;
    const char* names[] = {"bare", "openbox", "openbox quit"};
    for (Desktop desktop : {Desktop::Bare, Desktop::Openbox, Desktop::OpenboxQuit}) {
        auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s: %s", names[int(desktop)], name) << desktop;
        };
        // Frames gone, windows back on the root: only the main cases again.
        row("exact title") << vlc << QList{titled(vlc)} << QList{0} << true;
        row("two exact: the upper one")
            << vlc << QList{titled(vlc), titled(vlc)} << QList{0, 1} << true;
        row("never shown") << vlc << QList{FixtureWindow{vlc, {}, true, false}} << QList{0} << true;
        // Only top-level windows: another program's inner window is neither found nor closed.
        row("inner window") << vlc << QList{holding(vlc)} << QList<int>{} << false;
        row("top-level under an inner window")
            << vlc << QList{titled(vlc), holding(vlc)} << QList{0} << true;
        if (desktop == Desktop::OpenboxQuit) continue;

        row("file name before the title")
            << vlc << QList{titled("Merlo.flv - VLC media player")} << QList<int>{} << false;
        row("exact under a longer one")
            << vlc << QList{titled(vlc), titled("Merlo.flv - VLC media player")} << QList{0}
            << true;
        row("none among others") << vlc << QList{titled("Quelmorin"), titled("vlc")} << QList<int>{}
                                 << false;
        row("no windows") << vlc << QList<FixtureWindow>{} << QList<int>{} << false;
        row("found but takes no close request")
            << vlc << QList{FixtureWindow{vlc, {}, false}} << QList{0} << false;
        row("_NET_WM_NAME before WM_NAME")
            << vlc << QList{FixtureWindow{"Merlo.flv", vlc}} << QList{0} << true;
        row("_NET_WM_NAME hides WM_NAME")
            << vlc << QList{FixtureWindow{vlc, "Peleriño.mp3 - VLC media player"}} << QList<int>{}
            << false;
        row("UTF-8 _NET_WM_NAME") << "Peleriño.mp3 – Lumbral"
                                  << QList{FixtureWindow{{}, "Peleriño.mp3 – Lumbral"}} << QList{0}
                                  << true;
        row("Latin-1 WM_NAME") << "Peleriño" << QList{titled("Peleriño")} << QList{0} << true;
    }
}

void TestX11Windows::closeByTitle() {
    QFETCH(Desktop, desktop);
    QFETCH(QString, title);
    QFETCH(QList<FixtureWindow>, windows);
    QFETCH(QList<int>, found);
    QFETCH(bool, closes);

    QString error;
    QVERIFY2(m_display.setWindowManager(desktop != Desktop::Bare, &error), qPrintable(error));
    std::vector<std::unique_ptr<TestWindow>> fixtures;
    for (const FixtureWindow& w : windows) {
        fixtures.push_back(std::make_unique<TestWindow>(m_display));
        QVERIFY2(fixtures.back()->start(w.arguments(), &error), qPrintable(error));
    }
    // A window manager that quits puts the windows back on the root, some hidden.
    if (desktop == Desktop::OpenboxQuit)
        QVERIFY2(m_display.setWindowManager(false, &error), qPrintable(error));

    int upper = found.isEmpty() ? -1 : found.first();
    for (int i : found)
        if (m_display.isAbove(fixtures[i]->id(), fixtures[upper]->id())) upper = i;

    DesktopPlatform platform;
    const qint32 window = platform.findTopLevelWindow(title);
    platform.requestWindowClose(window);
    // The request returns once the window has gone, so the next search finds another.
    const bool goneAtOnce = window && !m_display.exists(quint32(window));
    const qint32 next = platform.findTopLevelWindow(title);

    // Nothing but the window found was asked to close: every other one still answers.
    for (int i = 0; i < int(fixtures.size()); ++i)
        if (i != upper || !closes)
            QVERIFY2(fixtures[i]->answersPing(), qPrintable(QString::number(i)));
    QCOMPARE(quint32(window), upper < 0 ? 0u : fixtures[upper]->id());
    if (upper >= 0 && closes) {
        QVERIFY(goneAtOnce);
        if (found.size() > 1) QVERIFY(next != 0 && next != window);
        QVERIFY(fixtures[upper]->closes());
    }
}

void TestX11Windows::closeRequestsThatGoNowhere_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<bool>("vanished");  // else window 0
    QTest::newRow("bare: window 0") << false << false;
    QTest::newRow("bare: window gone before the request") << false << true;
    QTest::newRow("openbox: window 0") << true << false;
    QTest::newRow("openbox: window gone before the request") << true << true;
}

// Nothing else is asked to close, and the platform survives the server's BadWindow.
void TestX11Windows::closeRequestsThatGoNowhere() {
    QFETCH(bool, windowManager);
    QFETCH(bool, vanished);

    QString error;
    QVERIFY2(m_display.setWindowManager(windowManager, &error), qPrintable(error));
    const QString title = player::PlayerWindowTitle;
    TestWindow bystander(m_display);
    QVERIFY2(bystander.start({"--wm-name", title}, &error), qPrintable(error));

    DesktopPlatform platform;
    qint32 window = 0;
    if (vanished) {
        TestWindow goner(m_display);
        QVERIFY2(goner.start({"--wm-name", "Merlo.flv"}, &error), qPrintable(error));
        window = qint32(goner.id());
        QCOMPARE(platform.findTopLevelWindow("Merlo.flv"), window);
    }
    QVERIFY(!vanished || !m_display.exists(quint32(window)));
    platform.requestWindowClose(window);

    QVERIFY(bystander.answersPing());
    QCOMPARE(quint32(platform.findTopLevelWindow(title)), bystander.id());
}

void TestX11Windows::closeRequestIgnored_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::newRow("bare") << false;
    QTest::newRow("openbox") << true;
}

// A window that stays is found and asked again on every click, as no other is.
void TestX11Windows::closeRequestIgnored() {
    QFETCH(bool, windowManager);

    QString error;
    QVERIFY2(m_display.setWindowManager(windowManager, &error), qPrintable(error));
    const QString title = player::PlayerWindowTitle;
    TestWindow below(m_display);
    QVERIFY2(below.start({"--wm-name", title}, &error), qPrintable(error));
    TestWindow stubborn(m_display);
    QVERIFY2(stubborn.start({"--wm-name", title, "--ignore-close"}, &error), qPrintable(error));

    DesktopPlatform platform;
    for (int click = 0; click < 3; ++click) {
        const qint32 window = platform.findTopLevelWindow(title);
        QCOMPARE(quint32(window), stubborn.id());
        platform.requestWindowClose(window);
        QVERIFY2(stubborn.ignoredClose(), qPrintable(QString::number(click)));
    }
    QVERIFY(stubborn.answersPing());
    QVERIFY(below.answersPing());
}

void TestX11Windows::windowInAFrame_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<bool>("found");
    // Framed, but not yet marked managed: the client all the same.
    QTest::newRow("openbox: before its WM_STATE") << true << true;
    // With no window manager the frame is just another program's window, holding this one.
    QTest::newRow("bare: inside another program's window") << false << false;
}

void TestX11Windows::windowInAFrame() {
    QFETCH(bool, windowManager);
    QFETCH(bool, found);

    QString error;
    QVERIFY2(m_display.setWindowManager(windowManager, &error), qPrintable(error));
    const QString title = player::PlayerWindowTitle;
    // Never shown, so that the window manager leaves it to the frame of ours.
    TestWindow window(m_display);
    QVERIFY2(window.start({"--wm-name", title, "--unmapped"}, &error), qPrintable(error));
    m_display.frame(window.id());

    DesktopPlatform platform;
    QCOMPARE(quint32(platform.findTopLevelWindow(title)), found ? window.id() : 0u);
}

void TestX11Windows::withoutDisplay() {
    QString error;
    QVERIFY2(m_display.setWindowManager(false, &error), qPrintable(error));
    TestWindow player(m_display);
    QVERIFY2(player.start({"--wm-name", player::PlayerWindowTitle}, &error), qPrintable(error));

    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    DesktopPlatform platform;
    const qint32 window = platform.findTopLevelWindow(player::PlayerWindowTitle);
    platform.requestWindowClose(qint32(player.id()));
    qputenv("DISPLAY", display);

    QCOMPARE(window, 0);
    QVERIFY(player.answersPing());
}

void TestX11Windows::startMinimised_data() {
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<PlayerWindowStyle>("style");
    QTest::addColumn<int>("state");  // WM_STATE once settled, -1 for none
    // Its window comes while a close request to another window waits for it to go.
    QTest::addColumn<bool>("duringClose");
    // Started giving way to the first screen, held until it is shown or for a while.
    QTest::addColumn<Yielding>("yielding");
    QTest::newRow("openbox: minimised")
        << true << PlayerWindowStyle::MinimizedNoFocus << IconicState << false << Yielding::No;
    QTest::newRow("openbox: minimised during a close request")
        << true << PlayerWindowStyle::MinimizedNoFocus << IconicState << true << Yielding::No;
    QTest::newRow("openbox: minimised once the first screen is shown")
        << true << PlayerWindowStyle::MinimizedNoFocus << IconicState << false << Yielding::Lifted;
    QTest::newRow("openbox: minimised after a while without a first screen")
        << true << PlayerWindowStyle::MinimizedNoFocus << IconicState << false
        << Yielding::NeverLifted;
    QTest::newRow("openbox: normal")
        << true << PlayerWindowStyle::NormalFocus << NormalState << false << Yielding::No;
    // Nobody acts on the request, so the window stays as it came.
    QTest::newRow("bare: minimised")
        << false << PlayerWindowStyle::MinimizedNoFocus << -1 << false << Yielding::No;
}

// A program started minimised is iconified once its window shows, and can still be closed
// by its title. Its UTF-8 argument reaches it unchanged: the window takes it as its title.
void TestX11Windows::startMinimised() {
    QFETCH(bool, windowManager);
    QFETCH(PlayerWindowStyle, style);
    QFETCH(int, state);
    QFETCH(bool, duringClose);
    QFETCH(Yielding, yielding);

    QString error;
    QVERIFY2(m_display.setWindowManager(windowManager, &error), qPrintable(error));
    TestWindow stubborn(m_display);
    if (duringClose)
        QVERIFY2(stubborn.start({"--wm-name", "Teimudo", "--ignore-close"}, &error),
                 qPrintable(error));
    const QString title = QStringLiteral("Peleriño.mp3");
    DesktopPlatform platform;
    ProcessStart start;
    start.program = QStringLiteral(QUELMORIN_X11_FIXTURE);
    start.arguments = {"--quiet", "--net-name", title};
    if (duringClose)
        start.arguments << "--map-after"
                        << "50";
    start.style = style;
    start.yielding = yielding != Yielding::No;
    const StartResult started = platform.startProcess(start);
    QVERIFY2(started.started, qPrintable(started.error));
    auto cleanup = qScopeGuard([&] { ::kill(pid_t(started.pid), SIGKILL); });
    if (yielding == Yielding::Lifted) platform.liftYielding();
    if (duringClose) {
        platform.requestWindowClose(qint32(stubborn.id()));
        QVERIFY(stubborn.ignoredClose());
    }

    // Searches on a connection of their own, which hand the platform no events.
    DesktopPlatform looker;
    qint32 window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = looker.findTopLevelWindow(title)) != 0, 10000);
    QCOMPARE(m_display.pidOf(quint32(window)), started.pid);
    if (state == IconicState) {
        QTRY_COMPARE_WITH_TIMEOUT(m_display.wmState(quint32(window)), IconicState, 10000);
        QVERIFY(!m_display.isViewable(quint32(window)));
    } else {
        // Long enough for a watch, were there one, to have found the window many times.
        QTRY_VERIFY(m_display.isViewable(quint32(window)));
        QTest::qWait(500);
        QVERIFY(m_display.isViewable(quint32(window)));
        QCOMPARE(m_display.wmState(quint32(window)), state);
    }

    QCOMPARE(platform.findTopLevelWindow(title), window);
    platform.requestWindowClose(window);
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(started.pid), 5000);
}

QTEST_MAIN(TestX11Windows)
#include "test_x11_windows.moc"
