// The quiz file's screen in the real window over the recording platform: what asks before
// leaving an attempt and what it keeps, the clock under boxes and a minimised window, the
// results kept for the teacher, and a unit whose quiz is a file never loading the web engine.

#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "quiz/native_quiz.h"
#include "quiz/quiz_host.h"
#include "test_quiz_engine.h"
#include "test_x11_display.h"
#include "window_fixture.h"

Q_DECLARE_METATYPE(results::Attempt)

class TestNativeQuizWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void leaving_data();
    void leaving();
    void clockStopsUnderBoxes_data();
    void clockStopsUnderBoxes();
    void clockStopsWhileMinimised();
    void resultsKept();
    void resultsNotKept();
    void quizFileProblems_data();
    void quizFileProblems();
    void neverLoadsTheWebEngine();
};

namespace {

const QString LeaveQuestion = QStringLiteral("Deixar o cuestionario? Perderase esta proba.");

// Valid as a quiz file, one question a block.
const QByteArray ThreeQuestions =
    "Onde naceu Bremondo? {=Lugo ~Vigo ~Ourense}\n\n"
    "Cantos libros publicou? {~Dous =Sete ~Once}\n\n"
    "Que editaba? {~Xornais ~Revistas =Mapas}\n";

unit::Unit giftUnit(const QString& resultsFolder, int seconds = 30) {
    unit::Unit u = unit::lumbral();
    u.quizMovie = QStringLiteral("cuestionario.gift");
    u.quizRules.secondsPerQuestion = seconds;
    u.quizRules.toPass = 2;
    u.quizRules.askName = true;
    u.quizRules.resultsFolder = resultsFolder;
    return u;
}

// The real window on a unit whose evaluation is a quiz file of its folder.
struct GiftWindow {
    UnitFolder folder;
    QTemporaryDir resultsDir;
    RecordingPlatform platform;
    unit::Unit unit;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<QSignalSpy> ended;

    explicit GiftWindow(const QByteArray& quizFile = ThreeQuestions, int seconds = 30,
                        const QString& resultsFolder = QStringLiteral("results")) {
        QFile file(folder.dir.filePath("cuestionario.gift"));
        if (!quizFile.isNull()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(quizFile);
            file.close();
        }
        unit = giftUnit(resultsFolder == u"results" ? resultsDir.path() : resultsFolder, seconds);
        platform.appDir = folder.dir.path();
        window = std::make_unique<MainWindow>(unit, platform);
        window->Form_Load();
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }
    QuizHost* host() const { return window->quizHost(); }
    QWidget* control(const char* name) const {
        return window->findChild<QWidget*>(QString::fromUtf8(name), Qt::FindDirectChildrenOnly);
    }
    NativeQuiz* quiz() const { return host()->nativeQuiz(); }
    QString resultsFile() const { return resultsDir.filePath(results::FileName); }

    void visit() {
        window->handler(u"Avaliacion_Click"_qs)();
        QVERIFY(host()->isVisible());
        QVERIFY2(quiz(), qPrintable(host()->message()));
        if (!ended) ended = std::make_unique<QSignalSpy>(quiz(), &NativeQuiz::attemptEnded);
    }
    // Visits the quiz, types the pupil's name and answers the first question right.
    void intoSecondQuestion() {
        visit();
        QVERIFY(quiz()->findChild<QLineEdit*>(u"quizName"_qs)->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), u"Ux"_qs);
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Iacute, u"í"_qs,
                            Qt::NoModifier);
        QTest::keyClicks(QApplication::focusWidget(), u"a Proba"_qs);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(quiz()->findChild<QWidget*>(u"quizStart"_qs)->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(quiz()->screen(), NativeQuiz::Screen::Question);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
        QCOMPARE(quiz()->screen(), NativeQuiz::Screen::Feedback);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(quiz()->screen(), NativeQuiz::Screen::Question);
        QCOMPARE(quiz()->questionIndex(), 1);
        QVERIFY(host()->inAttempt());
    }
    void finishAttempt() {
        for (int i = quiz()->questionIndex(); i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_B);
            QCOMPARE(quiz()->screen(), NativeQuiz::Screen::Feedback);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTRY_VERIFY(quiz()->screen() != NativeQuiz::Screen::Feedback);
        }
        QCOMPARE(quiz()->screen(), NativeQuiz::Screen::Final);
    }
    // The rows of the results file that name the pupil.
    int rowsOfPupil() const {
        QFile file(resultsFile());
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return int(QString::fromUtf8(file.readAll()).count(u"Uxía Proba"_qs));
    }
    results::Attempt lastAttempt() const { return ended->last().first().value<results::Attempt>(); }
};

}  // namespace

