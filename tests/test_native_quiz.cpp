// The quiz screen for quiz files on its own: taken by keys and mouse, its countdown, its
// pause, the final screen, and the attempt it reports (finished, left, or none at all).

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include "quiz/native_quiz.h"

// Declaring the metatype lets results::Attempt travel in a QVariant, so the spy can hold the
// attemptEnded argument and lastAttempt can take it back out with value<>().
Q_DECLARE_METATYPE(results::Attempt)

class TestNativeQuiz : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void answerWays_data();
    void answerWays();
    void wholeAttempt();
    void timeRunsOut();
    void pauseHoldsTheClock();
    void moreTimeDoubles_data();
    void moreTimeDoubles();
    void leftInTheMiddle();
    void untouchedRecordsNothing();
    void drawAndShuffle();
    void passMark_data();
    void passMark();
    void keptNoteShown();
};

namespace {

// Answers keep the order given. Only the one at index right is marked right, and it gets no
// feedback. Every other answer carries the same feedback text, which is empty by default. For
// example, right 1 with four answers makes the second right and gives the other three the
// feedback.
gift::Question question(const QString& text, const QStringList& answers, int right,
                        const QString& feedback = {}) {
    gift::Question q;
    q.text = text;
    for (int i = 0; i < answers.size(); ++i)
        q.answers << gift::Answer{answers[i], i == right ? QString() : feedback, i == right};
    return q;
}

// Three questions, the right answer at a different place in each.
QList<gift::Question> three() {
    // With the right answers at 0, 1 and 2, keys A, B, C in turn answer all three rightly, as
    // wholeAttempt and passMark press them. Only the second question has four answers and
    // wrong-answer feedback.
    return {
        question(u"Onde naceu Bremondo?"_qs, {u"Lugo"_qs, u"Vigo"_qs, u"Ourense"_qs}, 0),
        question(u"Cantos libros publicou?"_qs, {u"Dous"_qs, u"Sete"_qs, u"Once"_qs, u"Vinte"_qs},
                 1, u"Conta os da colección."_qs),
        question(u"Que editaba?"_qs, {u"Xornais"_qs, u"Revistas"_qs, u"Mapas"_qs}, 2)};
}

// Zero seconds means no limit, and wholeAttempt then expects no countdown bar. passMark passes
// toPass -1 for half the questions rounded up.
unit::QuizRules rules(int seconds = 0, int toPass = 2) {
    unit::QuizRules r;
    r.secondsPerQuestion = seconds;
    r.toPass = toPass;
    return r;
}

// The spy is declared after quiz because it is built from &quiz, and members are built in
// declaration order. It counts every attemptEnded from construction on.
struct Screen {
    NativeQuiz quiz;
    QSignalSpy ended{&quiz, &NativeQuiz::attemptEnded};

    explicit Screen(const unit::QuizRules& r = rules(),
                    const QList<gift::Question>& questions = three()) {
        quiz.resize(521, 497);
        quiz.setQuiz(u"Lumbral"_qs, questions, r);
        quiz.show();
        quiz.activateWindow();
        // Keys in the tests go to QApplication::focusWidget(), which points into the quiz only
        // once its window is active. QVERIFY failing here returns from the constructor early and
        // records the failure.
        QVERIFY(QTest::qWaitForWindowActive(&quiz));
    }
    template <class T>
    T* part(const char* name) const {
        // findChild gives null for an unknown name or a wrong type. Callers such as text()
        // dereference it, so a misspelt name crashes instead of failing.
        return quiz.findChild<T*>(QString::fromLatin1(name));
    }
    QuizButton* button(const char* name) const { return part<QuizButton>(name); }
    // The index is zero-based and the object names one-based, so answer(0) looks up quizAnswer1.
    QuizButton* answer(int i) const { return button(qPrintable(u"quizAnswer%1"_qs.arg(i + 1))); }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    // The Question screen is required at once after the click, with no waiting.
    void start() {
        QTest::mouseClick(button("quizStart"), Qt::LeftButton);
        QCOMPARE(quiz.screen(), NativeQuiz::Screen::Question);
    }
    // Enter on the next button, which clicks it a moment later, as a press shows.
    void goOn() {
        // The check is immediate, so callers must already be on the feedback screen. QTRY_VERIFY
        // below then polls until the delayed click has moved on.
        QCOMPARE(quiz.screen(), NativeQuiz::Screen::Feedback);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(quiz.screen() != NativeQuiz::Screen::Feedback);
    }
    // goOn checks for Feedback with no wait, so answerWith relies on an answer key bringing the
    // feedback screen at once.
    void answerWith(Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget(), key);
        goOn();
    }
    // This is the first argument of the latest emission. It fails if nothing has been emitted.
    results::Attempt lastAttempt() const { return ended.last().first().value<results::Attempt>(); }
};

}  // namespace

