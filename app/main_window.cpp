#include "app/main_window.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QShortcut>
#include <QSvgRenderer>
#include <QTimer>
#include <QWindow>

#include "app/controls.h"
#include "app/picture_file.h"
#include "media/player.h"
#include "quiz/quiz_host.h"
#include "unit/body_text.h"
#include "unit/description.h"

namespace {

const QString ProgramTitle = QStringLiteral("Quelmorin");
const QString QuizName = QStringLiteral("Cuestionario de avaliación");

// A player that has not shown its window this long after its start is still starting.
constexpr int PlayerStartingMs = 15000;

// The hand, 32 pixels at the design's scale, drawn for `scale` device pixels per pixel.
// The hot spot is in the picture's own pixels.
QCursor handCursor(qreal scale) {
    const int size = qRound(32 * scale);
    QPixmap hand(size, size);
    hand.fill(Qt::transparent);
    QPainter painter(&hand);
    QSvgRenderer(QStringLiteral(":/pictures/hand.svg")).render(&painter);
    painter.end();
    hand.setDevicePixelRatio(scale);
    return QCursor(hand, qRound(10 * scale), qRound(25 * scale));
}

// The window is a frame to a screen reader, as a top-level window with a title bar is.
QAccessibleInterface* windowAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("MainWindow") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Read as what it is: a file name alone has every image decoder installed loaded to tell
// the format.
QPixmap iconPicture(const char* name) {
    QImageReader reader(QLatin1String(name), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

void setColour(QWidget* w, QPalette::ColorRole role, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(role, colour);
    w->setPalette(p);
}

}  // namespace

static void initPictures() {
    // The pictures live in a static library, where nothing else would keep them linked.
    Q_INIT_RESOURCE(pictures);
}

MainWindow::MainWindow(const unit::Unit& unit, Platform& platform, QWidget* parent)
    : QWidget(parent), m_unit(unit), m_platform(platform), m_design(controlDesign(unit)) {
    initPictures();
    static const bool accessibleInstalled = (QAccessible::installFactory(windowAccessible), true);
    Q_UNUSED(accessibleInstalled);
    setObjectName(ProgramTitle);
    setWindowTitle(unit.windowCaption);
    // The large icon, for docks and window switchers, once the first frame is out.
    setWindowIcon(QIcon(iconPicture(":/pictures/rose.png")));
    setFont(windowFont());
    setColour(this, QPalette::Window, Qt::white);
    setAutoFillBackground(true);
    resize(toPixels(DesignWidthTwips), toPixels(DesignHeightTwips));
    buildControls();
    connectHandlers();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    QList<QPair<int, QWidget*>> focusable;
    for (const ControlDesign& d : m_design) {
        QWidget* w = nullptr;
        switch (d.kind) {
            case ControlKind::Button:
                w = new GraphicalButton(d.caption, d.face, this);
                break;
            case ControlKind::Label: {
                auto* l = new TextLabel(this);
                if (d.labelStyle == LabelStyle::Title) {
                    l->setFont(titleFont());
                    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
                    setColour(l, QPalette::Window, Qt::white);
                    setColour(l, QPalette::WindowText, Qt::black);
                } else {
                    l->setFont(bodyFont());
                    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                    setColour(l, QPalette::Window, QColor(255, 255, 192));
                }
                w = l;
                break;
            }
            case ControlKind::Picture: {
                auto* p = new Picture(d.stretch, this);
                if (!d.picture.isEmpty()) p->setDrawing(d.picture);
                p->setAccessibleName(d.tooltip);
                w = p;
                break;
            }
            case ControlKind::PictureButton: {
                auto* p = new PictureButton(this);
                if (!d.picture.isEmpty()) p->setDrawing(d.picture);
                p->setAccessibleName(d.tooltip);
                p->setShortcut(d.shortcut);
                w = p;
                break;
            }
            case ControlKind::QuizHost:
                Preguntas =
                    new QuizHost(quizDesignSettings(m_unit), m_platform.applicationDirectory(),
                                 platformValues().moduleSuffix, this);
                if (!m_unit.folder.isEmpty()) Preguntas->setUnitFolder(m_unit.folder);
                w = Preguntas;
                w->setAccessibleName(QuizName);
                static_cast<QuizHost*>(w)->setQuizRules(m_unit.quizRules, m_unit.windowCaption);
                break;
        }
        w->setObjectName(d.name);
        w->setGeometry(toPixels(d.left), toPixels(d.top), toPixels(d.width), toPixels(d.height));
        if (!d.tooltip.isEmpty()) w->setToolTip(shownTooltip(d));
        if (d.tabIndex >= 0 && w->focusPolicy() != Qt::NoFocus) focusable.append({d.tabIndex, w});
        m_controls.append(w);
    }

    auto find = [this](const QString& name) {
        return findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    };
    auto button = [&](const QString& name) { return static_cast<GraphicalButton*>(find(name)); };
    for (const unit::Section& section : m_unit.sections) m_sections << button(section.control);
    for (const unit::WriterSection& writer : m_unit.writerMenu)
        WriterMenu << button(writer.control);
    for (const unit::Video& video : m_unit.videos) m_videos << button(video.control);
    Contido = static_cast<TextLabel*>(find(u"Contido"_qs));
    Actividade = static_cast<TextLabel*>(find(u"Actividade"_qs));
    Presenta = static_cast<TextLabel*>(find(u"Presenta"_qs));
    Imaxe = static_cast<Picture*>(find(u"Imaxe"_qs));
    Velk = static_cast<Picture*>(find(u"Velk"_qs));
    // A badge's tooltip is the music's, as designed; a screen reader says its number.
    for (int n = 1; n <= m_unit.sections.size(); ++n) {
        m_badges << static_cast<Picture*>(find(QStringLiteral("B%1").arg(n)));
        m_badges.last()->setAccessibleName(QString::number(n));
    }
    Musica = static_cast<PictureButton*>(find(u"Musica"_qs));
    Axuda = static_cast<PictureButton*>(find(u"Axuda"_qs));
    Acercade = static_cast<PictureButton*>(find(u"Acercade"_qs));
    Rematar = static_cast<PictureButton*>(find(u"Rematar"_qs));
    Preguntas = static_cast<QuizHost*>(find(u"Preguntas"_qs));

    // Buttons and the quiz are drawn above labels and images, as child windows would be.
    // Among those, the photo was made after the title and covers it where a tall photo
    // reaches into the title's box.
    for (qsizetype i = 0; i < m_controls.size(); ++i) {
        const ControlKind kind = m_design[i].kind;
        if (kind == ControlKind::Button || kind == ControlKind::QuizHost) m_controls[i]->raise();
    }

    refreshPointers();

    std::stable_sort(focusable.begin(), focusable.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < focusable.size(); ++i)
        setTabOrder(focusable[i - 1].second, focusable[i].second);
}

void MainWindow::refreshPointers() {
    const QCursor hand = handCursor(devicePixelRatioF());
    for (QWidget* w : std::as_const(m_controls))
        if (qobject_cast<GraphicalButton*>(w) || qobject_cast<PictureButton*>(w))
            w->setCursor(hand);
}

void MainWindow::placeDesign(int left) {
    if (left == m_designLeft) return;
    m_designLeft = left;
    for (qsizetype i = 0; i < m_controls.size(); ++i)
        m_controls[i]->move(toPixels(m_design[i].left) + left, toPixels(m_design[i].top));
}

void MainWindow::connectHandlers() {
    for (int i = 0; i < m_sections.size(); ++i)
        connect(m_sections[i], &QAbstractButton::clicked, this, [this, i] { Section_Click(i); });
    for (int i = 0; i < WriterMenu.size(); ++i)
        connect(WriterMenu[i], &QAbstractButton::clicked, this,
                [this, i] { WriterSection_Click(i); });
    for (int i = 0; i < m_videos.size(); ++i)
        connect(m_videos[i], &QAbstractButton::clicked, this, [this, i] { Video_Click(i); });
    connect(Musica, &QAbstractButton::clicked, this, &MainWindow::Musica_Click);
    connect(Acercade, &QAbstractButton::clicked, this, &MainWindow::Acercade_Click);
    connect(Axuda, &QAbstractButton::clicked, this, &MainWindow::Axuda_Click);
    connect(Rematar, &QAbstractButton::clicked, this, &MainWindow::Rematar_Click);
    // Window-wide, and asked for before the focused control sees the key: the quiz's movie
    // takes every other key. A message box open above the window keeps them for itself.
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this,
            &MainWindow::Escape_Key);
    connect(new QShortcut(Qt::Key_F6, this), &QShortcut::activated, this, &MainWindow::F6_Key);
}

std::function<void()> MainWindow::handler(const QString& name) {
    const QHash<QString, void (MainWindow::*)()> chrome = {
        {u"Form_Click"_qs, &MainWindow::Form_Click},
        {u"Musica_Click"_qs, &MainWindow::Musica_Click},
        {u"Acercade_Click"_qs, &MainWindow::Acercade_Click},
        {u"Axuda_Click"_qs, &MainWindow::Axuda_Click},
        {u"Rematar_Click"_qs, &MainWindow::Rematar_Click},
    };
    if (const auto member = chrome.value(name)) return [this, member] { (this->*member)(); };
    const auto index = [&name](const auto& list) {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (list[i].control + u"_Click"_qs == name) return int(i);
        return -1;
    };
    if (const int i = index(m_unit.sections); i >= 0) return [this, i] { Section_Click(i); };
    if (const int i = index(m_unit.writerMenu); i >= 0)
        return [this, i] { WriterSection_Click(i); };
    if (const int i = index(m_unit.videos); i >= 0) return [this, i] { Video_Click(i); };
    return {};
}

// The built-in unit's files are beside the program.
QString MainWindow::unitFolder() const {
    return m_unit.folder.isEmpty() ? form.AppDir : m_unit.folder;
}

void MainWindow::Form_Load() {
    form.RuleLine = body::rule(34);
    form.LongRuleLine = form.RuleLine + body::rule(3);
    form.AppDir = m_platform.applicationDirectory();
    if (m_unit.songAtStart) startSong();
    Preguntas->setVisible(false);
    Actividade->setVisible(false);
    setShown(m_videos, false);
    setShown(WriterMenu, false);
    Contido->setVisible(false);
    if (const QPixmap p = loadPicture(m_unit.photo, &form.PhotoPath); !p.isNull())
        Imaxe->setPicture(p);
    if (const QPixmap p = loadPicture(m_unit.musicPicture, &form.MusicPicturePath); !p.isNull())
        Musica->setPicture(p);
    if (const QPixmap p = loadPicture(m_unit.logo, &form.VelkPicturePath); !p.isNull())
        Velk->setPicture(p);
    Presenta->setCaption(m_unit.titleText);
    // The quiz holds the lowest tab index but is hidden, so the focus starts at the top.
    if (!m_sections.isEmpty()) m_sections.first()->setFocus();
}

void MainWindow::setShown(const QList<GraphicalButton*>& controls, bool shown) {
    for (QWidget* w : controls) w->setVisible(shown);
}

// A picture that cannot be read is reported by name and comes back empty; the program
// carries on with its image left blank. Something other than a file in its place counts
// as no file, and one cut short as unreadable. `path` is where it was looked for.
QPixmap MainWindow::loadPicture(const QString& name, QString* path) {
    const unit::FoundFile found = unit::findUnitFile(unitFolder(), name);
    *path = found.path.isEmpty() ? unitFolder() + platformValues().DirSeparator + name : found.path;
    const PictureFile picture =
        found.path.isEmpty() ? PictureFile{{}, found.problem ? found.problem->message : QString()}
                             : readPictureFile(found.path);
    if (!picture.problem.isEmpty())
        reportProblems(
            {QStringLiteral("Non se puido cargar a imaxe «%1»: %2.").arg(*path, picture.problem)});
    return QPixmap::fromImage(picture.image);
}

void MainWindow::reportStartFailure(const QString& program, const QString& reason) {
    reportProblems({QStringLiteral("Non se puido iniciar o reprodutor multimedia «%1»: %2.\n\n"
                                   "Os textos da unidade seguen dispoñibles; os vídeos e a música "
                                   "precisan o reprodutor.")
                        .arg(program, reason)});
}

void MainWindow::reportProblems(const QStringList& problems) {
    m_pendingProblems += problems;
    if (m_shown) showPendingProblems();
}

// Once the window is there, so that the box stands above it, never over a black screen.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    QTimer::singleShot(0, this, &MainWindow::showPendingProblems);
}