void TestNativeQuizWindow::initTestCase() {
    qRegisterMetaType<results::Attempt>();
}

// Each way out of an attempt asks first. "Non" leaves the quiz as it was, its clock running
// on from where it stopped; "Si" keeps the attempt as left unfinished and goes.
void TestNativeQuizWindow::leaving_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("after");  // with "Si": "photo", "text", "quiz", "music" or "end"

    const QList<std::pair<const char*, const char*>> ways = {
        {"Escape", "photo"},    {"bare window", "photo"}, {"Introduccion", "text"},
        {"Contidos", "photo"},  {"Avaliacion", "quiz"},   {"Musica", "music"},
        {"Ctrl+M", "music"},    {"Rematar", "end"},       {"Ctrl+Q", "end"},
        {"frame close", "end"},
    };
    for (const auto& [way, after] : ways) {
        QTest::addRow("%s, Non", way) << QString::fromUtf8(way) << false << QString();
        QTest::addRow("%s, Si", way) << QString::fromUtf8(way) << true << QString::fromUtf8(after);
    }
}

void TestNativeQuizWindow::leaving() {
    QFETCH(QString, way);
    QFETCH(bool, yes);
    QFETCH(QString, after);

    GiftWindow w;
    w.intoSecondQuestion();
    QVERIFY(w.ended->isEmpty());
    const QString question = w.quiz()->findChild<QLabel*>(u"quizQuestion"_qs)->text();
    QWidget* focused = QApplication::focusWidget();
    w.platform.clearRecord();
    w.platform.yesNoAnswer = yes;
    int leftWhileAsked = -1;
    w.platform.whileBoxShown = [&] { leftWhileAsked = w.quiz()->msLeft(); };

    MainWindow& window = *w.window;
    if (way == u"Escape")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else if (way == u"bare window")
        window.handler(u"Form_Click"_qs)();
    else if (way == u"Ctrl+M")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::ControlModifier);
    else if (way == u"Ctrl+Q")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier);
    else if (way == u"frame close")
        window.close();
    else
        window.handler(way + u"_Click"_qs)();

    // An image button's key presses it a moment later, as a click shows.
    QTRY_COMPARE(w.platform.questions.size(), 1);
    QCOMPARE(w.platform.questions.first().text, LeaveQuestion);
    QVERIFY(leftWhileAsked > 0);
    if (!yes) {
        QVERIFY(window.isVisible());
        QVERIFY(w.host()->isVisible());
        QCOMPARE(w.quiz()->screen(), NativeQuiz::Screen::Question);
        QCOMPARE(w.quiz()->questionIndex(), 1);
        QCOMPARE(w.quiz()->findChild<QLabel*>(u"quizQuestion"_qs)->text(), question);
        QCOMPARE(QApplication::focusWidget(), focused);
        QVERIFY(!w.quiz()->isPaused());
        // Neither reset nor stopped: on from where it was when asked.
        const int left = w.quiz()->msLeft();
        QVERIFY2(left <= leftWhileAsked && left > 20000, qPrintable(QString::number(left)));
        QTRY_VERIFY(w.quiz()->msLeft() < left);
        QVERIFY(w.ended->isEmpty());
        QVERIFY(!w.platform.ended);
        QVERIFY(!w.platform.calls.contains(u"start"_qs));  // no song restarted
        QCOMPARE(w.rowsOfPupil(), 0);
        return;
    }
    QCOMPARE(w.ended->size(), 1);
    const results::Attempt a = w.lastAttempt();
    QVERIFY(!a.finished);
    QCOMPARE(a.score, 1);
    QCOMPARE(a.answers, QStringList({u"Lugo"_qs, QString()}));
    QCOMPARE(w.rowsOfPupil(), 1);
    QVERIFY(!w.host()->inAttempt());
    if (after == u"end") {
        QVERIFY(w.platform.ended);
    } else if (after == u"quiz") {
        QVERIFY(w.host()->isVisible());
        QCOMPARE(w.quiz()->screen(), NativeQuiz::Screen::Start);
    } else {
        QVERIFY(w.host()->isHidden());
        QVERIFY(!w.platform.ended);
        if (after == u"music") QVERIFY(w.platform.calls.contains(u"start"_qs));
        if (after == u"text") QVERIFY(w.control("Contido")->isVisible());
        if (after == u"photo") QVERIFY(w.control("Imaxe")->isVisible());
    }
}

