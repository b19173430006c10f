#include <QAccessible>
#include <QBuffer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <optional>

#include "app/control_table.h"
#include "app/controls.h"
#include "app/when_idle.h"
#include "media/player.h"
#include "quiz/quiz_host.h"
#include "stand_in.h"
#include "window_fixture.h"

// The window as designed, its first screen, the screen reset, the boxes and exit.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void controlsAreWhereDesigned_data();
    void controlsAreWhereDesigned();
    void thirtySevenControls();
    void windowAndFonts();
    void firstScreen();
    void songYieldsToTheFirstScreen();
    void tabOrderAndFirstFocus();
    void keyboardClicksButtons_data();
    void keyboardClicksButtons();
    void keyboardOnlyWalk();
    void longCaptionsWrap_data();
    void longCaptionsWrap();
    void pointers();
    void accessibleNames();
    void keys_data();
    void keys();
    void keysWaitWhileABoxIsOpen();
    void idleWorkWaitsForQuiet();
    void focusRingStandsOutOnEveryFace();
    void doubleClickIsOneClick_data();
    void doubleClickIsOneClick();
    void frameCloseEndsLikeExit();
    void clicksOnControlsStayOnThem_data();
    void clicksOnControlsStayOnThem();
    void clickOnBareWindowShowsPhoto();
    void invisibleHidesContentOnly();
    void invisibleClosesOneOfTwoPlayers();
    void aboutAndHelpBoxes();
    void boxesLeaveTheScreenAlone();
    void exitClosesOnePlayerAndEnds();
    void formVariablesAfterLoad();
    void musicCommandLine_data();
    void musicCommandLine();
    void playerThatCannotStart();
    void problemsWaitForTheWindow();
    void missingMedia_data();
    void missingMedia();
    void pictureThatCannotLoad_data();
    void pictureThatCannotLoad();
};

void TestMainWindow::controlsAreWhereDesigned_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tooltip");

    auto row = [](const char* name, QRect r, const char* caption, const char* tooltip) {
        QTest::newRow(name) << QString::fromUtf8(name) << r << QString::fromUtf8(caption)
                            << QString::fromUtf8(tooltip);
    };
    row("Introduccion", {20, 40, 113, 49}, "INTRODUCCIÓN", "Pequena introducción da UD");
    row("Obxectivos", {20, 104, 113, 49}, "OBXECTIVOS", "Obxectivos a acadar na UD");
    row("Contidos", {20, 168, 113, 49}, "CONTIDOS", "Contido básico da UD");
    row("Metodoloxia", {20, 232, 113, 49}, "METODOLOXÍA", "Método para desenvolver a UD");
    row("Secuenciacion", {20, 296, 113, 49}, "SECUENCIA", "Temporalización da UD");
    row("Actividades", {20, 360, 113, 49}, "ACTIVIDADES", "Actividades a realizar polo alumnado");
    row("Avaliacion", {20, 424, 113, 49}, "AVALIACIÓN", "Avaliación de coñecementos desta UD");
    row("Recursos", {20, 488, 113, 49}, "RECURSOS", "Recursos utilizados no deseño deste Programa");
    row("Biografia", {128, 0, 129, 33}, "Mini Biografía", "Pequena Biografía");
    row("Anacos", {264, 0, 137, 33}, "Anacos dunha Vida", "Detalles da súa vida");
    row("Cousiñas", {408, 0, 137, 33}, "Cousiñas Sabedoras", "Cousiñas sabedoras e curiosas");
    row("Historias", {552, 0, 121, 33}, "Ourive de Libros", "Editor de Libros");
    row("VideoVida", {152, 424, 153, 49}, "VISUALIZAR VIDEO VIDA E VOZ",
        "Ver Video da súa Vida e Voz");
    row("VideoMerlo", {320, 424, 153, 49}, "VISUALIZAR VIDEO PRIMEIRO POEMA",
        "Ver Video do seu primeiro Poema \"O Merlo\"");
    row("VideoArco", {493, 424, 161, 49}, "VISUALIZAR VIDEO ARCO DA VELLA",
        "Ver Video do Poema \"Arco da Vella\"");
    row("VideoEscritores", {152, 480, 153, 49}, "VISUALIZAR VIDEO FALAN ESCRITOR@S",
        "Ver Video onde falan Escritor@s");
    row("VideoAlumnos1", {320, 480, 153, 25}, "VIDEO DE ALUMN@S1", "Ver Video do poema \"A Frol\"");
    row("VideoAlumnos2", {320, 504, 153, 25}, "VIDEO DE ALUMN@S2",
        "Ver Video do poema \"Eras ti\"");
    row("VideoRap", {493, 480, 161, 49}, "VISUALIZAR VIDEO  RAP DE TARABEL",
        "Ver Video do \"Rap de Tarabel\"");
    const int badgeTops[] = {56, 120, 184, 248, 312, 376, 440, 504};
    for (int n = 1; n <= 8; ++n) {
        const QByteArray name = "B" + QByteArray::number(n);
        row(name.constData(), {0, badgeTops[n - 1], 20, 20}, "", "Escoitar Música de Fondo");
    }
    // The image buttons' tooltips name their keys after the designed text.
    row("Musica", {712, 80, 33, 33}, "", "Escoitar Música de Fondo (Ctrl+M)");
    row("Axuda", {712, 136, 32, 32}, "", "Pequena Axuda On-Line (F1)");
    row("Acercade", {712, 200, 32, 32}, "", "Datos sobre o Autor e Versión do Programa (Shift+F1)");
    row("Rematar", {712, 264, 32, 32}, "", "Saída do Programa (Ctrl+Q)");
    row("Contido", {136, 40, 529, 497}, "", "");
    row("Actividade", {144, 40, 521, 369}, "", "");
    row("Presenta", {224, 333, 353, 201}, "", "");
    row("Imaxe", {220, 50, 257, 297}, "", "Foto de Bremondo");
    row("Preguntas", {144, 40, 521, 497}, "", "");
}

// Checked before Form_Load: the design values, as they stand before any code runs.
void TestMainWindow::controlsAreWhereDesigned() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, tooltip);

    RecordingPlatform platform;
    MainWindow window(unit::lumbral(), platform);
    auto* w = window.findChild<QWidget*>(name);
    QVERIFY(w);
    QCOMPARE(w->geometry(), geometry);
    QCOMPARE(w->toolTip(), tooltip);
    if (auto* button = qobject_cast<QPushButton*>(w)) QCOMPARE(button->text(), caption);
    if (auto* label = qobject_cast<QLabel*>(w)) QVERIFY(label->text().isEmpty());
}