void TestNativeQuiz::initTestCase() {
    // QSignalSpy can record an argument only if its type is registered at run time.
    qRegisterMetaType<results::Attempt>();
}

// Every way the pupil answers picks the same answer, and what was right shows after it.
void TestNativeQuiz::answerWays_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("choice");  // of the first question, whose right answer is 0

    QTest::newRow("key 1") << "1" << 0;
    QTest::newRow("key 3") << "3" << 2;
    QTest::newRow("key a") << "a" << 0;
    QTest::newRow("key B") << "B" << 1;
    QTest::newRow("keypad 2") << "keypad 2" << 1;
    QTest::newRow("mouse on the second") << "mouse 1" << 1;
    QTest::newRow("Tab then Enter") << "tab enter" << 1;
    QTest::newRow("Tab, Shift+Tab, Space") << "tab backtab space" << 0;
}

void TestNativeQuiz::answerWays() {
    QFETCH(QString, way);
    QFETCH(int, choice);
    Screen s;
    s.start();
    QTRY_VERIFY(s.answer(0)->hasFocus());
    QVERIFY2(s.answer(0)->accessibleDescription().contains(u"Onde naceu Bremondo?"),
             qPrintable(s.answer(0)->accessibleDescription()));
    if (way == u"keypad 2") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::KeypadModifier);
    } else if (way.startsWith(u"mouse")) {
        // The digit after the word is the button index, so "mouse 1" clicks the second button,
        // choice 1.
        QTest::mouseClick(s.answer(way.back().digitValue()), Qt::LeftButton);
    } else if (way.size() == 1) {
        // A single character is typed as is. "B" picking choice 1 shows letter keys work in either
        // case.
        QTest::keyClicks(QApplication::focusWidget(), way);
    } else {
        for (const QString& key : way.split(u' ')) {
            // Any word other than tab, backtab or enter means Space. Focus starts on the first
            // answer, so "tab enter" moves to the second and presses it (choice 1). "tab backtab
            // space" comes back to the first (choice 0).
            const Qt::Key k = key == u"tab"       ? Qt::Key_Tab
                              : key == u"backtab" ? Qt::Key_Backtab
                              : key == u"enter"   ? Qt::Key_Return
                                                  : Qt::Key_Space;
            QTest::keyClick(QApplication::focusWidget(), k);
        }
    }
    // The answer may come on a later event, as with a button pressed from the keyboard, so the
    // screen is polled.
    QTRY_COMPARE(s.quiz.screen(), NativeQuiz::Screen::Feedback);
    const QString verdict = s.text("quizVerdict");
    if (choice == 0)
        QCOMPARE(verdict, u"Correcto."_qs);
    else
        QCOMPARE(verdict, u"Incorrecto. A resposta correcta é «Lugo»."_qs);
    // The right answer turns green whatever was chosen. Only a wrong choice is also turned red.
    QCOMPARE(s.answer(0)->face(), QColor(150, 215, 150));
    if (choice != 0) QCOMPARE(s.answer(choice)->face(), QColor(240, 160, 160));
    // Keys after the answer change nothing; the pupil goes on with the next button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Feedback);
    QVERIFY(s.button("quizNext")->hasFocus());
}

