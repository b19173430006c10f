// The quiz host without its web engine: where it looks for the movie, what it says when
// the movie cannot play, when the window shows and hides it, and the engine's command line.
// None of these cases may load the engine.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"
#include "quiz/engine_flags.h"
#include "quiz/flash_settings.h"
#include "quiz/quiz_host.h"
#include "stand_in.h"
#include "test_quiz_engine.h"

class TestQuizHost : public QObject {
    Q_OBJECT
private slots:
    void localPath_data();
    void localPath();
    void unitFolderMovie_data();
    void unitFolderMovie();
    void refusesWithAMessage_data();
    void refusesWithAMessage();
    void movieColour_data();
    void movieColour();
    void visibilityFollowsHandlers_data();
    void visibilityFollowsHandlers();
    void engineFlags_data();
    void engineFlags();
};

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(QUIZ_FIXTURES "/%1.swf").arg(QString::fromUtf8(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

namespace {

QByteArray tag(int code, const QByteArray& body) {
    const quint16 head = quint16(code << 6 | body.size());
    return QByteArray(1, char(head & 0xFF)) + char(head >> 8) + body;
}

// A movie's header around `tags`: an empty stage rectangle, 12 frames a second, one frame.
QByteArray movie(const char* signature, const QByteArray& tags) {
    QByteArray body = QByteArray("\x00\x00\x0c\x01\x00", 5) + tags + tag(0, {});
    const quint32 length = 8 + body.size();
    QByteArray header = QByteArray(signature) + char(10);
    for (int i = 0; i < 4; ++i) header += char(length >> (8 * i) & 0xFF);
    if (QByteArray(signature) == "CWS") body = qCompress(body).mid(4);
    return header + body;
}

}  // namespace

void TestQuizHost::movieColour_data() {
    QTest::addColumn<QByteArray>("movie");
    QTest::addColumn<QColor>("colour");  // invalid: the movie does not tell

    const QByteArray teal = tag(9, "\x10\x80\x90");
    const QByteArray attributes = tag(69, QByteArray(4, '\0'));
    QTest::newRow("plain") << movie("FWS", teal) << QColor(0x10, 0x80, 0x90);
    QTest::newRow("compressed") << movie("CWS", attributes + teal) << QColor(0x10, 0x80, 0x90);
    QTest::newRow("none before the first frame")
        << movie("FWS", attributes + tag(1, {}) + teal) << QColor();
    QTest::newRow("none at all") << movie("FWS", attributes) << QColor();
    QTest::newRow("cut short") << movie("FWS", teal).left(15) << QColor();
    QTest::newRow("compressed, damaged") << movie("CWS", teal).left(12) << QColor();
    QTest::newRow("not a movie") << QByteArray("<html>quiz</html>") << QColor();
}

void TestQuizHost::movieColour() {
    QFETCH(QByteArray, movie);
    QFETCH(QColor, colour);
    QCOMPARE(movieBackground(movie), colour);
}

void TestQuizHost::localPath_data() {
    QTest::addColumn<QString>("moviePath");
    QTest::addColumn<QString>("expected");  // under the program's folder

    QTest::newRow("as stored") << "c:\\Veltarin\\f20.swf"
                               << "drive_c/Veltarin/f20.swf";
    QTest::newRow("capital drive letter") << "C:\\Veltarin\\f20.swf"
                                          << "drive_c/Veltarin/f20.swf";
    QTest::newRow("forward slashes") << "c:/Veltarin/f20.swf"
                                     << "drive_c/Veltarin/f20.swf";
    QTest::newRow("names in other case") << "c:\\VELTARIN\\F20.SWF"
                                         << "drive_c/Veltarin/f20.swf";
    QTest::newRow("missing file keeps its name") << "c:\\veltarin\\F21.swf"
                                                 << "drive_c/Veltarin/F21.swf";
    QTest::newRow("other drive") << "D:\\probas\\q.swf"
                                 << "drive_d/probas/q.swf";
    QTest::newRow("no drive: beside the program") << "f20.swf"
                                                  << "f20.swf";
}

void TestQuizHost::localPath() {
    QFETCH(QString, moviePath);
    QFETCH(QString, expected);
    QTemporaryDir program;
    write(program.filePath("drive_c/Veltarin/f20.swf"), "FWS");
    QCOMPARE(quizLocalPath(moviePath, program.path()), program.filePath(expected));
}

// A unit of its own folder names its quiz within that folder, matched as its other files are;
// nothing beside the program, and nothing outside the folder, is taken for it.
void TestQuizHost::unitFolderMovie_data() {
    QTest::addColumn<QString>("moviePath");  // as the unit names it
    QTest::addColumn<QString>("found");      // inside the unit's folder; "" for a refusal
    QTest::newRow("relative") << "f20.swf"
                              << "f20.swf";
    QTest::newRow("other case") << "F20.SWF"
                                << "f20.swf";
    QTest::newRow("drive path") << "C:\\Veltarin\\F20.swf"
                                << "drive_c/Veltarin/f20.swf";
    QTest::newRow("out of the folder") << "../f20.swf"
                                       << "";
    QTest::newRow("absolute") << "/etc/f20.swf"
                              << "";
}

void TestQuizHost::unitFolderMovie() {
    QFETCH(QString, moviePath);
    QFETCH(QString, found);
    QTemporaryDir dir;
    const QString unit = dir.filePath("unidade");
    for (const char* name :
         {"unidade/f20.swf", "unidade/drive_c/Veltarin/f20.swf", "f20.swf", "program/f20.swf"})
        write(dir.filePath(QString::fromUtf8(name)), fixture("background"));
    QuizHost host(flash::designBlock(moviePath, 8070, 7455), dir.filePath("program"),
                  platformValues().moduleSuffix);
    host.setUnitFolder(unit);
    host.resize(521, 497);
    host.show();
    host.restart();
    QCOMPARE(host.state(), QuizHost::State::Failed);
    if (found.isEmpty()) {
        QVERIFY2(host.message().startsWith(QStringLiteral("Non se pode abrir o cuestionario: ")),
                 qPrintable(host.message()));
        return;
    }
    // Past the movie's checks, as far as this test's folder lets it go.
    QCOMPARE(QFileInfo(host.moviePath()).canonicalFilePath(),
             QFileInfo(QDir(unit).filePath(found)).canonicalFilePath());
    QVERIFY2(host.message().contains(QStringLiteral("Non se atopa o emulador de Flash")),
             qPrintable(host.message()));
}

// Whatever stands at the movie's place, the quiz area says in Galician why there is no quiz,
// at once: nothing waits on a pipe, and nothing the emulator would choke on or swell with
// reaches it.
void TestQuizHost::refusesWithAMessage_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("standIn");   // "" for a file of `movie`, "large" for one of 60 MB
    QTest::addColumn<QByteArray>("movie");  // at drive_c/Veltarin/f20.swf
    QTest::addColumn<QString>("message");   // with "%1" for the movie's path

    const QByteArray design = quizDesignSettings(unit::lumbral());
    const QString missing = QStringLiteral("Non se atopa o cuestionario: falta o ficheiro «%1».");
    const QString damaged =
        QStringLiteral("O cuestionario «%1» está danado ou incompleto: non se pode reproducir.");
    const QString tooLarge = QStringLiteral(
        "O cuestionario «%1» é demasiado grande para reproducilo: descomprimido pasa de 50 MB.");
    // Neither the emulator nor the view module is beside this test, unlike the program:
    // a movie that passes gets as far as that.
    const QString passes = QStringLiteral("Non se atopa o emulador de Flash");

    QTest::newRow("movie missing") << design << "missing" << QByteArray() << missing;
    QTest::newRow("movie a pipe") << design << "pipe" << QByteArray() << missing;
    QTest::newRow("movie a folder") << design << "folder" << QByteArray() << missing;
    QTest::newRow("movie a device") << design << "device" << QByteArray() << missing;
    QTest::newRow("not a Flash movie") << design << "" << QByteArray("<html>quiz</html>")
                                       << "O ficheiro «%1» non é unha película Flash.";
    QTest::newRow("empty file") << design << "" << QByteArray("") << "non é unha película Flash";
    QTest::newRow("cut short") << design << "" << fixture("truncated") << damaged;
    QTest::newRow("compressed, cut short")
        << design << "" << fixture("truncated_packed") << damaged;
    QTest::newRow("noise behind a sound header") << design << "" << fixture("junk") << damaged;
    QTest::newRow("compressed body that does not unpack")
        << design << "" << fixture("broken") << damaged;
    QTest::newRow("header says 1 GB") << design << "" << fixture("huge") << tooLarge;
    QTest::newRow("64 KB that inflate to 64 MB") << design << "" << fixture("bomb") << tooLarge;
    QTest::newRow("LZMA past its length to 64 MB")
        << design << "" << fixture("bomb_lzma") << tooLarge;
    QTest::newRow("file of 60 MB") << design << "large" << fixture("background") << tooLarge;
    QTest::newRow("settings block damaged")
        << design.left(100) << "" << QByteArray("FWS")
        << "non son válidos (at byte 76: value 3: text of 40 bytes runs past";
    for (const char* good : {"background", "shape", "shape_lzma", "frames"})
        QTest::addRow("%s passes", good) << design << "" << fixture(good) << passes;
}

void TestQuizHost::refusesWithAMessage() {
    QFETCH(QByteArray, settings);
    QFETCH(QString, standIn);
    QFETCH(QByteArray, movie);
    QFETCH(QString, message);

    QTemporaryDir program;
    const QString moviePath = program.filePath("drive_c/Veltarin/f20.swf");
    StandIn other(standIn, moviePath);
    if (standIn.isEmpty() || standIn == u"large") {
        QVERIFY(!movie.isNull());
        write(moviePath, movie);
        if (standIn == u"large") QVERIFY(QFile::resize(moviePath, 60 << 20));
    }
    QuizHost host(settings, program.path(), platformValues().moduleSuffix);
    host.resize(521, 497);
    host.show();
    host.restart();

    QVERIFY(!other.pipeOpened());
    QCOMPARE(host.state(), QuizHost::State::Failed);
    const QString expected = message.contains(u"%1") ? message.arg(moviePath) : message;
    QVERIFY2(host.message().contains(expected), qPrintable(host.message()));
    QVERIFY(!webEngineLoaded());
    // Said in the quiz area itself, nowhere else.
    const QImage shot = host.grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(255, 255, 192));

    // A second visit says it again.
    host.restart();
    QCOMPARE(host.state(), QuizHost::State::Failed);
    QVERIFY(host.message().contains(expected));
}