void TestMainWindow::thirtySevenControls() {
    RecordingPlatform platform;
    MainWindow window(unit::lumbral(), platform);
    QCOMPARE(window.controls().size(), 37);
    QCOMPARE(window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly).size(), 19);
    QCOMPARE(window.objectName(), QStringLiteral("Quelmorin"));
    // The logo's tooltip is the acronym and the association's full name.
    const QString velk = window.findChild<QWidget*>("Velk")->toolTip();
    QVERIFY2(velk.startsWith("VELK (") && velk.endsWith(")") && velk.size() > 8, qPrintable(velk));
}

void TestMainWindow::windowAndFonts() {
    RecordingPlatform platform;
    MainWindow window(unit::lumbral(), platform);
    QCOMPARE(window.size(), QSize(712, 566));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(!window.windowIcon().isNull());

    // Arial, or its metric twin on machines without it.
    const QStringList sans{"Arial", "Liberation Sans"};
    auto* intro = window.findChild<QWidget*>("Introduccion");
    QVERIFY2(sans.contains(QFontInfo(intro->font()).family()),
             qPrintable(QFontInfo(intro->font()).family()));
    QVERIFY(intro->font().bold());
    auto* contido = window.findChild<QLabel*>("Contido");
    QVERIFY(sans.contains(QFontInfo(contido->font()).family()));
    QCOMPARE(contido->palette().color(QPalette::Window), QColor(255, 255, 192));
    auto* presenta = window.findChild<QLabel*>("Presenta");
    QVERIFY(presenta->font().italic() && presenta->font().bold());
    const QString title = QFontInfo(presenta->font()).family();  // may carry its foundry
    QVERIFY2(title.startsWith("Monotype Corsiva") || title.startsWith("Z003"), qPrintable(title));
    QCOMPARE(presenta->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    const QMap<QString, QColor> faces{{"Introduccion", QColor(255, 255, 128)},
                                      {"Avaliacion", QColor(0, 255, 0)},
                                      {"Historias", QColor(128, 255, 128)},
                                      {"VideoRap", QColor(255, 128, 128)}};
    for (auto it = faces.begin(); it != faces.end(); ++it)
        QCOMPARE(window.findChild<GraphicalButton*>(it.key())->faceColor(), it.value());
}

void TestMainWindow::firstScreen() {
    WindowFixture f;
    QCOMPARE(f.shown(), ::firstScreen());
    QCOMPARE(f.window.findChild<QLabel*>("Presenta")->text(),
             QStringLiteral("LUMBRAL\n \nUnidade Didáctica\npara o 1º Ciclo da ESO\n"
                            "sobre o escritor\n \nBREMONDO"));
    // The song was started, minimized, before anything else could be seen.
    QCOMPARE(f.platform.starts.size(), 1);
    QCOMPARE(f.platform.starts[0].style, PlayerWindowStyle::MinimizedNoFocus);
    QCOMPARE(f.platform.starts[0].arguments.last(), f.platform.appDir + "/Peleriño.mp3");
    QVERIFY(f.platform.closeRequests.isEmpty());
}

namespace {

// What was still yielding when the window was first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const RecordingPlatform& platform) : m_platform(platform) {}
    std::optional<QList<qint64>> yielding;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !yielding) yielding = m_platform.yielding;
        return false;
    }

private:
    const RecordingPlatform& m_platform;
};

}  // namespace

// The song's player starts behind the first screen and is lifted once that is painted; what
// a click starts later starts at normal priority.
void TestMainWindow::songYieldsToTheFirstScreen() {
    WindowFixture f;
    QCOMPARE(f.platform.starts.size(), 1);
    QVERIFY(f.platform.starts[0].yielding);
    const QList<qint64> song = f.platform.yielding;
    QCOMPARE(song.size(), 1);
    FirstPaint firstPaint(f.platform);
    f.window.installEventFilter(&firstPaint);
    QCoreApplication::processEvents();
    QCOMPARE(f.platform.yielding, song);

    f.window.show();
    QTRY_VERIFY_WITH_TIMEOUT(firstPaint.yielding && f.platform.yielding.isEmpty(), 15000);
    QCOMPARE(*firstPaint.yielding, song);

    f.click("Actividades");
    f.click(names::Videos.first());
    f.click("Musica");
    QCOMPARE(f.platform.starts.size(), 3);
    for (const ProcessStart& start : f.platform.starts.mid(1))
        QVERIFY2(!start.yielding, qPrintable(player::commandLine(start)));
}

void TestMainWindow::tabOrderAndFirstFocus() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QCOMPARE(QApplication::focusWidget(), f.control("Introduccion"));

    // With every control shown, the focus walks the tab indices upwards.
    for (QWidget* w : f.window.controls()) w->show();
    f.control("Preguntas")->setFocus();
    // The image buttons come right after the section column.
    const QStringList expected{"Preguntas",       "Introduccion",  "Obxectivos",  "Contidos",
                               "Metodoloxia",     "Secuenciacion", "Actividades", "Avaliacion",
                               "Recursos",        "Musica",        "Axuda",       "Acercade",
                               "Rematar",         "VideoVida",     "VideoArco",   "Biografia",
                               "Anacos",          "Cousiñas",      "Historias",   "VideoMerlo",
                               "VideoEscritores", "VideoAlumnos1", "VideoRap",    "VideoAlumnos2"};
    QStringList walked;
    for (int i = 0; i < expected.size(); ++i) {
        walked << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(walked, expected);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Preguntas"));
}

void TestMainWindow::keyboardClicksButtons_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("key");
    for (const char* name : {"Obxectivos", "Axuda"}) {
        QTest::addRow("%s, Enter", name) << QString::fromUtf8(name) << int(Qt::Key_Return);
        QTest::addRow("%s, keypad Enter", name) << QString::fromUtf8(name) << int(Qt::Key_Enter);
        QTest::addRow("%s, Space", name) << QString::fromUtf8(name) << int(Qt::Key_Space);
    }
}

void TestMainWindow::keyboardClicksButtons() {
    QFETCH(QString, name);
    QFETCH(int, key);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    auto* button = qobject_cast<QAbstractButton*>(f.control(name));
    button->setFocus(Qt::TabFocusReason);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::keyClick(button, Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, 2000);
    if (name == u"Axuda")
        QCOMPARE(f.platform.messages.value(0).title, QStringLiteral("AXUDA"));
    else
        QVERIFY(!f.control("Contido")->isHidden());
}

namespace {

// A keyboard user on the window: keys go where the window system sends them, to the focus
// or to the window's keys, and the controls the focus reached are kept.
class Keyboard {
public:
    explicit Keyboard(QWidget& window) : m_window(window.windowHandle()) {}

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(m_window, key, modifiers);
        note();
    }