// The players started before the first screen gave way to it; once it is on the screen, the
// song need not. After the flush that follows the painting.
void MainWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (std::exchange(m_painted, true)) return;
    QTimer::singleShot(0, this, [this] {
        m_firstFrameOut = true;
        m_platform.liftYielding();
        QIcon icon = windowIcon();
        icon.addPixmap(iconPicture(":/pictures/rose-256.png"));
        setWindowIcon(icon);
        emit firstFrameSent();
    });
}

void MainWindow::showPendingProblems() {
    if (m_pendingProblems.isEmpty()) return;
    // Until the window is on the screen at its size, a box would be placed by its former one.
    if (windowHandle() && !windowHandle()->isExposed()) {
        QTimer::singleShot(50, this, &MainWindow::showPendingProblems);
        return;
    }
    const QStringList problems = std::exchange(m_pendingProblems, {});
    QString text = problems.first();
    if (problems.size() > 1)
        text = QStringLiteral("Hai %1 problemas coa unidade:\n\n\u2022 %2")
                   .arg(problems.size())
                   .arg(problems.join(u"\n\u2022 "_qs));
    showBox(MessageIcon::Warning, ProgramTitle, text);
}

void MainWindow::Invisible() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{Imaxe, Presenta, Contido, Preguntas, Actividade})
        w->setVisible(false);
    setShown(m_videos, false);
    setShown(WriterMenu, false);
    ClosePlayerWindow();
}