void TestQuizHost::visibilityFollowsHandlers_data() {
    QTest::addColumn<bool>("quizShown");  // before the handler runs
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("shownAfter");

    const QStringList hiding = {"Form_Click",
                                "Introduccion_Click",
                                "Obxectivos_Click",
                                "Contidos_Click",
                                "Metodoloxia_Click",
                                "Secuenciacion_Click",
                                "Actividades_Click",
                                "Recursos_Click",
                                "Biografia_Click",
                                "Anacos_Click",
                                "Cousiñas_Click",
                                "Historias_Click",
                                "VideoVida_Click",
                                "VideoMerlo_Click",
                                "VideoArco_Click",
                                "VideoEscritores_Click",
                                "VideoAlumnos1_Click",
                                "VideoAlumnos2_Click",
                                "VideoRap_Click",
                                "Musica_Click",
                                "Invisible"};
    for (const QString& h : hiding) QTest::addRow("shown, %s", qPrintable(h)) << true << h << false;
    for (const char* h : {"Biografia_Click", "Cousiñas_Click"})
        QTest::addRow("hidden, %s", h) << false << QString::fromUtf8(h) << false;
    for (const char* h : {"Acercade_Click", "Axuda_Click", "Avaliacion_Click"})
        QTest::addRow("shown, %s", h) << true << QString::fromUtf8(h) << true;
    QTest::addRow("hidden, Avaliacion_Click") << false << "Avaliacion_Click" << true;
}