    // Moves the focus by `key` (Tab, Shift+Tab or an arrow) until `name` has it; false when
    // a whole round passes without it.
    bool reach(const QString& name, Qt::Key step = Qt::Key_Tab) {
        note();
        for (int i = 0; i < 40 && focused() != name; ++i)
            key(step, step == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        return focused() == name;
    }

    // Presses the focused control by Enter, Space and keypad Enter in turn.
    void press() {
        static constexpr Qt::Key Keys[] = {Qt::Key_Return, Qt::Key_Space, Qt::Key_Enter};
        key(Keys[m_presses++ % 3]);
    }

    static QString focused() {
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    }
    QSet<QString> reached() const { return m_reached; }

private:
    void note() {
        // The quiz takes the focus into its own area.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->parentWidget() && w->parentWidget()->isWindow()) m_reached << w->objectName();
    }

    QWindow* m_window;
    int m_presses = 0;
    QSet<QString> m_reached;
};

}  // namespace

// Every feature by keyboard alone, from the first screen to the exit: each of the 23
// buttons pressed where the Tab path, or an arrow, brings the focus, and the quiz entered
// and left by its keys; each press checked by what it does.
void TestMainWindow::keyboardOnlyWalk() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const unit::Unit& u = unit::lumbral();
    const unit::Rules rules{f.window.variables().RuleLine, f.window.variables().LongRuleLine};
    auto* contido = f.window.findChild<QLabel*>("Contido");
    auto* actividade = f.window.findChild<QLabel*>("Actividade");
    auto shownAlone = [&](QLabel* label, const QString& text) {
        return !label->isHidden() && label->text().startsWith(text) &&
               f.control("Imaxe")->isHidden();
    };
    Keyboard k(f.window);
    QCOMPARE(Keyboard::focused(), u.sections[0].control);

    // The sections, down the column by Tab and by the right arrow.
    for (qsizetype i = 0; i < u.sections.size(); ++i) {
        const unit::Section& section = u.sections[i];
        if (section.shows == unit::Shows::Quiz) continue;  // below
        QVERIFY2(k.reach(section.control, i % 2 ? Qt::Key_Right : Qt::Key_Tab),
                 qPrintable(section.control));
        k.press();
        switch (section.shows) {
            case unit::Shows::Contido:
                QTRY_VERIFY2(shownAlone(contido, section.text(rules)), qPrintable(section.control));
                break;
            case unit::Shows::Actividade:
                QTRY_VERIFY2(shownAlone(actividade, section.text(rules)),
                             qPrintable(section.control));
                break;
            case unit::Shows::WriterMenu:
                // The writer's menu over the photo, each of its buttons on the Tab path.
                QTRY_VERIFY(!f.control(u.writerMenu[0].control)->isHidden());
                QVERIFY(!f.control("Imaxe")->isHidden());
                for (const unit::WriterSection& w : u.writerMenu) {
                    QVERIFY2(k.reach(w.control), qPrintable(w.control));
                    k.press();
                    QTRY_VERIFY2(shownAlone(contido, w.text()), qPrintable(w.control));
                }
                QVERIFY(k.reach(section.control, Qt::Key_Backtab));
                break;
            case unit::Shows::Quiz:
                break;
        }
    }

    // Escape, from wherever the focus is: the photo again, the focus at the top.
    k.key(Qt::Key_Escape);
    QTRY_VERIFY(!f.control("Imaxe")->isHidden() && !f.control("Presenta")->isHidden());
    QVERIFY(contido->isHidden());
    QCOMPARE(Keyboard::focused(), u.sections[0].control);

    const auto sectionThat = [&u](auto test) {
        return std::find_if(u.sections.cbegin(), u.sections.cend(), test)->control;
    };
    // Each video from the activities, which show them again after each one.
    const QString activities = sectionThat([](const auto& s) { return s.withVideos; });
    for (const unit::Video& video : u.videos) {
        QVERIFY(k.reach(activities, Qt::Key_Backtab));
        k.press();
        QTRY_VERIFY(!f.control(video.control)->isHidden());
        QVERIFY2(k.reach(video.control), qPrintable(video.control));
        const qsizetype started = f.platform.starts.size();
        k.press();
        QTRY_COMPARE(f.platform.starts.size(), started + 1);
        QCOMPARE(f.platform.starts.last().arguments.last(), f.platform.appDir + u'/' + video.file);
        QCOMPARE(f.platform.starts.last().style, PlayerWindowStyle::NormalFocus);
    }

    // The evaluation; F6 takes the focus out of the quiz to its button and back in.
    const QString evaluation =
        sectionThat([](const auto& s) { return s.shows == unit::Shows::Quiz; });
    QVERIFY(k.reach(evaluation, Qt::Key_Left));
    k.press();
    QWidget* quiz = f.control("Preguntas");
    const auto inQuiz = [quiz] {
        return QApplication::focusWidget() && (QApplication::focusWidget() == quiz ||
                                               quiz->isAncestorOf(QApplication::focusWidget()));
    };
    // Without a movie here, the quiz area says why and the focus stays on its button.
    QTRY_VERIFY(!quiz->isHidden() && !f.window.quizHost()->message().isEmpty());
    k.key(Qt::Key_F6);
    QVERIFY(inQuiz());
    k.key(Qt::Key_F6);
    QCOMPARE(Keyboard::focused(), evaluation);
    k.key(Qt::Key_F6);
    QVERIFY(inQuiz());
    k.key(Qt::Key_Escape);
    QTRY_VERIFY(quiz->isHidden() && !f.control("Imaxe")->isHidden());

    // The image buttons, after the section column.
    QVERIFY(k.reach("Musica"));
    const qsizetype started = f.platform.starts.size();
    k.press();
    QTRY_COMPARE(f.platform.starts.size(), started + 1);
    QCOMPARE(f.platform.starts.last().arguments.last(), f.platform.appDir + u'/' + u.song);
    QVERIFY(k.reach("Axuda"));
    k.press();
    QTRY_COMPARE(f.platform.messages.size(), 1);
    QCOMPARE(f.platform.messages.last().title, u.helpTitle);
    QVERIFY(f.platform.messages.last().text.endsWith(keysText()));
    QVERIFY(k.reach("Acercade", Qt::Key_Right));
    k.press();
    QTRY_COMPARE(f.platform.messages.size(), 2);
    QCOMPARE(f.platform.messages.last().title, u.aboutTitle);

    // Every control that takes the focus had it.
    QSet<QString> focusable;
    for (QWidget* w : f.window.controls())
        if (w->focusPolicy() != Qt::NoFocus) focusable << w->objectName();
    QVERIFY(k.reach("Rematar"));
    QCOMPARE(k.reached(), focusable);
    QCOMPARE(focusable.size(), 24);
    k.press();
    QTRY_VERIFY(f.platform.ended);
    QCOMPARE(f.platform.calls.last(), QStringLiteral("end"));
}