void MainWindow::prepareQuiz() {
    if (Preguntas) Preguntas->prepare();
}

void MainWindow::Form_Click() {
    if (!mayLeaveQuiz()) return;
    Invisible();
    Imaxe->setVisible(true);
    Presenta->setVisible(true);
}

void MainWindow::Escape_Key() {
    if (!mayLeaveQuiz()) return;
    Form_Click();
    if (!m_sections.isEmpty()) m_sections.first()->setFocus(Qt::ShortcutFocusReason);
}

GraphicalButton* MainWindow::quizButton() const {
    for (qsizetype i = 0; i < m_sections.size(); ++i)
        if (m_unit.sections[i].shows == unit::Shows::Quiz) return m_sections[i];
    return nullptr;
}

void MainWindow::F6_Key() {
    if (Preguntas->hasKeyboard()) {
        if (GraphicalButton* button = quizButton()) button->setFocus(Qt::ShortcutFocusReason);
    } else if (Preguntas->isVisible()) {
        Preguntas->takeKeyboard();
    }
}

// Only a click that both starts and ends on the bare surface is a click on the window:
// every control keeps the clicks made on it.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    m_pressOnSurface = event->button() == Qt::LeftButton;
    event->accept();
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = m_pressOnSurface && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    m_pressOnSurface = false;
    event->accept();
    if (click) Form_Click();
}

