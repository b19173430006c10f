/*
 * Drives the real window through WindowFixture with scripted clicks, then checks which named
 * widgets are shown and which calls the recording platform got. playerCalls turns the raw record
 * into short tokens, so expected rows need not know window ids or full paths. withChrome adds the
 * Chrome names and sorts, so the order in which widgets were shown does not matter. Each sequence
 * clears the record before every click, so only the last click's calls remain. The other tests
 * check which text lands in which label, the two-step resources caption, and each video button's
 * file and window style.
 */
#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "media/player.h"
#include "unit/section_texts.h"
#include "window_fixture.h"

// Click sequences through the real window: what shows and what the player is asked after
// the last click of each.
class TestSections : public QObject {
    Q_OBJECT

private slots:
    void sequences_data();
    void sequences();
    void sameSectionTwice();
    void textsGoToTheirLabels_data();
    void textsGoToTheirLabels();
    void resourcesCaptionInTwoSteps();
    void videoFiles_data();
    void videoFiles();
};

namespace {

using names::Chrome;
using names::Videos;
using names::WriterMenu;

// Sorted because the test sorts the shown list before comparing; content {"Contido"} becomes the
// Chrome names plus "Contido" in alphabetical order.
QStringList withChrome(const QStringList& content) {
    QStringList names = Chrome + content;
    names.sort();
    return names;
}

// The recorded calls with window ids and paths reduced to what the sequence decides.
QStringList playerCalls(const RecordingPlatform& platform) {
    QStringList calls;
    // Walks platform.starts in step with the "start" entries of platform.calls, so the n-th
    // "start" call is read together with the n-th recorded ProcessStart; the two records must stay
    // in the same order.
    qsizetype start = 0;
    for (const QString& call : platform.calls) {
        if (call == "start") {
            const ProcessStart& s = platform.starts[start++];
            // Keeps only the file name of the last argument, so the unit folder's path never
            // matters: a start whose last argument ends in /Merlo.flv with NormalFocus reads
            // "start Merlo.flv normal", and any other style reads "minimized".
            calls << QStringLiteral("start %1 %2")
                         .arg(QFileInfo(s.arguments.last()).fileName(),
                              s.style == PlayerWindowStyle::NormalFocus ? "normal" : "minimized");
        } else if (call.startsWith("close ") && call != "close 0") {
            calls << "close player";
        } else if (call.startsWith("end process ")) {
            calls << "end starting player";
        } else {
            calls << call;
        }
    }
    return calls;
}

}  // namespace