// Counts the rows of caption text on a button's face: bands of dark pixels, where an accent
// standing a pixel or two above its letter belongs to the same row.
static int captionLines(QWidget* button) {
    const QImage image = button->grab().toImage();
    int bands = 0;
    int blankRun = 3;
    for (int y = 3; y < image.height() - 3; ++y) {
        bool ink = false;
        for (int x = 3; x < image.width() - 3 && !ink; ++x) ink = qGray(image.pixel(x, y)) < 80;
        if (ink && blankRun >= 3) ++bands;
        blankRun = ink ? 0 : blankRun + 1;
    }
    return bands;
}

void TestMainWindow::longCaptionsWrap_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::newRow("VideoVida") << "VideoVida" << 2;
    QTest::newRow("VideoEscritores") << "VideoEscritores" << 2;
    QTest::newRow("VideoRap") << "VideoRap" << 2;
    QTest::newRow("VideoAlumnos1") << "VideoAlumnos1" << 1;
    QTest::newRow("Introduccion") << "Introduccion" << 1;
    QTest::newRow("Cousiñas") << "Cousiñas" << 1;
}

void TestMainWindow::longCaptionsWrap() {
    QFETCH(QString, name);
    QFETCH(int, lines);
    RecordingPlatform platform;
    MainWindow window(unit::lumbral(), platform);
    auto* button = window.findChild<GraphicalButton*>(name);
    QCOMPARE(captionLines(button), lines);
    // The face is the button's own colour, not the style's.
    const QImage image = button->grab().toImage();
    QCOMPARE(QColor(image.pixel(3, 3)), button->faceColor());
}

void TestMainWindow::pointers() {
    RecordingPlatform platform;
    MainWindow window(unit::lumbral(), platform);
    const QStringList handControls{"Musica", "Axuda", "Acercade", "Rematar"};
    for (QWidget* w : window.controls()) {
        const bool hand = qobject_cast<QPushButton*>(w) || handControls.contains(w->objectName());
        QCOMPARE(w->testAttribute(Qt::WA_SetCursor), hand);
        if (hand) QVERIFY2(!w->cursor().pixmap().isNull(), qPrintable(w->objectName()));
    }
}

void TestMainWindow::accessibleNames() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto nameOf = [&](const char* control) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.control(control));
        return a ? a->text(QAccessible::Name) : QString();
    };
    QCOMPARE(nameOf("Recursos"), QStringLiteral("RECURSOS"));
    QCOMPARE(nameOf("Imaxe"), QStringLiteral("Foto de Bremondo"));
    QCOMPARE(nameOf("Rematar"), QStringLiteral("Saída do Programa"));
    QVERIFY(nameOf("Presenta").startsWith(QStringLiteral("LUMBRAL")));
    // The badges say their numbers, where their tooltip would repeat the music's eight times.
    QCOMPARE(nameOf("B1"), QStringLiteral("1"));
    QCOMPARE(nameOf("B8"), QStringLiteral("8"));
    QCOMPARE(nameOf("Musica"), QStringLiteral("Escoitar Música de Fondo"));
    QCOMPARE(nameOf("Preguntas"), QStringLiteral("Cuestionario de avaliación"));
    // A screen reader can press an image button, and hears its key.
    QAccessibleInterface* axuda = QAccessible::queryAccessibleInterface(f.control("Axuda"));
    QVERIFY(axuda->actionInterface());
    const QString press = QAccessibleActionInterface::pressAction();
    QVERIFY(axuda->actionInterface()->actionNames().contains(press));
    QCOMPARE(axuda->actionInterface()->keyBindingsForAction(press), QStringList{"F1"});
    // Every control that takes the focus is in the window's tree, named as it is seen: a
    // button by its caption, an image button by its tooltip, the quiz by what it is.
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&f.window);
    const QString QuizName = QStringLiteral("Cuestionario de avaliación");
    int focusable = 0;
    for (qsizetype i = 0; i < f.window.controls().size(); ++i) {
        QWidget* w = f.window.controls()[i];
        if (w->focusPolicy() == Qt::NoFocus) continue;
        ++focusable;
        const ControlDesign& d = f.window.design()[i];
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        QVERIFY2(a && tree->indexOfChild(a) >= 0, qPrintable(d.name));
        QVERIFY2(a->state().focusable, qPrintable(d.name));
        QString expected = QuizName;
        if (d.kind == ControlKind::Button) expected = d.caption;
        if (d.kind == ControlKind::PictureButton) expected = d.tooltip;
        QCOMPARE(a->text(QAccessible::Name), expected);
    }
    QCOMPARE(focusable, 24);
    // The window itself is a frame with its caption, not a pane inside something else.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f.window);
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), f.window.windowTitle());
}

void TestMainWindow::keys_data() {
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("calls");  // what the platform is asked, in order
    QTest::newRow("F1: help") << QKeySequence(Qt::Key_F1) << QStringList{"message"};
    QTest::newRow("Shift+F1: about")
        << QKeySequence(Qt::SHIFT | Qt::Key_F1) << QStringList{"message"};
    QTest::newRow("Ctrl+M: music")
        << QKeySequence(Qt::CTRL | Qt::Key_M) << QStringList{"find", "close 4194305", "start"};
    QTest::newRow("Ctrl+Q: exit") << QKeySequence(Qt::CTRL | Qt::Key_Q)
                                  << QStringList{"find", "close 4194305", "end"};
    // Typing, and the quiz's answer keys, do nothing to the window.
    QTest::newRow("M alone") << QKeySequence(Qt::Key_M) << QStringList{};
    QTest::newRow("Q alone") << QKeySequence(Qt::Key_Q) << QStringList{};
}

// Each key does what a click on its image does, once, wherever the focus is in the window.
void TestMainWindow::keys() {
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, calls);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.platform.clearRecord();
    QTest::keySequence(QApplication::focusWidget(), key);
    QTest::keySequence(QApplication::focusWidget(), key);  // pressed again at once
    QTest::qWait(400);
    QCOMPARE(f.platform.calls, calls);
    if (key == QKeySequence(Qt::Key_F1)) QCOMPARE(f.platform.messages[0].title, "AXUDA");
    if (key == QKeySequence(Qt::SHIFT | Qt::Key_F1))
        QCOMPARE(f.platform.messages[0].title, "ACERCA  DE ....");
}

