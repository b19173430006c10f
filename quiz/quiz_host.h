#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "quiz/flash_settings.h"
#include "quiz/results.h"
#include "unit/unit.h"

class NativeQuiz;
class QLabel;
class QStackedLayout;
class QuizView;

// Stands where the quiz control sits in the window. It takes its settings from the
// control's persisted block, is shown and hidden like any control, and restarts the quiz
// when the evaluation section asks. The movie plays in a Flash emulator inside a web view
// that is loaded after start-up, once the window is idle or at the first visit.
class QuizHost : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Idle,     // no attempt yet
        Loading,  // the movie is on its way
        Playing,  // the movie runs
        Failed,   // a message in the quiz area says why
    };
    Q_ENUM(State)

    // `programDir` is where a drive letter in the movie path is looked for (drive_c/...);
    // the view module beside the program ends in `moduleSuffix`.
    QuizHost(const QByteArray& persistedSettings, const QString& programDir,
             const QString& moduleSuffix, QWidget* parent = nullptr);
    ~QuizHost() override;

    // For a unit of its own folder: the quiz file is a file of that folder.
    void setUnitFolder(const QString& folder) { m_unitFolder = folder; }

    // The no-argument operation the evaluation section calls after showing the host:
    // the quiz starts again from its beginning, and the keyboard goes to it.
    void restart();

    // Gives the keyboard to the quiz: to the movie when one plays or loads.
    // Whether the keys go to the quiz: to one of its widgets, or to the movie's own window.
    bool hasKeyboard() const;
    void takeKeyboard();

    // Starts the web engine ahead of the first visit, unseen, and leaves the window as it
    // is; the page with the emulator loads at the first visit. Does nothing once there is a
    // view or a message.
    void prepare();

    State state() const { return m_state; }
    // What the quiz area tells the user when the movie cannot play; empty otherwise.
    QString message() const;
    // The movie file on this machine.
    QString moviePath() const { return m_moviePath; }

    // How a quiz file is taken and where its results go, and the unit's name for them.
    void setQuizRules(const unit::QuizRules& rules, const QString& unitTitle);
    // A quiz file is taken on a screen of the program's own, with no web engine.
    bool isQuizFile() const;
    NativeQuiz* nativeQuiz() const { return m_native; }
    // An attempt would be lost by leaving now: the quiz file's started and not finished,
    // or the movie's touched by the pupil since it started and not reported finished.
    bool inAttempt() const;
    // Leaving the quiz: an attempt under way is kept as left in the middle.
    void leave();
    // Stops the quiz's clock, or the movie, while something covers it.
    void setPaused(bool paused);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeArea();
    void fail(const QString& text);
    void showLoading(bool cold, const QColor& ground);
    void setState(State state);
    void placeView();
    bool loadView();
    QString playerOptions() const;
    void playQuizFile();
    void keep(const results::Attempt& attempt);
    void movieCommand(const QString& command, const QString& args);

    QString m_programDir;
    QString m_unitFolder;
    QString m_moduleSuffix;
    flash::Settings m_settings;
    QString m_settingsError;
    QString m_moviePath;
    State m_state = State::Idle;
    QTimer m_loadTimeout;
    bool m_coldWait = false;  // the first frame's wait has been lengthened for the engine
    QStackedLayout* m_stack = nullptr;
    QLabel* m_message = nullptr;
    QLabel* m_loading = nullptr;  // "loading" over the area until the first frame
    std::unique_ptr<QuizView> m_view;
    bool m_viewPlaced = false;  // its widget is in the area
    QColor m_movieBackground;
    unit::QuizRules m_rules;
    QString m_unitTitle;
    NativeQuiz* m_native = nullptr;
    bool m_paused = false;
    bool m_movieTouched = false;  // a key or click reached the playing movie
    QDateTime m_movieStarted;
};

// The background colour a Flash movie sets for itself, if it says so near its start;
// invalid when the file does not tell (or is compressed in a way not read here).
QColor movieBackground(const QByteArray& movie);

// Where a movie path of the settings lies on this machine: a drive letter names a folder
// beside the program ("c:\a\b.swf" is `programDir`/drive_c/a/b.swf), and folder and file
// names match regardless of case, as they did where the path was written.
QString quizLocalPath(const QString& moviePath, const QString& programDir);