// No time runs out behind a box: the question keeps its time to the millisecond while the
// box is up, and runs on once it is gone.
void TestNativeQuizWindow::clockStopsUnderBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("F1, Help") << "F1";
    QTest::newRow("Shift+F1, About") << "Shift+F1";
    QTest::newRow("Help by its button") << "Axuda";
    QTest::newRow("the leave question, Non") << "Escape";
}

void TestNativeQuizWindow::clockStopsUnderBoxes() {
    QFETCH(QString, box);
    GiftWindow w;
    w.intoSecondQuestion();
    int before = -1, afterWait = -1;
    bool paused = false;
    w.platform.whileBoxShown = [&] {
        paused = w.quiz()->isPaused();
        before = w.quiz()->msLeft();
        QTest::qWait(1200);
        afterWait = w.quiz()->msLeft();
    };
    QWidget* focus = QApplication::focusWidget();
    if (box == u"F1")
        QTest::keyClick(focus, Qt::Key_F1);
    else if (box == u"Shift+F1")
        QTest::keyClick(focus, Qt::Key_F1, Qt::ShiftModifier);
    else if (box == u"Escape")
        QTest::keyClick(focus, Qt::Key_Escape);
    else
        w.window->handler(box + u"_Click"_qs)();
    QTRY_COMPARE(w.platform.calls.count(u"message"_qs) + w.platform.calls.count(u"ask"_qs), 1);
    QVERIFY(paused);
    QVERIFY(before > 0);
    QCOMPARE(afterWait, before);
    QVERIFY(!w.quiz()->isPaused());
    QCOMPARE(w.quiz()->screen(), NativeQuiz::Screen::Question);
    QTRY_VERIFY(w.quiz()->msLeft() < before);
}

void TestNativeQuizWindow::clockStopsWhileMinimised() {
    GiftWindow w;
    w.intoSecondQuestion();
    w.window->showMinimized();
    QTRY_VERIFY(w.quiz()->isPaused());
    const int held = w.quiz()->msLeft();
    QTest::qWait(1200);
    QCOMPARE(w.quiz()->msLeft(), held);
    QVERIFY(w.ended->isEmpty());  // minimised is not left
    w.window->showNormal();
    QTRY_VERIFY(!w.quiz()->isPaused());
    QTRY_VERIFY(w.quiz()->msLeft() < held);
    QCOMPARE(w.quiz()->questionIndex(), 1);
}

// A finished attempt is one row; an opened quiz never started is none.
void TestNativeQuizWindow::resultsKept() {
    GiftWindow w;
    w.visit();
    w.window->handler(u"Introduccion_Click"_qs)();
    QVERIFY(w.platform.questions.isEmpty());  // nothing to lose: no question asked
    QVERIFY(!QFile::exists(w.resultsFile()));

    w.intoSecondQuestion();
    w.finishAttempt();
    QCOMPARE(w.ended->size(), 1);
    QVERIFY(w.lastAttempt().finished);
    QVERIFY(w.lastAttempt().passed);
    QCOMPARE(w.lastAttempt().pupil, u"Uxía Proba"_qs);
    QCOMPARE(w.rowsOfPupil(), 1);
    QVERIFY(w.quiz()->findChild<QLabel*>(u"quizKeptNote"_qs)->isHidden());
    // Leaving the final screen asks nothing and adds nothing.
    w.window->handler(u"Introduccion_Click"_qs)();
    QVERIFY(w.platform.questions.isEmpty());
    QCOMPARE(w.rowsOfPupil(), 1);
}

