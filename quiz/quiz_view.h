#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

// What the quiz host asks of the web view that plays the movie. The view lives in a module
// of its own, loaded once the window is idle or at the first visit to the evaluation: the web
// engine is large, and the window opens as fast and as small without it. The interface is this
// header alone, so the module needs nothing from the program.
class QuizView {
public:
    virtual ~QuizView() = default;

    // The view, a child of the parent it was made with, made at the first call: a native
    // child window of its own, so the window around it stays as it is.
    virtual QWidget* widget() = 0;

    // Whether an input event sent to `target` goes to the movie: the view's window and what
    // is inside it are no widgets.
    virtual bool receives(const QObject* target) const = 0;

    // Plays the movie from its first frame, with the emulator's options as a JSON object,
    // on a ground of `background` until the movie paints. `movie` is the file's content as
    // the host read and checked it: the view never reads the file itself. Each call is a
    // fresh start; news of an earlier one is dropped.
    virtual void play(const QByteArray& movie, const QString& optionsJson,
                      const QColor& background) = 0;

    // Ends the movie that plays, if any, so nothing goes on behind a message or while the
    // quiz is hidden, and what it held is given back.
    virtual void stop() = 0;

    // Gives the keyboard to the movie: the view takes the focus, and the player inside the
    // page, now or as soon as it is there.
    virtual void focusMovie() = 0;

    // Stops the movie where it is while something covers it, and lets it go on from there.
    virtual void setPaused(bool paused) = 0;
    // The engine and the emulator are loaded: a play() now shows the movie at once. Not so
    // before the first play, nor once the view has given its memory back after the quiz was
    // away for a while: the engine is up as soon as the view is made, but the page with the
    // emulator comes with the first movie.
    virtual bool ready() const = 0;
    // The page the emulator runs in has loaded: from here on the time is the emulator's and
    // the movie's. A movie stuck in a script of its own can keep the page from saying that
    // the emulator runs, never this.
    virtual bool pageLoaded() const = 0;

    // The movie has been read and runs.
    std::function<void()> playing;
    // The emulator could not play the movie; `why` is for the developer, not the user.
    std::function<void(const QString& why)> failed;
    // The movie called fscommand(command, args).
    std::function<void(const QString& command, const QString& args)> command;
    // The movie grew past `limitMb` of memory: it is stopped and what it held given back.
    std::function<void(qint64 limitMb)> outgrown;
};

// The module's entry point: a view whose emulator files are in `playerDir`.
using CreateQuizView = QuizView* (*)(QWidget* parent, const QString& playerDir);
inline constexpr char CreateQuizViewSymbol[] = "quelmorin_create_quiz_view";
