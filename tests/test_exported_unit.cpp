#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"
#include "unit/description.h"
#include "window_fixture.h"

// The built-in unit written out as a folder and read back gives the same window: the same
// first screen to the pixel, and every control the same, in every screen the buttons lead to.
class TestExportedUnit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void firstScreenToThePixel();
    void sameControlsOnEveryScreen_data();
    void sameControlsOnEveryScreen();
    void sameBoxesAndPlayerStarts();

private:
    // The built-in unit over a folder with the demo's files, and the unit read from its
    // written-out description with the same files beside it.
    UnitFolder m_builtInFiles;
    QTemporaryDir m_exported;
    QString m_folder;
    std::optional<unit::Unit> m_read;

    struct Pair {
        RecordingPlatform builtInPlatform, readPlatform;
        std::unique_ptr<MainWindow> builtIn, read;
    };
    std::unique_ptr<Pair> makePair() const;
};

namespace {

// Every control as the user and a screen reader meet it, in design order.
QStringList described(const MainWindow& window) {
    QStringList lines;
    for (const QWidget* w : window.controls()) {
        QString text;
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        const QRect g = w->geometry();
        lines << QStringLiteral("%1 %2 %3 %4,%5 %6x%7 tip=%8 name=%9 text=%10")
                     .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
                          w->isHidden() ? u"hidden"_qs : u"shown"_qs)
                     .arg(g.x())
                     .arg(g.y())
                     .arg(g.width())
                     .arg(g.height())
                     .arg(w->toolTip(), w->accessibleName(), text);
    }
    return lines;
}

// The controls in the order Tab walks them, from the first section button.
QStringList tabOrder(const MainWindow& window) {
    QStringList order;
    const QWidget* start = window.controls().first();
    const QWidget* w = start;
    do {
        if (w->parentWidget() == &window && w->focusPolicy() & Qt::TabFocus)
            order << w->objectName();
        w = w->nextInFocusChain();
    } while (w && w != start && order.size() < 100);
    return order;
}

void copyFiles(const QString& from, const QString& to) {
    const QStringList names = QDir(from).entryList(QDir::Files);
    for (const QString& name : names)
        QVERIFY2(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)), qPrintable(name));
}

}  // namespace

void TestExportedUnit::initTestCase() {
    m_folder = m_exported.filePath(QStringLiteral("Lumbral ñ"));
    const QString why = unit::exportUnitFolder(unit::lumbral(), m_folder);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QVERIFY(QFileInfo(QDir(m_folder).filePath(unit::DescriptionFile)).isFile());
    copyFiles(m_builtInFiles.path, m_folder);
    const unit::ReadUnit read = unit::readUnitFolder(m_folder);
    for (const unit::Problem& problem : read.problems) qWarning() << unit::describe(problem);
    QVERIFY(read.problems.isEmpty());
    QVERIFY(read.unit);
    m_read = read.unit;
    QCOMPARE(QFileInfo(m_read->folder).canonicalFilePath(),
             QFileInfo(m_folder).canonicalFilePath());
}

std::unique_ptr<TestExportedUnit::Pair> TestExportedUnit::makePair() const {
    auto pair = std::make_unique<Pair>();
    pair->builtInPlatform.appDir = m_builtInFiles.path;
    // The program's own folder holds nothing of the read unit: its files come from its own.
    pair->readPlatform.appDir = m_exported.filePath(QStringLiteral("program"));
    pair->builtIn = std::make_unique<MainWindow>(unit::lumbral(), pair->builtInPlatform);
    pair->read = std::make_unique<MainWindow>(*m_read, pair->readPlatform);
    pair->builtIn->Form_Load();
    pair->read->Form_Load();
    return pair;
}

