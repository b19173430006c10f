#include <QFileInfo>
#include <QLabel>
#include <QTest>

#include "app/controls.h"
#include "unit/description.h"
#include "unit/unit.h"
#include "window_fixture.h"

// A second, tiny unit through the real window: what it shows and plays comes from its
// description alone, and nothing of the program's own unit turns up.
class TestOtherUnit : public QObject {
    Q_OBJECT

private slots:
    void builtFromTheDescription();
    void clicks_data();
    void clicks();
};

namespace {

// Read from its folder as a teacher's unit is; its description holds all that follows.
const unit::Unit& tiny() {
    static const unit::Unit u = [] {
        const unit::ReadUnit read =
            unit::readUnitFolder(QStringLiteral(QUELMORIN_TEST_UNITS "/other"));
        QStringList problems;
        for (const unit::Problem& p : read.problems) problems << unit::describe(p);
        if (!read.unit || !problems.isEmpty()) qFatal("%s", qPrintable(problems.join(u'\n')));
        return *read.unit;
    }();
    return u;
}

// The description as read, its media in a folder of the test's own.
unit::Unit inFolder(const QString& folder) {
    unit::Unit u = tiny();
    u.folder = folder;
    return u;
}

struct TinyWindow {
    UnitFolder folder{{}, tiny()};
    unit::Unit unit = inFolder(folder.path);
    RecordingPlatform platform;
    MainWindow window{unit, platform};
    TinyWindow() {
        platform.appDir = folder.path;
        window.Form_Load();
    }
    QStringList shown() const {
        QStringList names;
        for (QWidget* w : window.controls())
            if (!w->isHidden()) names << w->objectName();
        return names;
    }
};

}  // namespace

void TestOtherUnit::builtFromTheDescription() {
    TinyWindow f;
    QStringList names;
    for (QWidget* w : f.window.controls()) names << w->objectName();
    QCOMPARE(names, (QStringList{"Primeira", "Segunda", "OVideo", "B1", "B2", "Musica", "Axuda",
                                 "Acercade", "Rematar", "Velk", "Contido", "Actividade", "Presenta",
                                 "Imaxe", "Preguntas"}));
    QCOMPARE(f.window.windowTitle(), u"Proba - Unidade Mínima"_qs);
    auto* first = f.window.findChild<GraphicalButton*>(u"Primeira"_qs);
    QVERIFY(first);
    QCOMPARE(first->text(), u"PRIMEIRA"_qs);
    QCOMPARE(first->faceColor(), QColor(1, 2, 3));
    QCOMPARE(first->geometry(), QRect(20, 40, 113, 49));
    QCOMPARE(f.window.findChild<QLabel*>(u"Presenta"_qs)->text(), u"MÍNIMA"_qs);
    // Its own song at start, its own pictures asked for.
    QCOMPARE(f.platform.starts.size(), 1);
    QCOMPARE(QFileInfo(f.platform.starts.first().arguments.last()).fileName(), u"canción.ogg"_qs);
    QCOMPARE(QFileInfo(f.window.variables().PhotoPath).fileName(), u"foto.png"_qs);
    // Nothing by the names of the program's own unit.
    for (const char* name : {"Introduccion", "Avaliacion", "Biografia", "VideoVida", "B3"})
        QVERIFY2(!f.window.findChild<QWidget*>(QString::fromUtf8(name)), name);
    QVERIFY(!f.window.handler(u"Introduccion_Click"_qs));
}

void TestOtherUnit::clicks_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QStringList>("content");  // shown besides the buttons and pictures
    QTest::addColumn<QString>("caption");      // of the label shown, if any
    QTest::addColumn<QString>("started");      // the file the player got, if any

    const QString rule = QString(34, QChar(0xAF));
    QTest::newRow("first section")
        << "Primeira_Click" << QStringList{"Contido"} << u"Texto un\n"_qs + rule << QString();
    QTest::newRow("second, with its tail and the video")
        << "Segunda_Click" << QStringList{"OVideo", "Actividade"} << u"Texto dous\ne a cola"_qs
        << QString();
    QTest::newRow("the video") << "OVideo_Click" << QStringList{} << QString() << u"video.webm"_qs;
    QTest::newRow("the window") << "Form_Click" << QStringList{"Presenta", "Imaxe"} << QString()
                                << QString();
}

void TestOtherUnit::clicks() {
    QFETCH(QString, handler);
    QFETCH(QStringList, content);
    QFETCH(QString, caption);
    QFETCH(QString, started);

    TinyWindow f;
    if (handler == u"OVideo_Click") f.window.handler(u"Segunda_Click"_qs)();
    f.platform.clearRecord();
    const std::function<void()> run = f.window.handler(handler);
    QVERIFY2(run, qPrintable(handler));
    run();

    const QStringList chrome{"Primeira", "Segunda",  "B1",      "B2",  "Musica",
                             "Axuda",    "Acercade", "Rematar", "Velk"};
    QStringList shown = f.shown();
    for (const QString& c : chrome) shown.removeOne(c);
    QCOMPARE(shown, content);
    if (!caption.isEmpty()) {
        auto* label = f.window.findChild<QLabel*>(content.last());
        QCOMPARE(label->text(), caption);
    }
    const QString file = f.platform.starts.isEmpty()
                             ? QString()
                             : QFileInfo(f.platform.starts.last().arguments.last()).fileName();
    QCOMPARE(file, started);
}

QTEST_MAIN(TestOtherUnit)
#include "test_other_unit.moc"