void TestSections::sequences_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("content");  // shown besides the chrome
    QTest::addColumn<QStringList>("calls");    // made by the last click

    // The two usual endings of a section click: a find followed by a close of what was found, or a
    // find followed by "close 0".
    const QStringList closesSong{"find", "close player"};
    const QStringList findsNone{"find", "close 0"};
    const QStringList photo{"Imaxe", "Presenta"};

    QTest::newRow("introduction") << QStringList{"Introduccion"} << QStringList{"Contido"}
                                  << closesSong;
    QTest::newRow("objectives") << QStringList{"Obxectivos"} << QStringList{"Contido"}
                                << closesSong;
    QTest::newRow("methodology") << QStringList{"Metodoloxia"} << QStringList{"Contido"}
                                 << closesSong;
    QTest::newRow("sequencing") << QStringList{"Secuenciacion"} << QStringList{"Actividade"}
                                << closesSong;
    QTest::newRow("resources") << QStringList{"Recursos"} << QStringList{"Contido"} << closesSong;
    QTest::newRow("activities") << QStringList{"Actividades"} << QStringList{"Actividade"} + Videos
                                << closesSong;
    QTest::newRow("evaluation") << QStringList{"Avaliacion"} << QStringList{"Preguntas"}
                                << closesSong;
    QTest::newRow("contents") << QStringList{"Contidos"} << WriterMenu + photo << closesSong;
    QTest::newRow("activities, contents: five videos by the photo")
        << QStringList{"Actividades", "Contidos"}
        << WriterMenu + photo +
               QStringList{"VideoMerlo", "VideoEscritores", "VideoAlumnos1", "VideoAlumnos2",
                           "VideoRap"}
        << findsNone;
    QTest::newRow("activities, other section: videos gone")
        << QStringList{"Actividades", "Obxectivos"} << QStringList{"Contido"} << findsNone;
    // An empty list means a writer-section click leaves the player alone and makes no call at all.
    QTest::newRow("contents, writer section: player left alone")
        << QStringList{"Contidos", "Musica", "Biografia"} << WriterMenu + QStringList{"Contido"}
        << QStringList{};
    QTest::newRow("activities, contents, writer: videos kept")
        << QStringList{"Actividades", "Contidos", "Historias"}
        << WriterMenu + QStringList{"Contido",       "VideoMerlo",    "VideoEscritores",
                                    "VideoAlumnos1", "VideoAlumnos2", "VideoRap"}
        << QStringList{};
    QTest::newRow("writer sections in turn")
        << QStringList{"Contidos", "Anacos", "Cousiñas", "Biografia", "Anacos"}
        << WriterMenu + QStringList{"Contido"} << QStringList{};
    QTest::newRow("evaluation, contents: quiz hidden")
        << QStringList{"Avaliacion", "Contidos"} << WriterMenu + photo << findsNone;
    QTest::newRow("video from activities")
        << QStringList{"Actividades", "VideoMerlo"} << QStringList{}
        << QStringList{"start Merlo.flv normal"};
    QTest::newRow("video leaves contents text")
        << QStringList{"Actividades", "Contidos", "Cousiñas", "VideoRap"}
        << WriterMenu + QStringList{"Contido"} << QStringList{"start TarabelRap.flv normal"};
    // The music rows all begin with "end starting player" before the find, whether or not a video
    // was playing.
    QTest::newRow("music on activities")
        << QStringList{"Actividades", "Musica"} << QStringList{}
        << QStringList{"end starting player", "find", "close 0", "start Peleriño.mp3 minimized"};
    QTest::newRow("music on a text keeps it")
        << QStringList{"Introduccion", "Musica"} << QStringList{"Contido"}
        << QStringList{"end starting player", "find", "close 0", "start Peleriño.mp3 minimized"};
    QTest::newRow("music while a video plays closes one, starts one")
        << QStringList{"Actividades", "VideoVida", "Musica"} << QStringList{}
        << QStringList{"end starting player", "find", "close player",
                       "start Peleriño.mp3 minimized"};
    QTest::newRow("music hides the quiz")
        << QStringList{"Avaliacion", "Musica"} << QStringList{}
        << QStringList{"end starting player", "find", "close 0", "start Peleriño.mp3 minimized"};
}

void TestSections::sequences() {
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, content);
    QFETCH(QStringList, calls);

    WindowFixture f;
    for (const QString& name : clicks) {
        // Cleared before each click, not once at the start, so the compared calls come from the
        // last click only while the shown widgets add up over the whole sequence.
        f.platform.clearRecord();
        f.click(name);
    }
    QStringList shown = f.shown();
    shown.sort();
    QCOMPARE(shown, withChrome(content));
    QCOMPARE(playerCalls(f.platform), calls);
}

// The same text again, and the player closed again if one opened meanwhile.
void TestSections::sameSectionTwice() {
    WindowFixture f;
    f.click("Obxectivos");
    // The text is taken before Musica starts a player, and the record is cleared after it, so the
    // expected calls are only those of the second Obxectivos click: a find, and a close of the
    // music's player.
    const QString text = f.window.findChild<QLabel*>("Contido")->text();
    f.click("Musica");
    f.platform.clearRecord();
    f.click("Obxectivos");
    QCOMPARE(f.window.findChild<QLabel*>("Contido")->text(), text);
    QCOMPARE(playerCalls(f.platform), QStringList({"find", "close player"}));
}

