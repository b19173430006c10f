/*
 * Drives the unit-choice functions against a throwaway folder tree. The tree has three XDG data
 * folders, a program folder, and unit folders that hold only a description file. The checks cover
 * three things: the order and deduplication of installed units, which folder `unitToOpen` returns
 * in each situation, and how `open` reports a bad description. Where `unitToOpen` shows its modal
 * chooser, a polling timer armed beforehand presses keys inside that dialog's event loop.
 * `RecordingPlatform` collects message boxes, so a failed open can be inspected without any real
 * dialog.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/unit_choice.h"
#include "platform/recording/recording_platform.h"
#include "unit/description.h"

// Which unit the program opens when it is not told: its own folder's, an installed one, one
// the user picks among several, or its own; and a unit that cannot give a window.
class TestUnitChoice : public QObject {
    Q_OBJECT

private slots:
    void init();
    void installedUnits_data();
    void installedUnits();
    void unitToOpen_data();
    void unitToOpen();
    void chooserByMouse();
    void brokenDescriptionGivesNoWindow();

private:
    // Held by pointer so `init` can replace it with a fresh directory. The old one is deleted with
    // its contents, so no test sees another's units.
    std::unique_ptr<QTemporaryDir> m_root;
    // Every path the tests build or compare goes through here, which keeps the expectations
    // relative to the temporary root.
    QString path(const QString& relative) const { return m_root->filePath(relative); }
    // Creates the folder with all its parents and an empty description file, which is enough for
    // the folder to count as an installed unit.
    void makeUnit(const QString& relative) const;
};

namespace {

// Presses `keys` in the first modal dialog that opens, once it has the keyboard.
void answerChooser(const QList<Qt::Key>& keys) {
    // The timer has no parent and is started before the blocking call, so it ticks inside the
    // chooser's own event loop every 50 ms.
    auto* poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, keys] {
        QWidget* dialog = QApplication::activeModalWidget();
        // Waits until the dialog is active; key clicks sent before it has focus would reach no
        // widget of it.
        if (!dialog || !dialog->isActiveWindow()) return;
        // Deletion is deferred, so the lambda can finish. Stopping the timer keeps a later tick
        // from pressing the keys a second time.
        poll->deleteLater();
        poll->stop();
        // The keys go, in order, to whichever widget holds focus, normally the chooser's list.
        for (const Qt::Key key : keys) QTest::keyClick(QApplication::focusWidget(), key);
    });
    poll->start();
}

}  // namespace

// The data folders as the XDG variables name them: the user's, then two of the system's.
void TestUnitChoice::init() {
    m_root = std::make_unique<QTemporaryDir>();
    // QtTest runs `init` before each test function, so every test starts from three empty data
    // folders under a new root.
    for (const char* folder : {"home", "local", "usr"}) QDir(m_root->path()).mkdir(folder);
    qputenv("XDG_DATA_HOME", path("home").toUtf8());
    // `local` comes before `usr` in the colon-separated list; the ordering row expects units found
    // in that order.
    qputenv("XDG_DATA_DIRS", (path("local") + u':' + path("usr")).toUtf8());
}

void TestUnitChoice::makeUnit(const QString& relative) const {
    QVERIFY(QDir().mkpath(path(relative)));
    QFile description(path(relative + u'/' + unit::DescriptionFile));
    QVERIFY(description.open(QIODevice::WriteOnly));
}

void TestUnitChoice::installedUnits_data() {
    QTest::addColumn<QStringList>("units");     // folders made with a description
    QTest::addColumn<QStringList>("others");    // folders made without one
    QTest::addColumn<QString>("link");          // "from=to", a link to a folder
    QTest::addColumn<QStringList>("expected");  // as found, in order

    const QString home = QStringLiteral("home/quelmorin/unidades/");
    const QString local = QStringLiteral("local/quelmorin/unidades/");
    const QString usr = QStringLiteral("usr/quelmorin/unidades/");
    QTest::newRow("none") << QStringList{} << QStringList{} << "" << QStringList{};
    QTest::newRow("one in the system")
        << QStringList{usr + "lumbral"} << QStringList{} << "" << QStringList{usr + "lumbral"};
    // Expected order: the user's folder first, then each system folder in list order, and by name
    // within one folder, so `usr` b and a come out as a, b.
    QTest::newRow("the user's first, then by name")
        << QStringList{usr + "b", usr + "a", local + "c", home + "z"} << QStringList{} << ""
        << QStringList{home + "z", local + "c", usr + "a", usr + "b"};
    // Folders without a description are skipped, including one inside `unidades` named like the
    // program.
    QTest::newRow("a folder without a description")
        << QStringList{usr + "lumbral"} << QStringList{usr + "fotos", home + "quelmorin"} << ""
        << QStringList{usr + "lumbral"};
    // `others` creates the user's `unidades` folder so the link can be made in it. `home/mesma`
    // points at the system's `lumbral`, and only the first path to reach it, the user's, is
    // listed.
    QTest::newRow("one unit reached twice")
        << QStringList{usr + "lumbral"} << QStringList{home} << home + "mesma=" + usr + "lumbral"
        << QStringList{home + "mesma"};
}

void TestUnitChoice::installedUnits() {
    QFETCH(QStringList, units);
    QFETCH(QStringList, others);
    QFETCH(QString, link);
    QFETCH(QStringList, expected);
    for (const QString& unit : units) makeUnit(unit);
    for (const QString& other : others) QVERIFY(QDir().mkpath(path(other)));
    if (!link.isEmpty())
        QVERIFY(QFile::link(path(link.section(u'=', 1)), path(link.section(u'=', 0, 0))));
    QStringList found = unit_choice::installedUnits();
    // Results are made relative to the root so they can be compared with the relative
    // expectations.
    for (QString& folder : found) folder = QDir(m_root->path()).relativeFilePath(folder);
    QCOMPARE(found, expected);
}

void TestUnitChoice::unitToOpen_data() {
    QTest::addColumn<QStringList>("programFiles");  // in the program's folder
    QTest::addColumn<QStringList>("installed");     // units below usr/quelmorin/unidades
    QTest::addColumn<QList<Qt::Key>>("keys");       // in the chooser, when it opens
    QTest::addColumn<QString>("expected");          // relative; "" for the built-in unit
    QTest::addColumn<bool>("quit");

    const QList<Qt::Key> none;
    const QString usr = QStringLiteral("usr/quelmorin/unidades/");
    // A description in the program folder wins even though an installed unit exists.
    QTest::newRow("its own description")
        << QStringList{"unidade.toml"} << QStringList{"a"} << none << "program" << false;
    // A built-in unit's file in the program folder, matched regardless of letter case, gives the
    // built-in unit (empty folder) over an installed one.
    QTest::newRow("the built-in unit's files, in any case")
        << QStringList{"retrato.JPG"} << QStringList{"a"} << none << "" << false;
    QTest::newRow("nothing anywhere") << QStringList{} << QStringList{} << none << "" << false;
    // A single installed unit is returned without the chooser appearing, so no keys are armed.
    QTest::newRow("one installed")
        << QStringList{} << QStringList{"a"} << none << usr + "a" << false;
    QTest::newRow("several, the second chosen")
        << QStringList{} << QStringList{"a", "b", "c"}
        << QList<Qt::Key>{Qt::Key_Down, Qt::Key_Enter} << usr + "b" << false;
    // Return alone picks the first unit, so the chooser starts with its first line selected.
    QTest::newRow("several, the first by Return")
        << QStringList{} << QStringList{"a", "b"} << QList<Qt::Key>{Qt::Key_Return} << usr + "a"
        << false;
    // Escape returns an empty folder and sets the quit flag, unlike the rows that give the
    // built-in unit.
    QTest::newRow("several, left by Escape")
        << QStringList{} << QStringList{"a", "b"} << QList<Qt::Key>{Qt::Key_Escape} << "" << true;
}

void TestUnitChoice::unitToOpen() {
    QFETCH(QStringList, programFiles);
    QFETCH(QStringList, installed);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, expected);
    QFETCH(bool, quit);
    QVERIFY(QDir().mkpath(path("program")));
    for (const QString& file : programFiles)
        QVERIFY(QFile(path("program/" + file)).open(QIODevice::WriteOnly));
    for (const QString& unit : installed) makeUnit("usr/quelmorin/unidades/" + unit);
    // This must come before `unitToOpen`, which does not return while the chooser is open.
    if (!keys.isEmpty()) answerChooser(keys);

    bool left = false;
    const QString folder = unit_choice::unitToOpen(path("program"), &left);
    // An empty expectation means a null `QString`, not the program folder.
    QCOMPARE(folder, expected.isEmpty() ? QString() : path(expected));
    QCOMPARE(left, quit);
}

// Each unit on its line with its folder; a double click opens it.
void TestUnitChoice::chooserByMouse() {
    UnitChooser chooser(
        {{path("a"), QStringLiteral("Lumbral")}, {path("b"), QStringLiteral("Outra unidade")}});
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    auto* list = chooser.findChild<QTreeWidget*>();
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), 2);
    // Column 0 holds the unit's name and column 1 its folder.
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Outra unidade"));
    QCOMPARE(list->topLevelItem(1)->text(1), path("b"));
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    // A single click first selects the second line, then the double click on the same point opens
    // it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // Waits up to 15 s for the dialog to be accepted, since the double click takes effect through
    // queued events.
    QTRY_COMPARE_WITH_TIMEOUT(chooser.result(), int(QDialog::Accepted), 15000);
    QCOMPARE(chooser.chosenFolder(), path("b"));
}

// A description that cannot give a whole window is told in a box over no window, naming
// the folder and the problem with its line; the built-in unit needs no folder.
void TestUnitChoice::brokenDescriptionGivesNoWindow() {
    RecordingPlatform platform;
    // An empty folder asks for the built-in unit; the test expects it with an empty folder, the
    // built-in caption and no problems.
    const std::optional<unit_choice::Opened> builtIn = unit_choice::open({}, platform);
    QVERIFY(builtIn);
    QVERIFY(builtIn->unit.folder.isEmpty());
    QCOMPARE(builtIn->unit.windowCaption, unit::lumbral().windowCaption);
    QVERIFY(builtIn->problems.isEmpty());

    makeUnit("rota");
    QFile description(path("rota/" + unit::DescriptionFile));
    QVERIFY(description.open(QIODevice::WriteOnly));
    // An unterminated string and an unclosed table header, so the description cannot be parsed.
    description.write("titulo = \"Sen pechar\n[seccions\n");
    description.close();
    QVERIFY(!unit_choice::open(path("rota"), platform));
    // Exactly one box is shown, and its null parent is what "over no window" means here.
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].parent, nullptr);
    const QString text = platform.messages[0].text;
    QVERIFY2(
        text.startsWith(
            QStringLiteral("Non se pode abrir a unidade do cartafol «%1»:\n\n").arg(path("rota"))),
        qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("unidade.toml:")), qPrintable(text));
}

QTEST_MAIN(TestUnitChoice)
#include "test_unit_choice.moc"