// The second press of a double click comes as this event: one click on the window, not two.
void MainWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    m_pressOnSurface = false;
    event->accept();
}

// Closed by its frame, the window ends the program as the exit button does, so that no song
// plays on with no window of the program left to stop it.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_exiting) return;
    if (!mayLeaveQuiz()) return event->ignore();
    m_exiting = true;
    ClosePlayerWindow();
    m_platform.endProgram();
}

void MainWindow::Acercade_Click() {
    form.TextBuffer = m_unit.about(platformValues().name);
    showBox(MessageIcon::Question, m_unit.aboutTitle, form.TextBuffer);
}

void MainWindow::Axuda_Click() {
    form.TextBuffer =
        m_unit.help(player::folderOf(platformValues().PlayerPath), platformValues().playerPackage) +
        keysText();
    showBox(MessageIcon::Question, m_unit.helpTitle, form.TextBuffer);
}

void MainWindow::Rematar_Click() {
    if (!mayLeaveQuiz()) return;
    ClosePlayerWindow();
    m_exiting = true;
    close();
    m_platform.endProgram();
}

// What a section button does follows from what its section shows.
void MainWindow::Section_Click(int index) {
    if (!mayLeaveQuiz()) return;
    const unit::Section& section = m_unit.sections[index];
    if (section.shows == unit::Shows::WriterMenu) {
        // Its own partial reset: the video buttons that would stand over the photo go, the
        // others keep their state.
        Preguntas->setVisible(false);
        Actividade->setVisible(false);
        Contido->setVisible(false);
        for (int i = 0; i < m_videos.size(); ++i)
            if (m_unit.videos[i].hiddenByWriterMenu) m_videos[i]->setVisible(false);
        ClosePlayerWindow();
        setShown(WriterMenu, true);
        Imaxe->setVisible(true);
        Presenta->setVisible(true);
        return;
    }
    Invisible();
    if (section.shows == unit::Shows::Quiz) {
        Preguntas->setVisible(true);
        Preguntas->restart();
        return;
    }
    TextLabel* target = section.shows == unit::Shows::Actividade ? Actividade : Contido;
    if (section.tail) form.TextBuffer = section.tail();
    target->setVisible(true);
    target->setCaption(section.text({form.RuleLine, form.LongRuleLine}));
    if (section.tail) target->setCaption(target->caption() + form.TextBuffer);
    if (section.withVideos) setShown(m_videos, true);
}

// The writer sections keep the sub-menu, the player and the video buttons as they are.
void MainWindow::WriterSection_Click(int index) {
    if (Preguntas->isVisible()) Preguntas->setVisible(false);
    Imaxe->setVisible(false);
    Presenta->setVisible(false);
    Contido->setVisible(true);
    Actividade->setVisible(false);
    Contido->setCaption(m_unit.writerMenu[index].text());
}