void TestExportedUnit::firstScreenToThePixel() {
    const std::unique_ptr<Pair> pair = makePair();
    QVERIFY(pair);
    QCOMPARE(pair->read->size(), pair->builtIn->size());
    // Each as the active window, as a start shows it: the first button has the focus ring.
    const auto shown = [](MainWindow& window) {
        window.show();
        if (!QTest::qWaitForWindowActive(&window, 15000)) return QImage();
        const QImage image = window.grab().toImage();
        window.hide();
        return image;
    };
    const QImage builtIn = shown(*pair->builtIn);
    const QImage read = shown(*pair->read);
    QVERIFY(!builtIn.isNull() && !read.isNull());
    QCOMPARE(read.size(), builtIn.size());
    for (int y = 0; y < read.height(); ++y)
        for (int x = 0; x < read.width(); ++x)
            if (read.pixel(x, y) != builtIn.pixel(x, y)) {
                builtIn.save(QDir::temp().filePath("exported-unit-builtin.png"));
                read.save(QDir::temp().filePath("exported-unit-read.png"));
                QFAIL(qPrintable(QStringLiteral("first difference at %1,%2 (both saved in %3)")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QDir::tempPath())));
            }
    QCOMPARE(pair->read->windowTitle(), pair->builtIn->windowTitle());
}

// The screens every button leads to: each section, each writer section from the writer
// menu, the window's own surface.
void TestExportedUnit::sameControlsOnEveryScreen_data() {
    QTest::addColumn<QStringList>("handlers");
    QTest::newRow("first screen") << QStringList{};
    for (const unit::Section& section : unit::lumbral().sections)
        QTest::newRow(qPrintable(section.control)) << QStringList{section.control + u"_Click"_qs};
    for (const unit::WriterSection& writer : unit::lumbral().writerMenu) {
        const QString menu =
            std::find_if(unit::lumbral().sections.cbegin(), unit::lumbral().sections.cend(),
                         [](const unit::Section& s) { return s.shows == unit::Shows::WriterMenu; })
                ->control;
        QTest::newRow(qPrintable(writer.control))
            << QStringList{menu + u"_Click"_qs, writer.control + u"_Click"_qs};
    }
    QTest::newRow("back to the photo") << QStringList{"Introduccion_Click", "Form_Click"};
}

void TestExportedUnit::sameControlsOnEveryScreen() {
    QFETCH(QStringList, handlers);
    const std::unique_ptr<Pair> pair = makePair();
    QVERIFY(pair);
    for (const QString& name : handlers) {
        const auto builtIn = pair->builtIn->handler(name);
        const auto read = pair->read->handler(name);
        QVERIFY2(builtIn && read, qPrintable(name));
        builtIn();
        read();
    }
    QCOMPARE(described(*pair->read), described(*pair->builtIn));
    QCOMPARE(tabOrder(*pair->read), tabOrder(*pair->builtIn));
    // TextBuffer is left out: a description's text file holds a section's tail too, so the
    // read unit shows the same caption without passing the tail through it.
}

// The About and Help boxes say the same, and each video and the song start the player on
// the same file, in the unit's folder.
void TestExportedUnit::sameBoxesAndPlayerStarts() {
    const std::unique_ptr<Pair> pair = makePair();
    QVERIFY(pair);
    QStringList handlers{"Acercade_Click", "Axuda_Click", "Musica_Click"};
    for (const unit::Video& video : unit::lumbral().videos)
        handlers << u"Actividades_Click"_qs << video.control + u"_Click"_qs;
    for (const QString& name : handlers) {
        pair->builtIn->handler(name)();
        pair->read->handler(name)();
    }
    const auto boxes = [](const RecordingPlatform& p) {
        QStringList texts;
        for (const RecordingPlatform::Message& m : p.messages) texts << m.title + u'\n' + m.text;
        return texts;
    };
    QCOMPARE(boxes(pair->readPlatform), boxes(pair->builtInPlatform));
    QCOMPARE(pair->readPlatform.starts.size(), pair->builtInPlatform.starts.size());
    for (qsizetype i = 0; i < pair->readPlatform.starts.size(); ++i) {
        const ProcessStart& read = pair->readPlatform.starts[i];
        const ProcessStart& builtIn = pair->builtInPlatform.starts[i];
        QCOMPARE(read.style, builtIn.style);
        QCOMPARE(QFileInfo(read.arguments.last()).fileName(),
                 QFileInfo(builtIn.arguments.last()).fileName());
        QCOMPARE(QFileInfo(QFileInfo(read.arguments.last()).path()).canonicalFilePath(),
                 QFileInfo(m_folder).canonicalFilePath());
    }
}

QTEST_MAIN(TestExportedUnit)
#include "test_exported_unit.moc"