void TestNativeQuiz::wholeAttempt() {
    // With no time limit, two of three right are needed to pass.
    Screen s(rules(0, 2));
    s.part<QLineEdit>("quizName")->setText(u"Uxía"_qs);
    s.start();
    QCOMPARE(s.text("quizProgress"), u"Pregunta 1 de 3"_qs);
    QVERIFY(s.part<QWidget>("quizCountdown")->isHidden());  // no limit: no bar
    // The fourth button stays hidden while the question has three answers.
    QVERIFY(!s.answer(3)->isVisible());                     // three answers: three buttons
    s.answerWith(Qt::Key_A);                                // right
    QCOMPARE(s.text("quizProgress"), u"Pregunta 2 de 3"_qs);
    QVERIFY(s.answer(3)->isVisible());
    // Key 4 picks "Vinte", a wrong answer on the one question with feedback.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_4);  // wrong, with feedback
    QTRY_COMPARE(s.quiz.screen(), NativeQuiz::Screen::Feedback);
    QCOMPARE(s.text("quizFeedback"), u"Conta os da colección."_qs);
    // Space on the focused next button goes on as well as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(s.text("quizProgress"), u"Pregunta 3 de 3"_qs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);  // wrong
    // On the last question the next button reads differently. No attempt is reported before the
    // final screen.
    QTRY_COMPARE(s.button("quizNext")->text(), u"Ver o resultado"_qs);
    QCOMPARE(s.ended.size(), 0);
    s.goOn();
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    QCOMPARE(s.text("quizScore"), u"1 de 3"_qs);
    QCOMPARE(s.text("quizPassed"), u"SUSPENSO"_qs);
    auto* missed = s.part<QListWidget>("quizMissed");
    QCOMPARE(missed->count(), 2);
    QCOMPARE(missed->item(0)->text(), u"2. Cantos libros publicou?\nResposta correcta: Sete"_qs);
    QCOMPARE(missed->item(1)->text(), u"3. Que editaba?\nResposta correcta: Mapas"_qs);
    QVERIFY(s.button("quizRestart")->hasFocus());

    QCOMPARE(s.ended.size(), 1);
    const results::Attempt a = s.lastAttempt();
    QVERIFY(a.finished);
    QVERIFY(!a.passed);
    QCOMPARE(a.score, 1);
    QCOMPARE(a.total, 3);
    QCOMPARE(a.pupil, u"Uxía"_qs);
    QCOMPARE(a.unit, u"Lumbral"_qs);
    // Each answer is recorded as the text chosen, in question order.
    QCOMPARE(a.answers, QStringList({u"Lugo"_qs, u"Vinte"_qs, u"Xornais"_qs}));
    QVERIFY(a.started.isValid());

    // Again from the start screen, the name kept; a new attempt passes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(s.quiz.screen(), NativeQuiz::Screen::Start);
    QCOMPARE(s.part<QLineEdit>("quizName")->text(), u"Uxía"_qs);
    s.start();
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C}) s.answerWith(key);
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    QCOMPARE(s.text("quizScore"), u"3 de 3"_qs);
    QCOMPARE(s.text("quizPassed"), u"APROBADO"_qs);
    QVERIFY(s.part<QListWidget>("quizMissed")->isHidden());
    QCOMPARE(s.ended.size(), 2);
    QVERIFY(s.lastAttempt().passed);
}

void TestNativeQuiz::timeRunsOut() {
    // One second per question. The 20 s timeouts below leave room for slow machines.
    Screen s(rules(1));
    s.start();
    QVERIFY(s.part<QWidget>("quizCountdown")->isVisible());
    // Right after the start the clock has begun but cannot exceed the one-second limit.
    QVERIFY(s.quiz.msLeft() > 0 && s.quiz.msLeft() <= 1000);
    QTRY_COMPARE_WITH_TIMEOUT(s.quiz.screen(), NativeQuiz::Screen::Feedback, 20000);
    QCOMPARE(s.text("quizVerdict"), u"Acabou o tempo. A resposta correcta é «Lugo»."_qs);
    // The keys that answer do nothing once the time is out.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    s.goOn();
    QCOMPARE(s.text("quizProgress"), u"Pregunta 2 de 3"_qs);
    s.answerWith(Qt::Key_B);
    QTRY_COMPARE_WITH_TIMEOUT(s.quiz.screen(), NativeQuiz::Screen::Feedback, 20000);
    s.goOn();
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    // A question whose time ran out records an empty string.
    QCOMPARE(s.lastAttempt().answers, QStringList({QString(), u"Sete"_qs, QString()}));
}

// Paused, the question keeps the time it had to the millisecond; resumed, it runs on.
void TestNativeQuiz::pauseHoldsTheClock() {
    // Three seconds per question, so the 1.5 s pause would use half of it if the clock ran.
    Screen s(rules(3));
    s.start();
    s.quiz.setPaused(true);
    const int held = s.quiz.msLeft();
    QVERIFY(held > 0);
    QTest::qWait(1500);
    QCOMPARE(s.quiz.msLeft(), held);
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Question);
    s.quiz.setPaused(false);
    QTRY_VERIFY(s.quiz.msLeft() < held);
    QTRY_COMPARE_WITH_TIMEOUT(s.quiz.screen(), NativeQuiz::Screen::Feedback, 20000);
    // A pause taken between questions holds the next one from its start.
    s.quiz.setPaused(true);
    s.goOn();
    QCOMPARE(s.text("quizProgress"), u"Pregunta 2 de 3"_qs);
    QTest::qWait(300);
    // After 300 ms paused, the second question still has its full 3000 ms.
    QCOMPARE(s.quiz.msLeft(), 3000);
}

