#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "quiz/gift.h"
#include "quiz/results.h"
#include "unit/unit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedLayout;
class QuizCountdown;

// A button of the quiz screen: large, its text wrapped, a face colour that tells right from
// wrong after an answer, and a ring round it when it has the focus that shows from the back
// of a classroom. Enter presses it as Space does.
class QuizButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int RingWidth = 3;
    static constexpr int RingInnerWidth = 2;

    QuizButton(const QString& text, QWidget* parent);

    void setFace(const QColor& face);
    QColor face() const { return m_face; }
    // A key shown at the button's left ("A", "B", ...); none when empty.
    void setKeyCap(const QString& key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect textRect(const QRect& box) const;

    QColor m_face;
    QString m_keyCap;
};

// The evaluation taken natively from a quiz file: a start screen with the quiz's rules, one
// question at a time with a countdown, what was right after each answer, and the score with
// the questions missed at the end. Every attempt that starts ends in attemptEnded, finished
// or left in the middle; a screen opened and left unstarted ends in nothing.
class NativeQuiz : public QWidget {
    Q_OBJECT
public:
    enum class Screen {
        Start,     // the rules, the pupil's name, the start button
        Question,  // a question waits for its answer and its time runs
        Feedback,  // what the answer was worth, until the pupil goes on
        Final,     // the score
    };
    Q_ENUM(Screen)

    explicit NativeQuiz(QWidget* parent = nullptr);
    ~NativeQuiz() override;

    // What to ask and how. `notes` are lines for the teacher about the file, shown on the
    // start screen. Shows the start screen; an attempt under way is dropped unrecorded.
    void setQuiz(const QString& unitTitle, const QList<gift::Question>& questions,
                 const unit::QuizRules& rules, const QStringList& notes = {});

    // Back to the start screen for a new attempt, the name typed kept.
    void showStart();

    Screen screen() const { return m_screen; }
    // Started and not yet at its final screen.
    bool inAttempt() const { return m_screen == Screen::Question || m_screen == Screen::Feedback; }
    // Ends the attempt under way as left in the middle, with what was answered, and shows the
    // start screen. Nothing when there is none.
    void leave();

    // The countdown stops where it is, and goes on from there.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    // What the question on screen has left, in milliseconds; -1 when it has no limit or no
    // question is on screen.
    int msLeft() const;

    // Why the last attempt was not kept, for the pupil; empty when it was.
    void setKeptNote(const QString& note);

    // The questions of the attempt under way or last taken, in the order asked.
    const QList<gift::Question>& asked() const { return m_asked; }
    int questionIndex() const { return m_index; }

    // Gives the keyboard to the screen's first control.
    void focusFirst();

signals:
    void attemptEnded(const results::Attempt& attempt);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void makeStartPage();
    void makeQuestionPage();
    void makeFinalPage();
    void start();
    void showQuestion();
    void answer(int choice);  // -1: the time ran out
    void next();
    void finish();
    void runClock();
    void stopClock();
    void tick();
    void announce(QWidget* widget, const QString& text);
    int timeLimitMs() const;
    int toPass() const;
    results::Attempt attempt(bool finished) const;

    unit::QuizRules m_rules;
    QString m_unitTitle;
    QList<gift::Question> m_questions;  // as read
    QList<gift::Question> m_asked;      // this attempt's, drawn and ordered
    QStringList m_given;                // one an answered question
    QList<int> m_missed;                // indexes into m_asked
    int m_index = -1;
    int m_score = 0;
    Screen m_screen = Screen::Start;
    QDateTime m_started;
    QElapsedTimer m_attemptClock;

    bool m_paused = false;
    int m_limitMs = 0;            // of the question on screen, 0 for none
    int m_leftMs = 0;             // when the clock last stopped
    QElapsedTimer m_sinceResume;  // valid while the clock runs
    QTimer m_timeUp;
    QTimer m_tick;

    QStackedLayout* m_pages = nullptr;
    // Start.
    QWidget* m_startPage = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_rulesText = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_name = nullptr;
    QCheckBox* m_moreTime = nullptr;
    QLabel* m_notes = nullptr;
    QLabel* m_lastNote = nullptr;
    QuizButton* m_start = nullptr;
    // Question and feedback.
    QWidget* m_questionPage = nullptr;
    QLabel* m_progress = nullptr;
    QuizCountdown* m_countdown = nullptr;
    QLabel* m_question = nullptr;
    QList<QuizButton*> m_answers;
    QLabel* m_verdict = nullptr;
    QLabel* m_feedback = nullptr;
    QuizButton* m_next = nullptr;
    // Final.
    QWidget* m_finalPage = nullptr;
    QLabel* m_scoreLabel = nullptr;
    QLabel* m_passed = nullptr;
    QLabel* m_needed = nullptr;
    QLabel* m_missedTitle = nullptr;
    QListWidget* m_missedList = nullptr;
    QLabel* m_keptNote = nullptr;
    QuizButton* m_restart = nullptr;
};