// While a box is open, the keys are the box's: no second box opens over it, the song is
// not restarted and the program does not end under it.
void TestMainWindow::keysWaitWhileABoxIsOpen() {
    struct ModalPlatform : RecordingPlatform {
        void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                         const QString& text) override {
            RecordingPlatform::showMessage(parent, icon, title, text);
            QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok, parent);
            QTimer::singleShot(0, &box, [&box] {
                QVERIFY(QTest::qWaitForWindowActive(&box));
                for (const QKeyCombination key :
                     {QKeyCombination(Qt::Key_F1), QKeyCombination(Qt::SHIFT, Qt::Key_F1),
                      QKeyCombination(Qt::CTRL, Qt::Key_M), QKeyCombination(Qt::CTRL, Qt::Key_Q)})
                    QTest::keySequence(QApplication::focusWidget(), QKeySequence(key));
                QTest::qWait(300);
                box.accept();
            });
            box.exec();
        }
    };
    UnitFolder folder;
    ModalPlatform platform;
    platform.appDir = folder.path;
    MainWindow window(unit::lumbral(), platform);
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    platform.clearRecord();
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::Key_F1));
    QTRY_COMPARE(platform.calls, QStringList{"message"});
    QTest::qWait(200);
    QCOMPARE(platform.calls, QStringList{"message"});
}

namespace {

// WCAG's relative luminance and contrast ratio.
double luminance(QColor c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour most pixels of `area` have.
QColor commonest(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
    return QColor(std::max_element(counts.cbegin(), counts.cend()).key());
}

}  // namespace

// On every button, whatever its face: the ring as drawn stands out from the face as drawn.
// The quiz's warm-up holds the window for a moment: it waits until the keys and the mouse
// have been left alone for the whole wait, and runs once.
void TestMainWindow::idleWorkWaitsForQuiet() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    int runs = 0;
    const WhenIdle idle(1000, [&runs] { ++runs; });
    for (int i = 0; i < 15; ++i) {
        QTest::qWait(100);
        if (i % 2)
            QTest::keyClick(&f.window, Qt::Key_Shift);
        else
            QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(690, 300));
    }
    QCOMPARE(runs, 0);
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 3000);
    QTest::keyClick(&f.window, Qt::Key_Shift);
    QTest::qWait(1300);
    QCOMPARE(runs, 1);
    QVERIFY(idle.done());
}

void TestMainWindow::focusRingStandsOutOnEveryFace() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    const int ring = FocusRingWidth;
    const int inside = ring + FocusRingInnerWidth;
    for (auto* button : f.window.findChildren<GraphicalButton*>()) {
        button->show();
        f.window.setFocus();
        const QImage unfocused = button->grab().toImage();
        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        const QImage image = button->grab().toImage();
        const QRect face = image.rect().adjusted(inside, inside, -inside, -inside);
        const QColor faceColour = commonest(image, face);
        QCOMPARE(faceColour, button->faceColor());
        // The ring runs all round, `ring` pixels wide, in one colour.
        const QColor ringColour = image.pixelColor(0, image.height() / 2);
        for (const QPoint p : {QPoint(ring - 1, image.height() / 2), QPoint(image.width() / 2, 0),
                               QPoint(image.width() - 1, image.height() / 2),
                               QPoint(image.width() / 2, image.height() - ring)})
            QCOMPARE(image.pixelColor(p), ringColour);
        QCOMPARE(image.pixelColor(ring, image.height() / 2), QColor(Qt::white));
        QVERIFY(unfocused.pixelColor(1, image.height() / 2) != ringColour);
        const double ratio = contrast(ringColour, faceColour);
        QVERIFY2(ratio >= 3, qPrintable(QStringLiteral("%1: %2:1 on %3")
                                            .arg(button->objectName())
                                            .arg(ratio, 0, 'f', 2)
                                            .arg(faceColour.name())));
    }
    // The image buttons take the same ring over their pictures' edges, and only with the focus.
    for (auto* button : f.window.findChildren<PictureButton*>()) {
        f.window.setFocus();
        const QImage unfocused = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        const QImage image = button->grab().toImage();
        const int w = image.width(), h = image.height();
        for (const QPoint p : {QPoint(0, h / 2), QPoint(ring - 1, h / 2), QPoint(w / 2, 0),
                               QPoint(w - 1, h / 2), QPoint(w / 2, h - ring)})
            QCOMPARE(image.pixelColor(p), FocusRingColour);
        QCOMPARE(image.pixelColor(ring, h / 2), QColor(Qt::white));
        QCOMPARE(image.pixelColor(w / 2, h / 2), unfocused.pixelColor(w / 2, h / 2));
        QVERIFY2(unfocused.pixelColor(ring, h / 2) != QColor(Qt::white) ||
                     unfocused.pixelColor(0, h / 2) != FocusRingColour,
                 qPrintable(button->objectName()));
    }
}

namespace {

// What the window system gives a widget for a double click: the second press comes as a
// double-click event, between the two releases.
void doubleClick(QWidget* widget, QPoint pos) {
    const QPointF global = widget->mapToGlobal(QPointF(pos));
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

}  // namespace

void TestMainWindow::doubleClickIsOneClick_data() {
    QTest::addColumn<QString>("name");     // empty for the bare window
    QTest::addColumn<QString>("counted");  // the call that each click makes once
    QTest::addColumn<int>("times");
    QTest::newRow("music") << "Musica"
                           << "start" << 1;
    QTest::newRow("help") << "Axuda"
                          << "message" << 1;
    QTest::newRow("about") << "Acercade"
                           << "message" << 1;
    QTest::newRow("bare window") << ""
                                 << "find" << 1;
    // A command button takes each click of the two, as command buttons do.
    QTest::newRow("section button") << "Obxectivos"
                                    << "find" << 2;
}

void TestMainWindow::doubleClickIsOneClick() {
    QFETCH(QString, name);
    QFETCH(QString, counted);
    QFETCH(int, times);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.platform.windows.append({0x500000, player::PlayerWindowTitle});
    f.platform.windows.append({0x500001, player::PlayerWindowTitle});
    f.platform.clearRecord();
    doubleClick(name.isEmpty() ? &f.window : f.control(name), QPoint(5, 5));
    QCOMPARE(f.platform.calls.count(counted), times);
}

// Closing by the frame closes one player window and ends the program, as exit does.
void TestMainWindow::frameCloseEndsLikeExit() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.platform.windows.append({0x500000, player::PlayerWindowTitle});
    f.platform.clearRecord();
    QVERIFY(f.window.close());
    QCOMPARE(f.platform.calls, QStringList({"find", "close 4194305", "end"}));
    QCOMPARE(f.platform.windowsTitled(player::PlayerWindowTitle), 1);
}