// A folder that cannot take the row: the pupil is told, and the score still shows.
void TestNativeQuizWindow::resultsNotKept() {
    QTemporaryDir dir;
    const QString notAFolder = dir.filePath("resultados-é-un-ficheiro");
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    GiftWindow w(ThreeQuestions, 30, notAFolder);
    w.intoSecondQuestion();
    w.finishAttempt();
    auto* note = w.quiz()->findChild<QLabel*>(u"quizKeptNote"_qs);
    QVERIFY(note->isVisible());
    QVERIFY2(note->text().startsWith(u"O resultado non se gardou: "), qPrintable(note->text()));
    QCOMPARE(w.quiz()->findChild<QLabel*>(u"quizScore"_qs)->text(), u"2 de 3"_qs);
    QVERIFY(file.size() == 0);
}

// What the quiz area says of a quiz file that cannot be taken whole, in Galician; what can
// be asked is still asked.
void TestNativeQuizWindow::quizFileProblems_data() {
    QTest::addColumn<QByteArray>("file");  // null: no file
    QTest::addColumn<QString>("message");  // in the quiz area; empty when the quiz plays
    QTest::addColumn<int>("questions");

    QTest::newRow("missing") << QByteArray() << "Non se atopa o cuestionario: falta o ficheiro"
                             << 0;
    QTest::newRow("empty") << QByteArray("") << "non ten ningunha pregunta que se poida facer" << 0;
    QTest::newRow("over 4 MB") << QByteArray(5 << 20, 'x') << "é demasiado grande: pasa de 4 MB"
                               << 0;
    QTest::newRow("one broken of three")
        << QByteArray(
               "Onde naceu? {=Lugo ~Vigo}\n\nSen respostas\n\nQue editaba? {~Xornais =Mapas}\n")
        << "" << 2;
}

void TestNativeQuizWindow::quizFileProblems() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(int, questions);
    GiftWindow w(file);
    w.window->handler(u"Avaliacion_Click"_qs)();
    if (!message.isEmpty()) {
        QCOMPARE(w.host()->state(), QuizHost::State::Failed);
        QVERIFY2(w.host()->message().contains(message), qPrintable(w.host()->message()));
        QVERIFY(!w.host()->inAttempt());
        return;
    }
    QVERIFY(w.quiz()->isVisible());
    auto* notes = w.quiz()->findChild<QLabel*>(u"quizNotes"_qs);
    QVERIFY(notes->isVisible());
    QVERIFY2(notes->text().contains(u"Liña 3: "), qPrintable(notes->text()));
    QVERIFY(w.quiz()
                ->findChild<QLabel*>(u"quizRules"_qs)
                ->text()
                .contains(u"%1 preguntas"_qs.arg(questions)));
}

// A unit whose quiz is a file loads neither the view module nor the engine, visited,
// taken, warmed up or not, and starts no engine process. The module lies beside this test,
// as beside the program, so loading it would be noticed.
void TestNativeQuizWindow::neverLoadsTheWebEngine() {
    QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + u"/quelmorin-quiz.so"_qs));
    GiftWindow w;
    w.window->prepareQuiz();
    w.intoSecondQuestion();
    w.finishAttempt();
    w.window->handler(u"Introduccion_Click"_qs)();
    w.window->prepareQuiz();
    w.visit();
    QTest::qWait(200);
    QFile maps(u"/proc/self/maps"_qs);
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.contains("quelmorin-quiz"));
    QVERIFY(!webEngineLoaded());
    for (const qint64 pid : descendantProcesses(getpid())) {
        QFile comm(u"/proc/%1/comm"_qs.arg(pid));
        QVERIFY(!comm.open(QIODevice::ReadOnly) || !comm.readAll().contains("WebEngine"));
    }
}

QTEST_MAIN(TestNativeQuizWindow)
#include "test_native_quiz_window.moc"
