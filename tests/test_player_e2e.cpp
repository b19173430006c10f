#include <signal.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "media/player.h"
#include "platform/x11/desktop_platform.h"
#include "test_x11_display.h"

// The program's window driven in this process, over the real desktop platform, with the
// real player on an X server of the test's own under a window manager. The functions run
// in order and carry the players started so far from one to the next.
class TestPlayerE2E : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void loadStartsTheSongMinimised();
    void sectionClosesTheSong();
    void musicButtonRestartsOnePlayer();
    void videoLeavesTheSongPlaying();
    void exitClosesOneWindow();
    void quickRestartsLeaveOneSong();
    void cleanupTestCase();

private:
    QAbstractButton* button(const QString& name) const;
    qint64 startedPid(qsizetype index) const;
    // The window the platform's search finds now, once it belongs to `pid`.
    bool waitForPlayerWindow(qint64 pid, quint32* window);
    int runningPlayers() const;

    TestDisplay m_display;
    QTemporaryDir m_scratch;
    QString m_unitDir;
    std::unique_ptr<class RecordingDesktop> m_platform;
    std::unique_ptr<MainWindow> m_window;
};

// The real platform, keeping what the test needs to follow: the players started, and the
// messages, which must not open a modal box here.
class RecordingDesktop : public DesktopPlatform {
public:
    using DesktopPlatform::DesktopPlatform;

    StartResult startProcess(const ProcessStart& start) override {
        const StartResult result = DesktopPlatform::startProcess(start);
        starts << start;
        results << result;
        return result;
    }
    void showMessage(QWidget*, MessageIcon, const QString&, const QString& text) override {
        messages << text;
    }
    void endProgram() override { ended = true; }

    QList<ProcessStart> starts;
    QList<StartResult> results;
    QStringList messages;
    bool ended = false;
};

namespace {

constexpr int IconicState = 3;
constexpr int NormalState = 1;
// The player shows its window within a second or two; it ends within a few.
constexpr int PlayerWaitMs = 15000;
constexpr int PlayerEndMs = 5000;

const QString Song = QStringLiteral("Peleriño.mp3");
const QString Video = QStringLiteral("Merlo.flv");

bool makeMedia(const QString& dir, QString* error) {
    const QList<QStringList> jobs = {
        {"-f", "lavfi", "-i", "sine=frequency=440:duration=30", "-c:a", "libmp3lame", Song},
        {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=15:duration=20", "-c:v", "flv", Video},
    };
    for (const QStringList& job : jobs) {
        QProcess ffmpeg;
        ffmpeg.setWorkingDirectory(dir);
        ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + job);
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
            *error =
                QStringLiteral("ffmpeg: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError());
            return false;
        }
    }
    return true;
}

// Whether the process has `path` open, as a player does while it plays the file.
bool hasOpen(qint64 pid, const QString& path) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == path) return true;
    return false;
}

QStringList commandLineOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList args;
    for (const QByteArray& arg : file.readAll().split('\0'))
        if (!arg.isEmpty()) args << QString::fromUtf8(arg);
    return args;
}

}  // namespace

QAbstractButton* TestPlayerE2E::button(const QString& name) const {
    return m_window->findChild<QAbstractButton*>(name);
}

qint64 TestPlayerE2E::startedPid(qsizetype index) const {
    return index < m_platform->results.size() ? m_platform->results[index].pid : 0;
}

bool TestPlayerE2E::waitForPlayerWindow(qint64 pid, quint32* window) {
    const QDeadlineTimer deadline(PlayerWaitMs);
    while (!deadline.hasExpired()) {
        *window = quint32(m_platform->findTopLevelWindow(player::PlayerWindowTitle));
        if (*window && m_display.pidOf(*window) == pid) return true;
        QTest::qWait(50);
    }
    return false;
}

int TestPlayerE2E::runningPlayers() const {
    int n = 0;
    for (const StartResult& r : m_platform->results) n += processRunning(r.pid);
    return n;
}

void TestPlayerE2E::initTestCase() {
    if (geteuid() == 0)
        QSKIP("The player will not run as root; CTest runs this test as an unprivileged user.");
    QVERIFY2(QFileInfo(platformValues().PlayerPath).isExecutable(),
             qPrintable(platformValues().PlayerPath + " is missing (scripts/debian-packages.txt)"));

    QString error;
    QVERIFY2(m_display.start(&error), qPrintable(error));
    QVERIFY2(m_display.setWindowManager(true, &error), qPrintable(error));

    // The demo unit beside the program once it is built; media of our own until then.
    const QDir demo(QStringLiteral(QUELMORIN_DEMO_DIR));
    if (demo.exists(Song) && demo.exists(Video)) {
        m_unitDir = demo.absolutePath();
    } else {
        QVERIFY(m_scratch.isValid());
        QVERIFY2(makeMedia(m_scratch.path(), &error), qPrintable(error));
        m_unitDir = m_scratch.path();
    }

    m_platform = std::make_unique<RecordingDesktop>(m_unitDir);
    m_window = std::make_unique<MainWindow>(unit::lumbral(), *m_platform);
}