void TestNativeQuiz::moreTimeDoubles_data() {
    QTest::addColumn<bool>("teacher");  // the unit gives every pupil more time
    QTest::addColumn<bool>("key");      // the pupil ticks it with Alt+T
    QTest::addColumn<int>("ms");

    QTest::newRow("neither") << false << false << 10000;
    QTest::newRow("the unit") << true << false << 20000;
    QTest::newRow("the pupil's key") << false << true << 20000;
}

void TestNativeQuiz::moreTimeDoubles() {
    QFETCH(bool, teacher);
    QFETCH(bool, key);
    QFETCH(int, ms);
    // Ten seconds per question, doubled to 20000 ms by either the unit or the pupil.
    unit::QuizRules r = rules(10);
    r.moreTime = teacher;
    Screen s(r);
    auto* box = s.part<QCheckBox>("quizMoreTime");
    QVERIFY(box->isVisible());
    QCOMPARE(box->isChecked(), teacher);
    if (key) {
        QTest::keyClick(&s.quiz, Qt::Key_T, Qt::AltModifier);
        QTRY_VERIFY(box->isChecked());
    }
    // The rules text shows whole seconds, ms / 1000, that is 10 or 20.
    QVERIFY2(s.text("quizRules").contains(u"%1 segundos"_qs.arg(ms / 1000)),
             qPrintable(s.text("quizRules")));
    s.start();
    // Pausing right after the start freezes msLeft, which must lie within one second below ms.
    s.quiz.setPaused(true);
    QVERIFY2(s.quiz.msLeft() > ms - 1000 && s.quiz.msLeft() <= ms,
             qPrintable(QString::number(s.quiz.msLeft())));
}

void TestNativeQuiz::leftInTheMiddle() {
    Screen s(rules(30));
    s.start();
    s.answerWith(Qt::Key_A);
    QCOMPARE(s.text("quizProgress"), u"Pregunta 2 de 3"_qs);
    QVERIFY(s.quiz.inAttempt());
    // Leaving mid-way emits the attempt once, marked unfinished, with the score so far.
    s.quiz.leave();
    QCOMPARE(s.ended.size(), 1);
    const results::Attempt a = s.lastAttempt();
    QVERIFY(!a.finished);
    QVERIFY(!a.passed);
    QCOMPARE(a.score, 1);
    QCOMPARE(a.total, 3);
    // The question left on screen is asked and unanswered; the third never came.
    QCOMPARE(a.answers, QStringList({u"Lugo"_qs, QString()}));
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Start);
    QVERIFY(!s.quiz.inAttempt());
    // -1 stands for no question running.
    QCOMPARE(s.quiz.msLeft(), -1);
    // Left again, nothing more.
    s.quiz.leave();
    QCOMPARE(s.ended.size(), 1);
}

void TestNativeQuiz::untouchedRecordsNothing() {
    Screen s;
    QVERIFY(!s.quiz.inAttempt());
    // Leaving before the start, loading the quiz again and hiding it must all emit nothing.
    s.quiz.leave();
    s.quiz.setQuiz(u"Lumbral"_qs, three(), rules());
    s.quiz.hide();
    QCOMPARE(s.ended.size(), 0);
    // After the final screen there is nothing in the middle to lose either.
    s.quiz.show();
    s.start();
    // Key 1 is right only on the first question, giving 1 of 3.
    for (int i = 0; i < 3; ++i) s.answerWith(Qt::Key_1);
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    QVERIFY(!s.quiz.inAttempt());
    s.quiz.leave();
    QCOMPARE(s.ended.size(), 1);
}

