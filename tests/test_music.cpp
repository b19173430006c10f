#include <QLabel>
#include <QTest>

#include "media/player.h"
#include "window_fixture.h"

// The music button through the real window over the recording platform: what stays on
// screen, which player window goes and how the song starts again.
class TestMusic : public QObject {
    Q_OBJECT

private slots:
    void musicClick_data();
    void musicClick();
    void everyClickRestartsTheSong();
    void restartWhileTheSongIsStarting_data();
    void restartWhileTheSongIsStarting();
    void noSongAtStart();
};

namespace {

using names::Content;
using names::WriterMenu;

QStringList shownContent(const WindowFixture& f) {
    QStringList shown;
    for (const QString& name : f.shown())
        if (Content.contains(name)) shown << name;
    shown.sort();
    return shown;
}

QString caption(const WindowFixture& f, const char* label) {
    return f.window.findChild<QLabel*>(label)->text();
}

}  // namespace

void TestMusic::musicClick_data() {
    QTest::addColumn<QStringList>("clicks");   // before the music button
    QTest::addColumn<int>("players");          // player windows on screen by then
    QTest::addColumn<QStringList>("content");  // shown after the music button
    QTest::newRow("photo view, song playing")
        << QStringList{} << 1 << QStringList{"Imaxe", "Presenta"};
    QTest::newRow("activities screen") << QStringList{"Actividades"} << 1 << QStringList{};
    QTest::newRow("text screen") << QStringList{"Introduccion"} << 1 << QStringList{"Contido"};
    QTest::newRow("no player") << QStringList{"Introduccion"} << 0 << QStringList{"Contido"};
    QTest::newRow("two player windows")
        << QStringList{"Introduccion"} << 2 << QStringList{"Contido"};
    QTest::newRow("writer section")
        << QStringList{"Contidos", "Historias"} << 1 << WriterMenu + QStringList{"Contido"};
}

void TestMusic::musicClick() {
    QFETCH(QStringList, clicks);
    QFETCH(int, players);
    QFETCH(QStringList, content);

    WindowFixture f;
    for (const QString& name : clicks) f.click(name);
    // The players on screen, top first, whatever started them.
    f.platform.windows.clear();
    for (int i = 0; i < players; ++i)
        f.platform.windows.append({0x500000 + i, player::PlayerWindowTitle});
    const QString text = caption(f, "Contido");
    const QString activities = caption(f, "Actividade");
    const qint64 song = 1001;  // started at load, its window gone with the others
    f.platform.clearRecord();

    f.click("Musica");

    const qint32 closed = players ? 0x500000 : 0;
    QCOMPARE(f.platform.calls, QStringList({QStringLiteral("end process %1").arg(song), "find",
                                            QStringLiteral("close %1").arg(closed), "start"}));
    QCOMPARE(f.window.variables().PlayerHwnd, closed);
    const ProcessStart& start = f.platform.starts.first();
    QCOMPARE(start.program, platformValues().PlayerPath);
    QCOMPARE(start.arguments.last(), f.platform.appDir + QStringLiteral("/Peleriño.mp3"));
    QCOMPARE(start.style, PlayerWindowStyle::MinimizedNoFocus);
    // One window gone if there was one, and the new song's window.
    QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), qMax(players - 1, 0) + 1);

    content.sort();
    QCOMPARE(shownContent(f), content);
    QCOMPARE(caption(f, "Contido"), text);
    QCOMPARE(caption(f, "Actividade"), activities);
}

// A restart, never a switch: each click closes the window of the song started before it,
// and one song player is left.
void TestMusic::everyClickRestartsTheSong() {
    WindowFixture f;
    for (int click = 0; click < 3; ++click) {
        QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), 1);
        const qint32 song = f.platform.windows.first().id;
        f.platform.clearRecord();
        f.click("Musica");
        QCOMPARE(f.platform.closeRequests, QList<qint32>{song});
        QCOMPARE(f.platform.starts.size(), 1);
    }
    QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), 1);
}

void TestMusic::restartWhileTheSongIsStarting_data() {
    QTest::addColumn<int>("clicks");
    QTest::newRow("two quick clicks") << 2;
    QTest::newRow("three quick clicks") << 3;
}

// Clicks that come before the song player has shown its window: the close request finds
// nothing, yet one song plays in the end, the last one started.
void TestMusic::restartWhileTheSongIsStarting() {
    QFETCH(int, clicks);
    WindowFixture f;
    f.platform.windows.clear();
    f.platform.windowsShowLate = true;
    for (int i = 0; i < clicks; ++i) f.click("Musica");
    f.platform.showStartedWindows();
    QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), 1);
    QCOMPARE(f.platform.windows.first().pid, 1001 + clicks);
    QCOMPARE(f.platform.endedProcesses.size(), clicks);

    // Once its window is there, the song is the close request's and is not ended outright.
    f.platform.clearRecord();
    f.platform.windowsShowLate = false;
    f.click("Musica");
    QVERIFY(f.platform.endedProcesses.isEmpty());
    QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), 1);
}

// For a room of many computers the song stays off at start; the button still plays it.
void TestMusic::noSongAtStart() {
    unit::Unit quiet = unit::lumbral();
    quiet.songAtStart = false;
    UnitFolder folder;
    RecordingPlatform platform;
    platform.appDir = folder.path;
    MainWindow window(quiet, platform);
    window.Form_Load();
    QVERIFY(platform.starts.isEmpty());
    QCOMPARE(platform.calls, QStringList());
    window.findChild<QAbstractButton*>("Musica")->click();
    QCOMPARE(platform.starts.size(), 1);
    QCOMPARE(platform.starts[0].arguments.last(), folder.filePath(QStringLiteral("Peleriño.mp3")));
    QCOMPARE(platform.starts[0].style, PlayerWindowStyle::MinimizedNoFocus);
}

QTEST_MAIN(TestMusic)
#include "test_music.moc"