void TestPlayerE2E::loadStartsTheSongMinimised() {
    m_window->Form_Load();
    m_window->show();
    QCOMPARE(m_platform->results.size(), 1);
    QVERIFY2(m_platform->results[0].started, qPrintable(m_platform->results[0].error));
    const qint64 pid = startedPid(0);
    const QString song = m_unitDir + u'/' + Song;
    QCOMPARE(commandLineOf(pid).last(), song);

    quint32 window = 0;
    QVERIFY2(waitForPlayerWindow(pid, &window), "no player window for the song");
    QVERIFY(processRunning(pid));
    QTRY_VERIFY_WITH_TIMEOUT(hasOpen(pid, song), PlayerWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_display.wmState(window), IconicState, 5000);
}

void TestPlayerE2E::sectionClosesTheSong() {
    QAbstractButton* intro = button("Introduccion");
    QCOMPARE(intro->text(), QStringLiteral("INTRODUCCIÓN"));
    const qint64 song = startedPid(0);
    QVERIFY(processRunning(song));

    QTest::mouseClick(intro, Qt::LeftButton);
    QVERIFY(m_window->variables().PlayerHwnd != 0);
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(song), PlayerEndMs);
    QCOMPARE(m_platform->findTopLevelWindow(player::PlayerWindowTitle), 0);
    QVERIFY(!m_window->findChild<QWidget*>("Contido")->isHidden());
}

void TestPlayerE2E::musicButtonRestartsOnePlayer() {
    QAbstractButton* music = button("Musica");
    QTest::mouseClick(music, Qt::LeftButton);
    QCOMPARE(m_window->variables().PlayerHwnd, 0);  // nothing was playing
    QCOMPARE(m_platform->results.size(), 2);
    quint32 first = 0;
    QVERIFY(waitForPlayerWindow(startedPid(1), &first));
    // A song that plays, minimised: a click while it is still being minimised is one on a
    // starting player, which quickRestartsLeaveOneSong covers.
    QTRY_COMPARE_WITH_TIMEOUT(m_display.wmState(first), IconicState, 5000);

    QTest::mouseClick(music, Qt::LeftButton);
    QCOMPARE(quint32(m_window->variables().PlayerHwnd), first);
    QCOMPARE(m_platform->results.size(), 3);
    QCOMPARE(m_platform->starts[2].style, PlayerWindowStyle::MinimizedNoFocus);
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(startedPid(1)), PlayerEndMs);
    quint32 second = 0;
    QVERIFY(waitForPlayerWindow(startedPid(2), &second));
    QCOMPARE(runningPlayers(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(m_display.wmState(second), IconicState, 5000);
}

// The video buttons only show on the activities screen, whose reset closes the song, so
// the handler is called directly to start a video while the song plays.
void TestPlayerE2E::videoLeavesTheSongPlaying() {
    const qint64 song = startedPid(2);
    m_window->handler(u"VideoMerlo_Click"_qs)();
    QCOMPARE(m_platform->results.size(), 4);
    quint32 video = 0;
    QVERIFY2(waitForPlayerWindow(startedPid(3), &video), "the video's window is not the top one");
    QCOMPARE(commandLineOf(startedPid(3)).last(), m_unitDir + u'/' + Video);
    QVERIFY(processRunning(song));
    QCOMPARE(runningPlayers(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(m_display.wmState(video), NormalState, 5000);
}

void TestPlayerE2E::exitClosesOneWindow() {
    const qint64 song = startedPid(2);
    const qint64 video = startedPid(3);
    const qint32 videoWindow = m_platform->findTopLevelWindow(player::PlayerWindowTitle);

    QTest::mouseClick(button("Rematar"), Qt::LeftButton);
    QVERIFY(m_platform->ended);
    QCOMPARE(m_window->variables().PlayerHwnd, videoWindow);
    QTRY_VERIFY_WITH_TIMEOUT(!processRunning(video), PlayerEndMs);
    // Nothing else was asked to close: the song's window is still there and answers.
    quint32 songWindow = 0;
    QVERIFY(waitForPlayerWindow(song, &songWindow));
    QVERIFY(processRunning(song));
    QCOMPARE(runningPlayers(), 1);
    QVERIFY2(m_platform->messages.filter(platformValues().PlayerPath).isEmpty(),
             qPrintable(m_platform->messages.join(u'\n')));
}

// Two music clicks in a row, the second before the first player has shown its window:
// one song plays in the end, the last one started.
void TestPlayerE2E::quickRestartsLeaveOneSong() {
    const qsizetype before = m_platform->results.size();
    m_window->Musica_Click();
    m_window->Musica_Click();
    QCOMPARE(m_platform->results.size(), before + 2);
    const qint64 last = startedPid(before + 1);
    quint32 window = 0;
    QVERIFY(waitForPlayerWindow(last, &window));
    QTRY_COMPARE_WITH_TIMEOUT(runningPlayers(), 1, PlayerEndMs);
    QVERIFY(processRunning(last));
}

// The players end with this process anyway; they go here, before the display does.
void TestPlayerE2E::cleanupTestCase() {
    m_window.reset();
    if (!m_platform) return;
    for (const StartResult& r : m_platform->results)
        if (processRunning(r.pid)) ::kill(pid_t(r.pid), SIGTERM);
    const QDeadlineTimer deadline(3000);
    for (const StartResult& r : m_platform->results) {
        while (processRunning(r.pid) && !deadline.hasExpired()) QTest::qWait(20);
        if (processRunning(r.pid)) ::kill(pid_t(r.pid), SIGKILL);
    }
    m_platform.reset();
}

QTEST_MAIN(TestPlayerE2E)
#include "test_player_e2e.moc"