void TestSections::textsGoToTheirLabels_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("Introduccion") << QStringList{"Introduccion"} << "Contido"
                                  << texts::introduction(QString(34, QChar(0xAF)));
    QTest::newRow("Obxectivos") << QStringList{"Obxectivos"} << "Contido" << texts::objectives();
    QTest::newRow("Metodoloxia") << QStringList{"Metodoloxia"} << "Contido" << texts::methodology();
    QTest::newRow("Actividades") << QStringList{"Actividades"} << "Actividade"
                                 << texts::activities();
    QTest::newRow("Secuenciacion")
        << QStringList{"Secuenciacion"} << "Actividade" << texts::sequencing();
    QTest::newRow("Biografia") << QStringList{"Contidos", "Biografia"} << "Contido"
                               << texts::biography();
    QTest::newRow("Anacos") << QStringList{"Contidos", "Anacos"} << "Contido"
                            << texts::lifeDetails();
    QTest::newRow("Cousiñas") << QStringList{"Contidos", "Cousiñas"} << "Contido"
                              << texts::tastes();
    QTest::newRow("Historias") << QStringList{"Contidos", "Historias"} << "Contido"
                               << texts::publisher();
}

void TestSections::textsGoToTheirLabels() {
    QFETCH(QStringList, clicks);
    QFETCH(QString, label);
    QFETCH(QString, text);
    WindowFixture f;
    for (const QString& name : clicks) f.click(name);
    QCOMPARE(f.window.findChild<QLabel*>(label)->text(), text);
    // Without this, a row whose expected text came out empty could pass against an empty label.
    QVERIFY(!text.isEmpty());
}

void TestSections::resourcesCaptionInTwoSteps() {
    WindowFixture f;
    f.click("Recursos");
    const QString tail = texts::resourcesTail();
    // The leading newline is what separates the two steps: TextBuffer must hold only the tail,
    // while the label shows the main caption with the tail appended.
    QVERIFY(tail.startsWith(u'\n'));
    QCOMPARE(f.window.variables().TextBuffer, tail);
    QCOMPARE(f.window.findChild<QLabel*>("Contido")->text(),
             texts::resourcesMain(QString(37, QChar(0xAF))) + tail);
}

void TestSections::videoFiles_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("file");
    QTest::newRow("VideoVida") << "VideoVida"
                               << "VidaeVoz.flv";
    QTest::newRow("VideoMerlo") << "VideoMerlo"
                                << "Merlo.flv";
    QTest::newRow("VideoArco") << "VideoArco"
                               << "Arco.flv";
    QTest::newRow("VideoEscritores") << "VideoEscritores"
                                     << "user@example.com";
    QTest::newRow("VideoAlumnos1") << "VideoAlumnos1"
                                   << "Afrol.flv";
    QTest::newRow("VideoAlumnos2") << "VideoAlumnos2"
                                   << "Erasti.flv";
    QTest::newRow("VideoRap") << "VideoRap"
                              << "TarabelRap.flv";
}

// Each button plays its own file from the unit folder, in a normal window with the focus.
void TestSections::videoFiles() {
    QFETCH(QString, button);
    QFETCH(QString, file);
    // A folder name with a space and a non-ASCII letter, so the path handed to the player must
    // come through both intact.
    WindowFixture f({}, QStringLiteral("Unidade Lumbral ñ"));
    f.click("Actividades");
    f.platform.clearRecord();
    f.click(button);
    // After Actividades and a cleared record, one video click makes exactly one start and, checked
    // below, no close request.
    QCOMPARE(f.platform.starts.size(), 1);
    const ProcessStart& start = f.platform.starts[0];
    QCOMPARE(start.arguments.last(), f.folder.filePath(file));
    QCOMPARE(start.style, PlayerWindowStyle::NormalFocus);
    // PlayerCommand must end with the file name after a slash and before a closing double quote,
    // so the command quotes the whole path.
    QVERIFY(f.window.variables().PlayerCommand.endsWith(u'/' + file + u'"'));
    QVERIFY(f.platform.closeRequests.isEmpty());
}

QTEST_MAIN(TestSections)
#include "test_sections.moc"