// One operation for every video button; only the file differs.
void MainWindow::Video_Click(int index) {
    Preguntas->setVisible(false);
    Actividade->setVisible(false);
    setShown(m_videos, false);
    if (const QString missing = missingMedia(m_unit.videos[index].file, u"o vídeo"_qs);
        !missing.isEmpty())
        return reportProblems({missing});
    StartPlayer(m_unit.videos[index].file, PlayerWindowStyle::NormalFocus);
}

// A restart, not a switch: one player window goes and a new song player starts.
void MainWindow::Musica_Click() {
    if (!mayLeaveQuiz()) return;
    Preguntas->setVisible(false);
    Actividade->setVisible(false);
    setShown(m_videos, false);
    endStartingSong();
    ClosePlayerWindow();
    startSong();
}

void MainWindow::startSong() {
    if (const QString missing = missingMedia(m_unit.song, u"a canción"_qs); !missing.isEmpty())
        return reportProblems({missing});
    m_songPid = StartPlayer(m_unit.song, PlayerWindowStyle::MinimizedNoFocus).pid;
    m_songStarted.start();
}

// The player would start on a file that is not there and say so in its own words: the
// program says which file and where, and starts nothing. Empty when the file is there.
QString MainWindow::missingMedia(const QString& name, const QString& what) const {
    const QString path = unit::findUnitFile(unitFolder(), name).path;
    if (!path.isEmpty() && QFileInfo(path).isFile()) return {};
    return QStringLiteral("Non se atopa %1 «%2» no cartafol «%3».")
        .arg(what, name, QDir::toNativeSeparators(unitFolder()));
}

// The close request cannot reach a song player whose window is not there yet, and a restart
// must not leave two songs playing. Only a player started moments ago can still be starting;
// an older number may belong to another program by now.
void MainWindow::endStartingSong() {
    if (m_songPid > 0 && m_songStarted.isValid() && m_songStarted.elapsed() < PlayerStartingMs)
        m_platform.endStartingProcess(m_songPid);
    m_songPid = 0;
}

// The program and the media path are handed over as separate arguments, never as one text
// to re-split, so blanks in either can neither break the path nor start another program.
StartResult MainWindow::StartPlayer(const QString& mediaFileName, PlayerWindowStyle windowStyle) {
    // The name as the folder spells it, which may differ in case or normalisation.
    const QString found = unit::findUnitFile(unitFolder(), mediaFileName).path;
    const QFileInfo file(found);
    ProcessStart start = found.isEmpty()
                             ? player::playerStart(unitFolder(), mediaFileName, windowStyle)
                             : player::playerStart(file.path(), file.fileName(), windowStyle);
    // Its start-up would take the processor the first screen is painted with.
    start.yielding = !m_painted;
    form.PlayerCommand = player::commandLine(start);
    StartResult result = m_platform.startProcess(start);
    if (!result.started) reportStartFailure(start.program, result.error);
    return result;
}

void MainWindow::ClosePlayerWindow() {
    form.PlayerHwnd = m_platform.findTopLevelWindow(player::PlayerWindowTitle);
    m_platform.requestWindowClose(form.PlayerHwnd);
}

bool MainWindow::mayLeaveQuiz() {
    if (!Preguntas->isVisible() || !Preguntas->inAttempt()) return true;
    if (!askBox(QuizName, QStringLiteral("Deixar o cuestionario? Perderase esta proba.")))
        return false;
    Preguntas->leave();
    return true;
}

void MainWindow::showBox(MessageIcon icon, const QString& title, const QString& text) {
    underBox([&] { m_platform.showMessage(this, icon, title, text); });
}

bool MainWindow::askBox(const QString& title, const QString& text) {
    bool yes = false;
    underBox([&] { yes = m_platform.askYesNo(this, title, text); });
    return yes;
}

// The quiz stands still while a box covers it. The box gives the keys back to the window's
// own widgets, never to the movie's window inside it: a pupil who answered "no" to leaving
// goes on by the keyboard, as before the box.
void MainWindow::underBox(const std::function<void()>& box) {
    const bool quizHadKeys = Preguntas->isVisible() && Preguntas->hasKeyboard();
    ++m_boxesShown;
    pauseQuizWhileCovered();
    box();
    --m_boxesShown;
    pauseQuizWhileCovered();
    if (quizHadKeys && Preguntas->isVisible() && !Preguntas->hasKeyboard())
        Preguntas->takeKeyboard();
}

// No time runs out for a pupil who cannot see the question.
void MainWindow::pauseQuizWhileCovered() {
    Preguntas->setPaused(m_boxesShown > 0 || isMinimized());
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) pauseQuizWhileCovered();
}
