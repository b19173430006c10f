// The quiz host with its web engine and the real emulator, on small generated movies:
// what it shows, how it starts again, how it fails, and the same through the window.
// Slow (the engine starts once per run, the emulator compiles first): a few cases only,
// each waiting no longer than its limit.

#include <stdio.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"
#include "quiz/quiz_host.h"
#include "shown_image.h"
#include "stand_in.h"
#include "test_quiz_engine.h"

class TestQuizPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showsMovie_data();
    void showsMovie();
    void restartBeginsAgain();
    void badMovieSaidInGalician_data();
    void badMovieSaidInGalician();
    void swappedAfterItsCheck_data();
    void swappedAfterItsCheck();
    void stuckMovieSaidInGalician();
    void greedyMovieStopped();
    void throughTheWindow();

private:
    void useMovie(const QString& fixture);
    QTemporaryDir m_program;
    std::unique_ptr<QuizHost> m_host;
};

namespace {

constexpr int FirstLoadMs = 90000;  // the engine's cold start on a busy machine
constexpr int LoadMs = 30000;

const QColor Background(32, 128, 64);
const QColor Paper(255, 255, 255);
const QColor Square(200, 30, 30);
const QColor FirstFrame(220, 40, 40);
const QColor SecondFrame(30, 60, 200);
const QColor MessagePaper(255, 255, 192);

const QPoint Centre(260, 248);
const QPoint NearCorner(30, 30);

bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 &&
           qAbs(a.blue() - b.blue()) <= 12;
}

QColor pixel(QWidget* w, QPoint at) {
    return shownImage(w).pixelColor(at);
}

QString fixture(const QString& name) {
    return QStringLiteral(QUIZ_FIXTURES "/") + name + QStringLiteral(".swf");
}

void place(const QString& fixtureName, const QString& programDir) {
    const QString target = programDir + QStringLiteral("/drive_c/Veltarin/f20.swf");
    QVERIFY(QDir().mkpath(QFileInfo(target).path()));
    QFile::remove(target);
    QVERIFY(QFile::copy(fixture(fixtureName), target));
}

}  // namespace

void TestQuizPlayer::useMovie(const QString& name) {
    place(name, m_program.path());
}

void TestQuizPlayer::initTestCase() {
    m_host = std::make_unique<QuizHost>(quizDesignSettings(unit::lumbral()), m_program.path(),
                                        platformValues().moduleSuffix);
    m_host->resize(521, 497);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));

    // The first start of the engine and the emulator, paid once for the whole case; the
    // engine is loaded then, not before.
    QVERIFY(!webEngineLoaded());
    useMovie(QStringLiteral("background"));
    m_host->restart();
    QVERIFY(webEngineLoaded());
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, FirstLoadMs);
}

void TestQuizPlayer::showsMovie_data() {
    QTest::addColumn<QString>("movie");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");

    QTest::newRow("background colour") << "background" << Centre << Background;
    QTest::newRow("background to the corner") << "background" << QPoint(3, 3) << Background;
    QTest::newRow("shape, compressed movie") << "shape" << Centre << Square;
    QTest::newRow("shape, LZMA movie") << "shape_lzma" << Centre << Square;
    QTest::newRow("paper around the shape") << "shape" << NearCorner << Paper;
    // A stage wider than the area: its own colour above and below it, as the control had.
    QTest::newRow("other shape, in the middle") << "wide" << Centre << Square;
    QTest::newRow("other shape, margin above") << "wide" << QPoint(260, 20) << Background;
    QTest::newRow("other shape, margin below") << "wide" << QPoint(260, 480) << Background;
}

void TestQuizPlayer::showsMovie() {
    QFETCH(QString, movie);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);

    useMovie(movie);
    m_host->restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, LoadMs);
    QTRY_VERIFY2_WITH_TIMEOUT(near(pixel(m_host.get(), at), colour),
                              qPrintable(pixel(m_host.get(), at).name()), LoadMs);
    QVERIFY(m_host->message().isEmpty());
}

// The second frame stops the movie; only a real restart shows the first frame again.
void TestQuizPlayer::restartBeginsAgain() {
    useMovie(QStringLiteral("frames"));
    m_host->restart();
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), FirstFrame), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), SecondFrame), LoadMs);

    m_host->restart();
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), FirstFrame), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), SecondFrame), LoadMs);
    QCOMPARE(m_host->state(), QuizHost::State::Playing);
}

// A movie cut short or with noise behind its header used to leave a blank area behind a
// quiz that seemed to play: now the area says why, with the engine running.
void TestQuizPlayer::badMovieSaidInGalician_data() {
    QTest::addColumn<QString>("movie");
    QTest::newRow("cut short") << "truncated";
    QTest::newRow("compressed, cut short") << "truncated_packed";
    QTest::newRow("noise behind its header") << "junk";
    QTest::newRow("does not unpack") << "broken";
}