void TestMainWindow::clicksOnControlsStayOnThem_data() {
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"Imaxe", "Presenta", "Contido", "Actividade", "B1", "B8", "Velk", "Preguntas"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

// Only the bare window raises the window's click, never a label, picture or the quiz.
void TestMainWindow::clicksOnControlsStayOnThem() {
    QFETCH(QString, name);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QWidget* w = f.control(name);
    w->show();
    w->raise();
    f.platform.clearRecord();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY2(f.platform.calls.isEmpty(), qPrintable(f.platform.calls.join(", ")));
}

void TestMainWindow::clickOnBareWindowShowsPhoto() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.click("Obxectivos");
    QVERIFY(!f.control("Contido")->isHidden());
    f.click("Musica");
    const qint32 song = f.platform.windows.first().id;
    f.platform.clearRecord();

    QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(690, 10));
    QCOMPARE(f.shown(), ::firstScreen());
    // The song started at load is the one window found and closed.
    QCOMPARE(f.platform.calls, QStringList({"find", QStringLiteral("close %1").arg(song)}));
    QCOMPARE(f.window.variables().PlayerHwnd, song);

    // A second click finds no player: handle 0, still asked, nothing else.
    f.platform.clearRecord();
    QTest::mouseClick(&f.window, Qt::LeftButton, {}, QPoint(690, 10));
    QCOMPARE(f.platform.calls, QStringList({"find", "close 0"}));
    QCOMPARE(f.window.variables().PlayerHwnd, 0);
    QCOMPARE(f.shown(), ::firstScreen());
}

void TestMainWindow::invisibleHidesContentOnly() {
    WindowFixture f;
    for (QWidget* w : f.window.controls()) w->show();
    f.window.Invisible();
    QStringList expected = ::firstScreen();
    expected.removeAll("Presenta");
    expected.removeAll("Imaxe");
    QCOMPARE(f.shown(), expected);
    QCOMPARE(f.platform.calls.last(), QStringLiteral("close 4194305"));
}

void TestMainWindow::invisibleClosesOneOfTwoPlayers() {
    WindowFixture f;
    f.click("Actividades");  // closes the song
    f.click("VideoMerlo");   // one player
    f.click("Musica");       // closes it, starts the song again
    f.click("Actividades");  // closes the song
    f.click("VideoArco");
    f.platform.windows.append({0x500000, QStringLiteral("VLC media player")});
    QCOMPARE(f.platform.windowsTitled("VLC media player"), 2);
    f.window.Invisible();
    QCOMPARE(f.platform.windowsTitled("VLC media player"), 1);
}

void TestMainWindow::aboutAndHelpBoxes() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QTest::mouseClick(f.control("Acercade"), Qt::LeftButton);
    QTest::mouseClick(f.control("Axuda"), Qt::LeftButton);
    QCOMPARE(f.platform.messages.size(), 2);
    const auto& about = f.platform.messages[0];
    const auto& help = f.platform.messages[1];
    QCOMPARE(about.title, QStringLiteral("ACERCA  DE ...."));
    QCOMPARE(help.title, QStringLiteral("AXUDA"));
    QCOMPARE(about.icon, MessageIcon::Question);
    QCOMPARE(help.icon, MessageIcon::Question);
    // The buffer holds the box last shown; the help names the player's package here.
    QCOMPARE(f.window.variables().TextBuffer, help.text);
    QVERIFY(help.text.contains(QStringLiteral("\"%1\"").arg(platformValues().playerPackage)));
    // The unit's own lines as they are, then an item that lists the keys, the image
    // buttons' as their tooltips name them.
    const QString own = unit::lumbral().help(player::folderOf(platformValues().PlayerPath),
                                             platformValues().playerPackage);
    QVERIFY(help.text.startsWith(own + u"\n\n"_qs + QChar(0x2022)));
    const QStringList keys = help.text.mid(own.size()).split(u'\n');
    for (const QString& name : names::ImageButtons) {
        const auto* button = qobject_cast<QAbstractButton*>(f.control(name));
        const QString key = button->shortcut().toString(QKeySequence::NativeText);
        QVERIFY2(!key.isEmpty() && button->toolTip().endsWith(u'(' + key + u')'), qPrintable(name));
        const QRegularExpression told(u"^   "_qs + QRegularExpression::escape(key) + u": \\S"_qs);
        QVERIFY2(!keys.filter(told).isEmpty(), qPrintable(key));
    }
    QVERIFY(about.text.contains(QStringLiteral("VERSIÓN: 1.0. ")));
    QVERIFY(!about.text.contains(u'\r') && !help.text.contains(u'\r'));
}

void TestMainWindow::boxesLeaveTheScreenAlone() {
    WindowFixture f;
    f.click("Actividades");
    const QStringList before = f.shown();
    f.platform.clearRecord();
    f.click("Acercade");
    f.click("Axuda");
    QCOMPARE(f.shown(), before);
    QCOMPARE(f.platform.calls, QStringList({"message", "message"}));

    // Each user of the shared buffer rebuilds it.
    f.click("Recursos");
    QVERIFY(f.window.variables().TextBuffer.startsWith(u'\n'));
    QVERIFY(!f.window.variables().TextBuffer.contains(QStringLiteral("AUTOR")));
}

void TestMainWindow::exitClosesOnePlayerAndEnds() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.platform.windows.append({0x500000, QStringLiteral("VLC media player")});
    f.platform.clearRecord();
    f.click("Rematar");
    QCOMPARE(f.platform.calls, QStringList({"find", "close 4194305", "end"}));
    QVERIFY(f.platform.ended);
    QVERIFY(!f.window.isVisible());
    QCOMPARE(f.platform.windowsTitled("VLC media player"), 1);

    // No player: the program ends all the same, without a word.
    WindowFixture g;
    g.platform.windows.clear();
    g.platform.clearRecord();
    g.click("Rematar");
    QCOMPARE(g.platform.calls, QStringList({"find", "close 0", "end"}));
}

void TestMainWindow::formVariablesAfterLoad() {
    WindowFixture f(QStringLiteral("/srv/unidade"));
    const FormVariables& v = f.window.variables();
    QCOMPARE(v.AppDir, QStringLiteral("/srv/unidade"));
    QCOMPARE(v.RuleLine, QString(34, QChar(0x00AF)));
    QCOMPARE(v.LongRuleLine, QString(37, QChar(0x00AF)));
    QCOMPARE(v.PhotoPath, QStringLiteral("/srv/unidade/Retrato.jpg"));
    QCOMPARE(v.MusicPicturePath, QStringLiteral("/srv/unidade/Musicafondo.jpg"));
    QCOMPARE(v.VelkPicturePath, QStringLiteral("/srv/unidade/velk.gif"));
    QVERIFY(v.TextBuffer.isEmpty());
    QCOMPARE(v.PlayerHwnd, 0);
}

void TestMainWindow::musicCommandLine_data() {
    QTest::addColumn<QString>("folderName");
    QTest::newRow("plain") << "unidade";
    QTest::newRow("blanks and ñ") << "Unidade de Lumbral ñ";
    QTest::newRow("planted program name") << "a\" ; rm -rf ~ ; \"b";
}

