// The demo unit's quiz in the real emulator, taken as a pupil takes it: by keyboard to a
// pass, by mouse, and left alone to a fail. The movie is followed by its solid colours at
// the fixed places listed in demo/quiz/README.md, never by its text.
//
// With QUELMORIN_QUIZ_SHOTS set to a folder, the screens met on the way are saved there.

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/control_table.h"
#include "platform/platform.h"
#include "quiz/quiz_host.h"
#include "quiz/quiz_view.h"
#include "quiz/results.h"
#include "shown_image.h"

namespace {

constexpr int FirstLoadMs = 90000;  // the engine's cold start on a busy machine
constexpr int StepMs = 15000;       // from one screen to the next, on a busy machine

const QColor StartBand(0x1E3C96);
const QColor AskingBand(0x0A6E82);
const QColor Right(0x28A03C);
const QColor Wrong(0xC82828);
const QColor ResultBand(0x5A3282);
const QColor Pending(0xDCDCC8);
const QColor Focus(0xFF8C00);
const QColor Time(0xF09614);
const QColor Paper(0xFFFFC0);
const QColor Face(0xFFFFFF);

constexpr int Questions = 25;
constexpr int StageWidth = 521;

// Places in the movie's own pixels.
const QPoint Band(6, 6);
const QPoint Verdict(10, 190);
const QPoint TimeMiddle(260, 69);
const QPoint Blank(8, 320);
const QPoint StartButton(260, 404);
const QPoint Action(260, 405);
const QPoint ActionRing(136, 405);  // the start button's focus ring, left of it
QPoint cell(int question) {
    return {25 + 19 * question + 7, 467};
}
QPoint answer(int i) {
    return {400, 214 + 76 * i + 33};
}
QPoint face(int i) {
    return {220, 214 + 76 * i + 6};
}
QPoint focusRing(int i) {
    return {16, 214 + 76 * i + 33};
}

bool near(const QColor& a, const QColor& b) {
    return qAbs(a.red() - b.red()) <= 12 && qAbs(a.green() - b.green()) <= 12 &&
           qAbs(a.blue() - b.blue()) <= 12;
}

// The right answer of every question, from the movie's own table.
QList<int> rightAnswers() {
    QFile source(QStringLiteral(QUIZ_SOURCE));
    if (!source.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression right(QStringLiteral("\\bright: (\\d)\\}"));
    QList<int> answers;
    for (const auto& m : right.globalMatch(QString::fromUtf8(source.readAll())))
        answers << m.captured(1).toInt();
    return answers;
}

// The quiz as shown by a widget: where the stage lies in it, found from the start screen's
// band, and what colour a place of the stage has now.
class Screen {
public:
    explicit Screen(QWidget* widget) : m_widget(widget) {}

    bool findStage() {
        const QImage image = shownImage(m_widget);
        for (int y = 0; y < image.height() / 2; ++y)
            for (int x = 0; x < image.width() / 2; ++x) {
                if (!near(image.pixelColor(x, y), StartBand)) continue;
                int right = x;
                while (right + 1 < image.width() && near(image.pixelColor(right + 1, y), StartBand))
                    ++right;
                m_origin = QPoint(x, y);
                m_scale = double(right - x + 1) / StageWidth;
                return m_scale > 0.5;
            }
        return false;
    }

    QPoint toWidget(QPoint stage) const {
        return m_origin + QPoint(qRound(stage.x() * m_scale), qRound(stage.y() * m_scale));
    }

    QColor at(QPoint stage) const { return shownImage(m_widget).pixelColor(toWidget(stage)); }
    bool is(QPoint stage, const QColor& colour) const { return near(at(stage), colour); }

    // Into the movie's own window.
    void click(QPoint stage) const {
        const auto [window, holder] = movieWindow(m_widget);
        QVERIFY(window);
        QTest::mouseClick(
            window, Qt::LeftButton, {},
            holder == m_widget ? toWidget(stage) : holder->mapFrom(m_widget, toWidget(stage)));
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QQuickWindow* window = movieWindow(m_widget).first;
        QVERIFY(window);
        QTest::keyClick(window, key, modifiers);
    }

    void save(const QString& name) const {
        const QString dir = qEnvironmentVariable("QUELMORIN_QUIZ_SHOTS");
        if (!dir.isEmpty()) shownImage(m_widget).save(QDir(dir).filePath(name + u".png"_qs));
    }

    // The emulator takes keys once the movie has been clicked.
    void takeFocus() const { click(Blank); }

private:
    QWidget* m_widget;
    QPoint m_origin;
    double m_scale = 1;
};

}  // namespace

class TestDemoQuiz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyboardToPass();
    void byMouseAndTimeOut();
    void unansweredFails();

private:
    void startAgain();
    QList<int> m_right;
    QTemporaryDir m_results;
    std::unique_ptr<QuizHost> m_host;
    std::unique_ptr<Screen> m_screen;
};