void TestQuizPlayer::badMovieSaidInGalician() {
    QFETCH(QString, movie);
    useMovie(movie);
    m_host->restart();
    QCOMPARE(m_host->state(), QuizHost::State::Failed);
    QCOMPARE(
        m_host->message(),
        QStringLiteral("O cuestionario «%1» está danado ou incompleto: non se pode reproducir.")
            .arg(m_host->moviePath()));
    QVERIFY(near(pixel(m_host.get(), QPoint(5, 5)), MessagePaper));
    QVERIFY(near(pixel(m_host.get(), Centre), MessagePaper));
}

// The movie is read once, and those bytes are what the emulator gets: whatever is renamed
// over the file after the host read it (a damaged movie, a pipe nobody writes to, a link to
// an endless device) is never opened, and the movie that was checked plays.
void TestQuizPlayer::swappedAfterItsCheck_data() {
    QTest::addColumn<QString>("standIn");  // "" for the damaged movie
    QTest::newRow("damaged movie") << "";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to /dev/zero") << "device";
}

void TestQuizPlayer::swappedAfterItsCheck() {
    QFETCH(QString, standIn);
    const QString other = m_program.filePath(QStringLiteral("other"));
    QFile::remove(other);
    StandIn made(standIn, other);
    if (standIn.isEmpty()) QVERIFY(QFile::copy(fixture(QStringLiteral("truncated_packed")), other));
    const QString link = m_program.filePath(QStringLiteral("link"));
    QFile::remove(link);
    QVERIFY(QFile::link(other, link));

    useMovie(QStringLiteral("background"));
    m_host->restart();
    QCOMPARE(m_host->state(), QuizHost::State::Loading);
    QCOMPARE(::rename(QFile::encodeName(link).constData(),
                      QFile::encodeName(m_host->moviePath()).constData()),
             0);
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), Background), LoadMs);
    QVERIFY(!made.pipeOpened());
    QVERIFY(m_host->message().isEmpty());
}

// Until the movie's first frame the area says it is loading, to a screen reader too; a
// movie stuck in a script of its own never shows one, and after ten seconds the area says
// so. A good movie plays afterwards.
void TestQuizPlayer::stuckMovieSaidInGalician() {
    useMovie(QStringLiteral("stuck"));
    QElapsedTimer waited;
    waited.start();
    m_host->restart();
    auto* loading = m_host->findChild<QLabel*>(QStringLiteral("quizLoading"));
    QVERIFY(loading && loading->isVisible());
    QVERIFY2(loading->text().startsWith(u"A cargar o cuestionario…"), qPrintable(loading->text()));
    QCOMPARE(QAccessible::queryAccessibleInterface(loading)->text(QAccessible::Name),
             loading->text());
    QCOMPARE(loading->geometry(), m_host->rect());
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Failed, LoadMs);
    QVERIFY2(waited.elapsed() >= 9000, qPrintable(QString::number(waited.elapsed())));
    QCOMPARE(m_host->message(),
             QStringLiteral("O cuestionario «%1» non se mostrou: a película non debuxou nada en "
                            "10 segundos.")
                 .arg(m_host->moviePath()));
    QVERIFY(!loading->isVisible());
    QVERIFY(near(pixel(m_host.get(), Centre), MessagePaper));

    useMovie(QStringLiteral("background"));
    m_host->restart();
    QTRY_VERIFY2_WITH_TIMEOUT(m_host->state() == QuizHost::State::Playing,
                              qPrintable(m_host->message()), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), Background), LoadMs);
    QVERIFY(!loading->isVisible());
}

// A 79-byte movie that doubles a string for ever is stopped once its page's process passes
// its bound, with a message; the next movie plays in a fresh one.
void TestQuizPlayer::greedyMovieStopped() {
    useMovie(QStringLiteral("greedy"));
    m_host->restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Failed, LoadMs);
    QCOMPARE(m_host->message(),
             QStringLiteral("O cuestionario «%1» precisou máis de 512 MB de memoria e detívose "
                            "para non esgotar a do ordenador.")
                 .arg(m_host->moviePath()));

    useMovie(QStringLiteral("background"));
    m_host->restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(m_host.get(), Centre), Background), LoadMs);
}

// The evaluation section shows the quiz from its start on every visit; another section
// hides it.
void TestQuizPlayer::throughTheWindow() {
    m_host.reset();
    QTemporaryDir unitDir;
    place(QStringLiteral("frames"), unitDir.path());
    RecordingPlatform platform;
    platform.appDir = unitDir.path();
    MainWindow window(unit::lumbral(), platform);
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QuizHost* quiz = window.quizHost();
    auto* evaluation = window.findChild<QAbstractButton*>(QStringLiteral("Avaliacion"));
    auto* introduction = window.findChild<QAbstractButton*>(QStringLiteral("Introduccion"));

    evaluation->click();
    QVERIFY(quiz->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(quiz, Centre), FirstFrame), FirstLoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(quiz, Centre), SecondFrame), LoadMs);

    introduction->click();
    QVERIFY(quiz->isHidden());

    evaluation->click();
    QVERIFY(quiz->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(quiz, Centre), FirstFrame), LoadMs);
    QTRY_VERIFY_WITH_TIMEOUT(near(pixel(quiz, Centre), SecondFrame), LoadMs);
}

QTEST_MAIN(TestQuizPlayer)
#include "test_quiz_player.moc"