void TestNativeQuiz::drawAndShuffle() {
    QList<gift::Question> many;
    // Each right answer is "a<i>" at index 0. The others are b, c and d, so only the right answer
    // starts with 'a'.
    for (int i = 0; i < 12; ++i)
        many << question(u"Pregunta %1"_qs.arg(i), {u"a%1"_qs.arg(i), u"b"_qs, u"c"_qs, u"d"_qs},
                         0);
    unit::QuizRules r = rules();
    r.draw = 5;
    Screen drawn(r, many);
    QVERIFY(drawn.text("quizRules").contains(u"5 preguntas."));
    drawn.start();
    QCOMPARE(drawn.quiz.asked().size(), 5);
    // Drawn, not shuffled: in the file's order, answers as written.
    for (int i = 1; i < 5; ++i)
        QVERIFY(drawn.quiz.asked()[i - 1].text.mid(9).toInt() <
                drawn.quiz.asked()[i].text.mid(9).toInt());
    QCOMPARE(drawn.answer(0)->text(), drawn.quiz.asked()[0].answers[0].text);

    r.draw = 0;
    r.shuffle = true;
    Screen shuffled(r, many);
    QSet<QString> orders;
    for (int round = 0; round < 5; ++round) {
        // Each round goes back to the start screen, and leave below ends the round's attempt
        // before the next draw.
        shuffled.quiz.showStart();
        shuffled.start();
        QStringList order;
        for (const gift::Question& q : shuffled.quiz.asked()) {
            QCOMPARE(q.answers.size(), 4);
            int right = 0;
            // This counts answers that are both marked right and start with 'a'. Exactly one means
            // the flag moved with its text.
            for (const gift::Answer& a : q.answers) right += a.right && a.text.startsWith(u'a');
            QCOMPARE(right, 1);  // the right answer moved with its text
            // The key holds the question and its first answer, so a change in either order makes a
            // different entry.
            order << q.text + q.answers[0].text;
        }
        QCOMPARE(order.size(), 12);
        orders << order.join(u'|');
        shuffled.quiz.leave();
    }
    // At least two of the five rounds must differ in order.
    QVERIFY(orders.size() > 1);
}

void TestNativeQuiz::passMark_data() {
    QTest::addColumn<int>("toPass");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("passed");

    // Half of 3 rounded up is 2, and half of 2 is 1.
    QTest::newRow("half of 3 rounded up, 2 right") << -1 << 3 << 2 << true;
    QTest::newRow("half of 3 rounded up, 1 right") << -1 << 3 << 1 << false;
    QTest::newRow("half of 2, 1 right") << -1 << 2 << 1 << true;
    QTest::newRow("all 3") << 3 << 3 << 3 << true;
    // A pass mark above the questions asked asks for all of them, so 2 of 2 passes.
    QTest::newRow("more than asked asks all") << 9 << 2 << 2 << true;
    QTest::newRow("none needed") << 0 << 2 << 0 << true;
}

void TestNativeQuiz::passMark() {
    QFETCH(int, toPass);
    QFETCH(int, questions);
    QFETCH(int, right);
    QFETCH(bool, passed);
    // The first questions of three are taken, keeping their right keys A, B, C.
    Screen s(rules(0, toPass), three().mid(0, questions));
    s.start();
    const int rightKeys[] = {Qt::Key_A, Qt::Key_B, Qt::Key_C};
    for (int i = 0; i < questions; ++i) {
        // Right for the first `right` questions, else the first wrong answer.
        const int key = i < right ? rightKeys[i] : (i == 0 ? Qt::Key_B : Qt::Key_A);
        s.answerWith(Qt::Key(key));
    }
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    QCOMPARE(s.lastAttempt().score, right);
    QCOMPARE(s.lastAttempt().passed, passed);
    QCOMPARE(s.text("quizPassed"), passed ? u"APROBADO"_qs : u"SUSPENSO"_qs);
}

void TestNativeQuiz::keptNoteShown() {
    Screen s;
    s.start();
    for (int i = 0; i < 3; ++i) s.answerWith(Qt::Key_1);
    QCOMPARE(s.quiz.screen(), NativeQuiz::Screen::Final);
    QVERIFY(s.part<QLabel>("quizKeptNote")->isHidden());
    // The note shows only once set, with a fixed prefix before the reason given.
    s.quiz.setKeptNote(u"non se pode escribir en «/x»"_qs);
    QVERIFY(s.part<QLabel>("quizKeptNote")->isVisible());
    QCOMPARE(s.text("quizKeptNote"), u"O resultado non se gardou: non se pode escribir en «/x»"_qs);
    QCOMPARE(s.text("quizScore"), u"1 de 3"_qs);  // the attempt still shows
}

// QTEST_MAIN makes a QApplication, which the widgets, focus and window activation need.
QTEST_MAIN(TestNativeQuiz)
#include "test_native_quiz.moc"