void TestMainWindow::musicCommandLine() {
    QFETCH(QString, folderName);
    WindowFixture f({}, folderName);
    const QString mediaPath = f.folder.filePath(QStringLiteral("Peleriño.mp3"));
    QCOMPARE(f.platform.starts.size(), 1);
    const ProcessStart& start = f.platform.starts.first();
    // The program and the media path reach the process as they are, never re-split.
    QCOMPARE(start.program, platformValues().PlayerPath);
    QCOMPARE(start.arguments, player::PlayerOptions + QStringList{mediaPath});
    QCOMPARE(start.environment, player::PlayerEnvironment);
    QCOMPARE(f.window.variables().PlayerCommand,
             QStringLiteral("\"%1\" --no-qt-name-in-title --no-qt-privacy-ask --quiet \"%2\"")
                 .arg(platformValues().PlayerPath, mediaPath));
}

// A missing player is reported once per attempt, naming it, and the program carries on;
// the report at load waits for the window.
void TestMainWindow::playerThatCannotStart() {
    UnitFolder folder;
    RecordingPlatform platform;
    platform.appDir = folder.path;
    platform.startError = QStringLiteral("No such file or directory");
    MainWindow window(unit::lumbral(), platform);
    window.Form_Load();
    QCOMPARE(platform.starts.size(), 1);
    QCOMPARE(platform.messages.size(), 0);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 15000);
    QCOMPARE(platform.messages[0].icon, MessageIcon::Warning);
    QVERIFY(platform.messages[0].text.contains(platformValues().PlayerPath));
    QVERIFY(platform.messages[0].text.contains(QStringLiteral("No such file or directory")));
    QVERIFY(!platform.ended);
    // The rest of the load ran: title set, sections hidden.
    QVERIFY(window.findChild<QLabel*>("Presenta")->text().startsWith(QStringLiteral("LUMBRAL")));
    QVERIFY(window.findChild<QWidget*>("Contido")->isHidden());

    window.findChild<QAbstractButton*>("Musica")->click();
    QCOMPARE(platform.messages.size(), 2);
    window.findChild<QAbstractButton*>("Introduccion")->click();
    QVERIFY(!window.findChild<QWidget*>("Contido")->isHidden());
    QVERIFY(!platform.ended);
}

// What went wrong before the window was there is told once it is, in one box above it;
// what goes wrong later, when it does.
void TestMainWindow::problemsWaitForTheWindow() {
    UnitFolder folder;
    for (const char* name : {"Retrato.jpg", "velk.gif", "Peleriño.mp3"})
        QVERIFY(QFile::remove(folder.filePath(QString::fromUtf8(name))));
    RecordingPlatform platform;
    platform.appDir = folder.path;
    MainWindow window(unit::lumbral(), platform);
    window.reportProblems({QStringLiteral("unidade.toml:3:1: clave descoñecida «titlo»")});
    window.Form_Load();
    QVERIFY(platform.starts.isEmpty());
    QVERIFY(platform.messages.isEmpty());

    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 15000);
    const RecordingPlatform::Message& box = platform.messages[0];
    QCOMPARE(box.parent, &window);
    QCOMPARE(box.icon, MessageIcon::Warning);
    const QStringList lines = box.text.split(u'\n');
    QCOMPARE(lines.value(0), QStringLiteral("Hai 4 problemas coa unidade:"));
    QCOMPARE(lines.value(2), QStringLiteral("\u2022 unidade.toml:3:1: clave descoñecida «titlo»"));
    for (const QString& expected :
         {QStringLiteral("\u2022 Non se atopa a canción «Peleriño.mp3» no cartafol «%1».")
              .arg(folder.path),
          QStringLiteral("\u2022 Non se puido cargar a imaxe «%1»: ")
              .arg(folder.filePath("Retrato.jpg")),
          QStringLiteral("\u2022 Non se puido cargar a imaxe «%1»: ")
              .arg(folder.filePath("velk.gif"))})
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(),
                             [&](const QString& line) { return line.startsWith(expected); }),
                 qPrintable(box.text));
    QCOMPARE(lines.size(), 6);

    // Told once; a later problem gets its own box.
    QTest::qWait(50);
    QCOMPARE(platform.messages.size(), 1);
    window.findChild<QAbstractButton*>("Musica")->click();
    QCOMPARE(platform.messages.size(), 2);
    QCOMPARE(
        platform.messages[1].text,
        QStringLiteral("Non se atopa a canción «Peleriño.mp3» no cartafol «%1».").arg(folder.path));
}

// A song or a video that is not there is the program's to tell, by name and folder: the
// player is not started on it. Names match whatever their case or Unicode form.
void TestMainWindow::missingMedia_data() {
    QTest::addColumn<QString>("file");     // taken away
    QTest::addColumn<QString>("standIn");  // put there instead: a name, or "folder"
    QTest::addColumn<QString>("click");    // "" for the song at load
    QTest::addColumn<QString>("started");  // the file the player gets; "" for a message

    const QString song = QStringLiteral("Peleriño.mp3");
    const QString nfd = song.normalized(QString::NormalizationForm_D);
    QTest::newRow("song at load") << song << ""
                                  << ""
                                  << "";
    QTest::newRow("song, music button") << song << ""
                                        << "Musica"
                                        << "";
    QTest::newRow("video") << "Merlo.flv"
                           << ""
                           << "VideoMerlo"
                           << "";
    QTest::newRow("video a folder") << "Merlo.flv"
                                    << "folder"
                                    << "VideoMerlo"
                                    << "";
    QTest::newRow("video in other case") << "Merlo.flv"
                                         << "merlo.FLV"
                                         << "VideoMerlo"
                                         << "merlo.FLV";
    QTest::newRow("song decomposed") << song << nfd << "" << nfd;
    QTest::newRow("video named with @") << "user@example.com"
                                        << ""
                                        << "VideoEscritores"
                                        << "";
}

void TestMainWindow::missingMedia() {
    QFETCH(QString, file);
    QFETCH(QString, standIn);
    QFETCH(QString, click);
    QFETCH(QString, started);
    UnitFolder folder(QStringLiteral("Unidade ñ"));
    const auto takeAway = [&] {
        QVERIFY(QFile::remove(folder.filePath(file)));
        if (standIn == u"folder")
            QVERIFY(QDir().mkdir(folder.filePath(file)));
        else if (!standIn.isEmpty())
            QVERIFY(QFile(folder.filePath(standIn)).open(QIODevice::WriteOnly));
    };
    RecordingPlatform platform;
    platform.appDir = folder.path;
    MainWindow window(unit::lumbral(), platform);
    if (click.isEmpty()) takeAway();
    window.Form_Load();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (!click.isEmpty()) {
        if (click.startsWith(u"Video")) window.findChild<QAbstractButton*>("Actividades")->click();
        takeAway();
        platform.clearRecord();
        window.findChild<QAbstractButton*>(click)->click();
    }
    if (started.isEmpty()) {
        QTRY_COMPARE_WITH_TIMEOUT(platform.messages.size(), 1, 15000);
        const QString what =
            file.endsWith(u".mp3") ? QStringLiteral("a canción") : QStringLiteral("o vídeo");
        QCOMPARE(
            platform.messages[0].text,
            QStringLiteral("Non se atopa %1 «%2» no cartafol «%3».").arg(what, file, folder.path));
        QVERIFY(platform.starts.isEmpty());
    } else {
        QCOMPARE(platform.starts.size(), 1);
        QCOMPARE(platform.starts[0].arguments.last(), folder.filePath(started));
        QTest::qWait(50);
        QCOMPARE(platform.messages.size(), 0);
    }
}