void TestQuizHost::visibilityFollowsHandlers() {
    QFETCH(bool, quizShown);
    QFETCH(QString, handler);
    QFETCH(bool, shownAfter);

    // No movie in the unit: the quiz shows its message and the engine stays unloaded.
    QTemporaryDir unitDir;
    RecordingPlatform platform;
    platform.appDir = unitDir.path();
    MainWindow window(unit::lumbral(), platform);
    window.Form_Load();
    window.show();
    QuizHost* quiz = window.quizHost();
    QVERIFY(quiz->isHidden());
    if (quizShown) {
        window.handler(u"Avaliacion_Click"_qs)();
        QVERIFY(quiz->isVisible());
        QCOMPARE(quiz->state(), QuizHost::State::Failed);
    }

    if (handler == u"Invisible") {
        window.Invisible();
    } else {
        const std::function<void()> run = window.handler(handler);
        QVERIFY2(run, qPrintable(handler));
        run();
    }
    QCOMPARE(quiz->isVisible(), shownAfter);
    QVERIFY(!webEngineLoaded());
}

// The engine heeds only the last of a switch: the user's V8 flags and features and ours go in one.
void TestQuizHost::engineFlags_data() {
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("none of the user's")
        << QByteArray() << QByteArray("--no-a --disable-features=F --js-flags=--x,--expose-gc");
    QTest::newRow("the user's V8 flag kept")
        << QByteArray("--js-flags=--jitless")
        << QByteArray("--no-a --disable-features=F --js-flags=--x,--expose-gc,--jitless");
    QTest::newRow("quoted, with blanks")
        << QByteArray("--js-flags=\"--jitless  --max-lazy\" --b")
        << QByteArray(
               "--b --no-a --disable-features=F --js-flags=--x,--expose-gc,--jitless,--max-lazy");
    QTest::newRow("given twice, both kept")
        << QByteArray("--js-flags=--jitless --log-level=0 --js-flags=--no-opt,--y")
        << QByteArray(
               "--log-level=0 --no-a --disable-features=F "
               "--js-flags=--x,--expose-gc,--jitless,--no-opt,--y");
    QTest::newRow("other words as they were, blanks quoted")
        << QByteArray(" --user-agent=\"a b\"\t--c ")
        << QByteArray(
               "\"--user-agent=a b\" --c --no-a --disable-features=F --js-flags=--x,--expose-gc");
    QTest::newRow("empty V8 flags")
        << QByteArray("--js-flags=")
        << QByteArray("--no-a --disable-features=F --js-flags=--x,--expose-gc");
    QTest::newRow("features of the user's beside ours")
        << QByteArray("--disable-features=Z,Y --enable-features=E")
        << QByteArray(
               "--no-a --enable-features=E --disable-features=F,Z,Y "
               "--js-flags=--x,--expose-gc");
    QTest::newRow("features given twice, empty items dropped")
        << QByteArray("--disable-features=Z, --c --disable-features=")
        << QByteArray("--c --no-a --disable-features=F,Z --js-flags=--x,--expose-gc");
}

void TestQuizHost::engineFlags() {
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, expected);
    QCOMPARE(mergedEngineFlags(user, "--no-a --disable-features=F --js-flags=--expose-gc", "--x"),
             expected);
}

QTEST_MAIN(TestQuizHost)
#include "test_quiz_host.moc"