void TestDemoQuiz::initTestCase() {
    m_right = rightAnswers();
    QCOMPARE(m_right.size(), Questions);

    // The movie the build put beside the program, with the window's own settings.
    m_host =
        std::make_unique<QuizHost>(quizDesignSettings(unit::lumbral()),
                                   QStringLiteral(QUIZ_PROGRAM_DIR), platformValues().moduleSuffix);
    unit::QuizRules rules;
    rules.resultsFolder = m_results.path();
    m_host->setQuizRules(rules, u"Lumbral"_qs);
    m_host->resize(521, 497);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    m_host->restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, FirstLoadMs);
    m_screen = std::make_unique<Screen>(m_host.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->findStage(), StepMs);
    // The start screen's one button shows the focus that Enter and Space press.
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->is(ActionRing, Focus), StepMs);
    m_screen->save(u"start"_qs);
}

void TestDemoQuiz::startAgain() {
    m_host->restart();
    QCOMPARE(m_host->state(), QuizHost::State::Loading);
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, StepMs);
    QTRY_VERIFY_WITH_TIMEOUT(m_screen->is(Band, StartBand), StepMs);
    // Nothing to lose by leaving until the pupil has touched the movie.
    QVERIFY(!m_host->inAttempt());
    m_screen->takeFocus();
    QTRY_VERIFY(m_host->inAttempt());
}

// Every way the keyboard answers, a question each in turn, all right: a pass with the
// whole row green; Enter then begins a new round.
void TestDemoQuiz::keyboardToPass() {
    startAgain();
    const Screen& s = *m_screen;
    s.key(Qt::Key_Return);
    for (int q = 0; q < Questions; ++q) {
        QTRY_VERIFY2_WITH_TIMEOUT(s.is(Band, AskingBand) && s.is(cell(q), AskingBand),
                                  qPrintable(u"question %1"_qs.arg(q + 1)), StepMs);
        if (q == 0) QVERIFY(!s.is(ActionRing, Focus));
        const int right = m_right[q];
        switch (q % 5) {
            case 0:
                s.key(Qt::Key(Qt::Key_1 + right));
                break;
            case 1:
                s.key(Qt::Key(Qt::Key_A + right));
                break;
            case 2:
                s.key(Qt::Key(Qt::Key_1 + right), Qt::KeypadModifier);
                break;
            case 3:  // Tab from the first answer down
                for (int i = 0; i <= right; ++i) s.key(Qt::Key_Tab);
                QTRY_VERIFY_WITH_TIMEOUT(s.is(focusRing(right), Focus), StepMs);
                for (int i = 0; i < 3; ++i) QCOMPARE(s.is(focusRing(i), Focus), i == right);
                if (q == 3) s.save(u"question-focus"_qs);
                s.key(Qt::Key_Return);
                break;
            case 4:  // Shift+Tab from the last answer up
                for (int i = 2; i >= right; --i) s.key(Qt::Key_Backtab, Qt::ShiftModifier);
                QTRY_VERIFY_WITH_TIMEOUT(s.is(focusRing(right), Focus), StepMs);
                s.key(Qt::Key_Space);
                break;
        }
        QTRY_VERIFY2_WITH_TIMEOUT(s.is(Band, Right) && s.is(cell(q), Right),
                                  qPrintable(u"answer %1"_qs.arg(q + 1)), StepMs);
        QVERIFY(s.is(face(right), Right));
        if (q == 0) s.save(u"right"_qs);
    }
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, ResultBand), StepMs);
    QVERIFY(s.is(Verdict, Right));
    for (int q = 0; q < Questions; ++q) QVERIFY(s.is(cell(q), Right));
    QVERIFY(s.is(ActionRing, Focus));
    s.save(u"pass"_qs);
    // The movie's score, sent at its end, is kept as a finished attempt.
    const auto kept = [this] {
        QFile file(m_results.filePath(results::FileName));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(kept().contains(u";Lumbral;25;25;si;rematada;"_qs),
                              qPrintable(kept()), StepMs);

    s.key(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, AskingBand), StepMs);
    QVERIFY(s.is(cell(0), AskingBand));
    QVERIFY(s.is(cell(1), Pending));
}

