#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/control_table.h"
#include "platform/platform.h"
#include "unit/unit.h"

class GraphicalButton;
class TextLabel;
class Picture;
class PictureButton;
class QuizHost;

// The program's state shared by the handlers, in the order it is declared. Each starts
// empty (or 0) and is filled by Form_Load or the handlers named beside it.
struct FormVariables {
    QString AppDir;            // Form_Load
    QString RuleLine;          // Form_Load: 34 macrons
    QString LongRuleLine;      // Form_Load: 37 macrons
    QString TextBuffer;        // About, Help, a section with a tail
    QString PhotoPath;         // Form_Load
    QString PlayerCommand;     // StartPlayer: the last command line started
    QString MusicPicturePath;  // Form_Load
    QString VelkPicturePath;   // Form_Load
    qint32 PlayerHwnd = 0;     // ClosePlayerWindow: the window found, 0 when none
};

// The one window, form name "Quelmorin": the unit's sections, writer menu and videos, and
// what every unit has around them, all at fixed places.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    MainWindow(const unit::Unit& unit, Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    const FormVariables& variables() const { return form; }
    Platform& platform() const { return m_platform; }
    // Every control, in the order of the design table.
    const QList<QWidget*>& controls() const { return m_controls; }
    const QList<ControlDesign>& design() const { return m_design; }
    QuizHost* quizHost() const { return Preguntas; }
    // Loads the quiz's engine ahead of the first visit, unseen.
    void prepareQuiz();

    // Start-up, run once before the window is first shown.
    void Form_Load();
    // Whether the first frame has been painted and sent to the screen.
    bool firstFrameOut() const { return m_firstFrameOut; }

    // Problems for the user, shown once the window is: all that came before it in one box
    // above it, each later one in a box of its own.
    void reportProblems(const QStringList& problems);

    // Screen reset: hides the content controls and closes one player window.
    void Invisible();

    // The external player.
    StartResult StartPlayer(const QString& mediaFileName, PlayerWindowStyle windowStyle);
    void ClosePlayerWindow();

    // The handler a click on the named control runs, by its name: "Form_Click" for the bare
    // window, else the control's name and "_Click" ("Introduccion_Click"). Empty for a name
    // that is none of them.
    std::function<void()> handler(const QString& name);

    void Form_Click();
    // The unit's buttons, by their place in its lists.
    void Section_Click(int index);
    void WriterSection_Click(int index);
    void Video_Click(int index);

    void Musica_Click();
    void Acercade_Click();
    void Axuda_Click();
    void Rematar_Click();

    // The keyboard's ways out of the quiz, which the movie cannot take: Escape is a click on
    // the bare window, and the focus goes to the first section button; F6 takes the focus
    // from the quiz to its section button, and from there back into the quiz.
    void Escape_Key();
    void F6_Key();

    // Puts the design `left` pixels from the window's left edge, to centre it on a wide
    // screen; 0 is where it was designed.
    void placeDesign(int left);
    int designLeft() const { return m_designLeft; }
    // Makes the hand pointer again for the scale of the screen the window is on now.
    void refreshPointers();

signals:
    void firstFrameSent();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Asks before what would end a quiz attempt under way; true when the user may go on,
    // the attempt then kept as left in the middle.
    bool mayLeaveQuiz();
    // The platform's boxes, with the quiz's clock stopped while they cover it.
    void showBox(MessageIcon icon, const QString& title, const QString& text);
    bool askBox(const QString& title, const QString& text);
    void pauseQuizWhileCovered();
    void underBox(const std::function<void()>& box);
    void buildControls();
    void connectHandlers();
    QPixmap loadPicture(const QString& name, QString* path);
    QString unitFolder() const;
    void showPendingProblems();
    static void setShown(const QList<GraphicalButton*>& controls, bool shown);
    void reportStartFailure(const QString& program, const QString& reason);
    GraphicalButton* quizButton() const;
    void startSong();
    QString missingMedia(const QString& name, const QString& what) const;
    void endStartingSong();

    const unit::Unit& m_unit;
    Platform& m_platform;
    FormVariables form;
    QList<ControlDesign> m_design;
    QList<QWidget*> m_controls;
    bool m_pressOnSurface = false;
    bool m_exiting = false;
    int m_boxesShown = 0;
    int m_designLeft = 0;
    bool m_shown = false;
    bool m_painted = false;
    bool m_firstFrameOut = false;
    QStringList m_pendingProblems;
    // The song player last started, and since when.
    qint64 m_songPid = 0;
    QElapsedTimer m_songStarted;

    // The unit's buttons, in the order of its lists.
    QList<GraphicalButton*> m_sections;
    QList<GraphicalButton*> WriterMenu;
    QList<GraphicalButton*> m_videos;
    // Labels.
    TextLabel* Contido = nullptr;
    TextLabel* Actividade = nullptr;
    TextLabel* Presenta = nullptr;
    // Images.
    Picture* Imaxe = nullptr;
    Picture* Velk = nullptr;
    QList<Picture*> m_badges;  // B1, B2, ...
    PictureButton* Musica = nullptr;
    PictureButton* Axuda = nullptr;
    PictureButton* Acercade = nullptr;
    PictureButton* Rematar = nullptr;
    // The quiz host.
    QuizHost* Preguntas = nullptr;
};