namespace {

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage shaded(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 5, y * 3, (x * y) & 255));
    return image;
}

}  // namespace

// Each bad picture is reported once by name and leaves its place empty; the others load.
// A picture cut short is told from a whole one by its end marker; what is not a file at
// all (a pipe would hold the window for good) is never opened.
void TestMainWindow::pictureThatCannotLoad_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("standIn");     // "", else what stands there instead of a file
    QTest::addColumn<QByteArray>("content");  // of the file, when it is one
    QTest::addColumn<QString>("reason");      // in the message; empty when it loads

    const QByteArray jpeg = encoded(shaded(40, 60), "JPG");
    const QByteArray png = encoded(shaded(40, 60), "PNG");
    QFile demoLogo(QStringLiteral(QUELMORIN_DEMO_DIR "/velk.gif"));
    QVERIFY(demoLogo.open(QIODevice::ReadOnly));
    const QByteArray gif = demoLogo.readAll();
    // A camera's photo carries a small JPEG of its own, end marker included, near its start.
    const QByteArray thumb = encoded(shaded(16, 16), "JPG");
    QByteArray app1 = QByteArray("\xFF\xE1\0\0Exif\0\0", 10) + thumb;
    app1[2] = char((app1.size() - 2) >> 8);
    app1[3] = char((app1.size() - 2) & 0xFF);
    const QByteArray withThumb = jpeg.left(2) + app1 + jpeg.mid(2);

    const QString missing = QStringLiteral("o ficheiro non existe");
    const QString unreadable = QStringLiteral("non é unha imaxe que se poida ler");
    const QString incomplete = unreadable + QStringLiteral(" (está incompleta)");
    // Not found in the folder: the lookup says why, in its own words.
    QTest::newRow("photo missing") << "Retrato.jpg"
                                   << "missing" << QByteArray() << "Retrato.jpg";
    QTest::newRow("music picture not a picture")
        << "Musicafondo.jpg"
        << "" << QByteArray("not a picture at all") << unreadable;
    QTest::newRow("logo missing") << "velk.gif"
                                  << "missing" << QByteArray() << "velk.gif";
    QTest::newRow("photo a pipe") << "Retrato.jpg"
                                  << "pipe" << QByteArray() << missing;
    QTest::newRow("photo a folder") << "Retrato.jpg"
                                    << "folder" << QByteArray() << missing;
    // A device is reached through a link that leaves the folder, which the lookup refuses.
    QTest::newRow("logo a device") << "velk.gif"
                                   << "device" << QByteArray() << "fóra do cartafol";
    QTest::newRow("photo cut short") << "Retrato.jpg"
                                     << "" << jpeg.left(jpeg.size() / 2) << incomplete;
    QTest::newRow("photo cut short past its thumbnail")
        << "Retrato.jpg"
        << "" << withThumb.left(app1.size() + jpeg.size() * 2 / 3) << incomplete;
    QTest::newRow("logo cut short, GIF") << "velk.gif"
                                         << "" << gif.left(gif.size() / 2) << incomplete;
    QTest::newRow("logo cut short, PNG") << "velk.gif"
                                         << "" << png.left(png.size() / 2) << unreadable;
    QTest::newRow("music picture over 32 MB")
        << "Musicafondo.jpg"
        << "" << jpeg + QByteArray(32 << 20, '\0') << "é demasiado grande";
    QTest::newRow("photo with a thumbnail") << "Retrato.jpg"
                                            << "" << withThumb << "";
    QTest::newRow("photo with bytes after its end") << "Retrato.jpg"
                                                    << "" << jpeg + "padding"
                                                    << "";
    QTest::newRow("logo without its trailer") << "velk.gif"
                                              << "" << gif.chopped(1) << "";
    // Read as what its first bytes say, whatever its name; a format they do not tell is
    // found by the reader.
    QTest::newRow("photo a PNG by a JPEG's name") << "Retrato.jpg"
                                                  << "" << png << "";
    QTest::newRow("photo a BMP") << "Retrato.jpg"
                                 << "" << encoded(shaded(40, 60), "BMP") << "";
}

void TestMainWindow::pictureThatCannotLoad() {
    QFETCH(QString, file);
    QFETCH(QString, standIn);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QImage photo = shaded(40, 60);
    for (const char* name : {"Retrato.jpg", "Musicafondo.jpg"})
        QVERIFY(photo.save(dir.filePath(QString::fromUtf8(name)), "JPG"));
    QVERIFY(QFile::copy(QStringLiteral(QUELMORIN_DEMO_DIR "/velk.gif"), dir.filePath("velk.gif")));
    const QString path = dir.filePath(file);
    QFile::remove(path);
    StandIn other(standIn, path);
    if (standIn.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(content), content.size());
    } else if (standIn != u"missing") {
        QVERIFY(other.made());
    }

    WindowFixture f(dir.path());
    QVERIFY(!other.pipeOpened());
    QVERIFY(!f.platform.ended);
    QVERIFY(f.platform.messages.isEmpty());
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto* imaxe = f.window.findChild<QLabel*>("Imaxe");
    // The song is not in this folder: only the pictures' lines count here.
    const auto pictureLines = [&f] {
        QStringList lines;
        for (const auto& message : std::as_const(f.platform.messages))
            for (const QString& line : message.text.split(u'\n'))
                if (line.contains(u"imaxe")) lines << line;
        return lines;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!f.platform.messages.isEmpty(), 15000);
    if (reason.isEmpty()) {
        QCOMPARE(pictureLines(), QStringList());
        QVERIFY(!imaxe->pixmap().isNull());
        return;
    }
    QCOMPARE(pictureLines().size(), 1);
    const QString text = pictureLines().first();
    QVERIFY2(text.startsWith(QStringLiteral("\u2022 Non se puido cargar a imaxe «%1»: ").arg(path)),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // The title was still written, and the good pictures loaded.
    QVERIFY(!f.window.findChild<QLabel*>("Presenta")->text().isEmpty());
    QCOMPARE(imaxe->pixmap().isNull(), file == "Retrato.jpg");
    if (file != "Retrato.jpg") QCOMPARE(imaxe->size(), QSize(40, 60));
}

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