// The start button and the answers by mouse; a wrong answer and a question left to run out
// both show the right one.
void TestDemoQuiz::byMouseAndTimeOut() {
    startAgain();
    const Screen& s = *m_screen;
    s.click(Action);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, AskingBand) && s.is(cell(0), AskingBand), StepMs);
    s.click(answer(m_right[0]));
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, Right) && s.is(cell(0), Right), StepMs);

    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, AskingBand) && s.is(cell(1), AskingBand), StepMs);
    const int wrong = (m_right[1] + 1) % 3;
    s.click(answer(wrong));
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, Wrong) && s.is(cell(1), Wrong), StepMs);
    QVERIFY(s.is(face(wrong), Wrong));
    QVERIFY(s.is(face(m_right[1]), Right));
    s.save(u"wrong"_qs);

    // Left alone: the time bar runs down, then the question counts as wrong.
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, AskingBand) && s.is(cell(2), AskingBand), StepMs);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(TimeMiddle, Pending), StepMs);
    QVERIFY(s.is(Band, AskingBand));
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, Wrong) && s.is(cell(2), Wrong), StepMs);
    QVERIFY(s.is(face(m_right[2]), Right));
    for (int i = 0; i < 3; ++i)
        if (i != m_right[2]) QVERIFY(s.is(face(i), Face));
    s.save(u"timeout"_qs);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, AskingBand) && s.is(cell(3), AskingBand), StepMs);
    QVERIFY(s.is(TimeMiddle, Time));
}

// Nobody answers: every question runs out and the round ends in a fail, which the movie
// sends the program. Paused, no question runs out. The emulator's FlashVars shorten the
// five seconds, so the view is driven directly with them, outside the host that gives the
// movie the keyboard: the round starts by its button.
void TestDemoQuiz::unansweredFails() {
    m_host.reset();
    QLibrary module(QCoreApplication::applicationDirPath() + u"/quelmorin-quiz.so"_qs);
    const auto create = reinterpret_cast<CreateQuizView>(module.resolve(CreateQuizViewSymbol));
    QVERIFY2(create, qPrintable(module.errorString()));
    QWidget frame;
    frame.resize(521, 497);
    std::unique_ptr<QuizView> view(
        create(&frame, QCoreApplication::applicationDirPath() + u"/ruffle"_qs));
    view->widget()->resize(frame.size());
    bool playing = false;
    view->playing = [&playing] { playing = true; };
    QStringList commands;
    view->command = [&commands](const QString& command, const QString& args) {
        commands << command + u' ' + args;
    };
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QJsonObject options{
        {u"autoplay"_qs, u"on"_qs},
        {u"splashScreen"_qs, false},
        {u"unmuteOverlay"_qs, u"hidden"_qs},
        {u"scale"_qs, u"showAll"_qs},
        {u"parameters"_qs, QJsonObject{{u"seconds"_qs, u"0.3"_qs}, {u"pause"_qs, u"0.1"_qs}}},
        // The emulator hands fscommand to the page only with script access and networking
        // allowed, which the host does not give a movie.
        {u"allowScriptAccess"_qs, true},
    };
    QFile movie(QStringLiteral(QUIZ_PROGRAM_DIR "/drive_c/Veltarin/f20.swf"));
    QVERIFY(movie.open(QIODevice::ReadOnly));
    view->play(movie.readAll(),
               QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact)),
               QColor(0xFF, 0xFF, 0xC0));
    QTRY_VERIFY_WITH_TIMEOUT(playing, FirstLoadMs);

    Screen s(view->widget());
    QTRY_VERIFY_WITH_TIMEOUT(s.findStage(), StepMs);
    s.click(StartButton);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(cell(2), Wrong), StepMs);
    view->setPaused(true);
    const auto wrongCells = [&s] {
        int n = 0;
        for (int q = 0; q < Questions; ++q) n += s.is(cell(q), Wrong);
        return n;
    };
    QTest::qWait(500);  // the pause reaches the page
    // Held as it was: the player's own play button is not laid over the question.
    const QColor underButton = s.at(QPoint(170, 296));
    QVERIFY2(underButton.red() < 200 || underButton.green() > 170 || underButton.blue() > 170,
             qPrintable(underButton.name()));
    const int held = wrongCells();
    QTest::qWait(2000);  // some five questions' time
    QCOMPARE(wrongCells(), held);
    QVERIFY(held < Questions);
    view->setPaused(false);
    QTRY_VERIFY_WITH_TIMEOUT(s.is(Band, ResultBand), 4 * StepMs);
    QTRY_COMPARE_WITH_TIMEOUT(commands, QStringList{u"quelmorin_resultado 0/25/20"_qs}, StepMs);
    QVERIFY(s.is(Verdict, Wrong));
    for (int q = 0; q < Questions; ++q) QVERIFY(s.is(cell(q), Wrong));
    s.save(u"fail"_qs);
}

QTEST_MAIN(TestDemoQuiz)
#include "test_demo_quiz.moc"
