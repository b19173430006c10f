#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/unit_check.h"
#include "unit/description.h"

// The check's own parts: a quiz that cannot be played, named by the file the description
// gives, with the lines a question file's problems have; a text too long for its place.
class TestUnitCheck : public QObject {
    Q_OBJECT

private slots:
    void quiz_data();
    void quiz();
    void textsThatDoNotFit();
};

void TestUnitCheck::quiz_data() {
    QTest::addColumn<QString>("quizPath");  // as the description names it
    QTest::addColumn<QString>("file");      // made in the folder; "" for none
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");  // in the line "file:line:column: message"; "" none

    QFile demo(QStringLiteral(QUELMORIN_DEMO_DIR "/drive_c/Veltarin/f20.swf"));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    const QByteArray movie = demo.readAll();
    const QString drive = QStringLiteral("c:\\Veltarin\\f20.swf");
    QTest::newRow("the demo movie, by a drive path")
        << drive << "drive_c/Veltarin/f20.swf" << movie << "";
    QTest::newRow("a movie in other case") << "cuestionario.SWF"
                                           << "Cuestionario.swf" << movie << "";
    QTest::newRow("no movie") << "cuestionario.swf"
                              << "" << QByteArray() << "cuestionario.swf";
    QTest::newRow("not Flash") << drive << "drive_c/Veltarin/f20.swf"
                               << QByteArray("<html>un cuestionario</html>")
                               << "drive_c/Veltarin/f20.swf: non é unha película Flash";
    QTest::newRow("cut short") << "f20.swf"
                               << "f20.swf" << movie.left(movie.size() / 2)
                               << "f20.swf: o cuestionario está danado ou incompleto";
    QTest::newRow("a folder in its place")
        << "f20.swf"
        << "f20.swf/" << QByteArray() << "f20.swf: non se atopa o cuestionario";
    QTest::newRow("neither a movie nor questions")
        << "preguntas.pdf"
        << "preguntas.pdf" << QByteArray("%PDF-1.4") << "preguntas.pdf: o cuestionario ha ser";
    // A kind of question the quiz screen cannot ask is reported by its line.
    QTest::newRow("questions, one of them an essay")
        << "preguntas.gift"
        << "preguntas.gift"
        << QByteArray(
               "// Lumbral\n::P1:: Onde naceu Bremondo? {=En Lumbral ~En Merlo}\n\n"
               "::P2:: Escribe unha redacción sobre o merlo. {}\n")
        << "preguntas.gift:4:";
    QTest::newRow("a path out of the folder") << "../f20.swf"
                                              << "" << QByteArray() << "../f20.swf";
}

void TestUnitCheck::quiz() {
    QFETCH(QString, quizPath);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("unidade"));
    QVERIFY(QDir().mkpath(folder));
    // What is outside the folder is never the unit's, even when it is there.
    QVERIFY(QFile(dir.filePath(QStringLiteral("f20.swf"))).open(QIODevice::WriteOnly));
    if (file.endsWith(u'/')) {
        QVERIFY(QDir(folder).mkpath(file));
    } else if (!file.isEmpty()) {
        QVERIFY(QDir(folder).mkpath(QFileInfo(file).path()));
        QFile f(QDir(folder).filePath(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    unit::Unit unit = unit::lumbral();
    unit.folder = folder;
    unit.quizMovie = quizPath;
    const QList<unit::Problem> problems = unit_check::quizProblems(unit, folder);
    QStringList lines;
    for (const unit::Problem& p : problems) lines << unit::describe(p);
    if (problem.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        return;
    }
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(problem), qPrintable(lines.first()));
}

// The built-in unit's texts fit; a section's text with a line too long is named by its
// caption and the line, and a text that runs past the label's bottom as a whole.
void TestUnitCheck::textsThatDoNotFit() {
    QCOMPARE(unit_check::textsThatDoNotFit(unit::lumbral()).size(), 0);
    unit::Unit unit = unit::lumbral();
    unit.sections[0].text = [](const unit::Rules&) {
        return QStringLiteral("Liña curta\n") + QStringLiteral("Unha liña moi longa ").repeated(20);
    };
    unit.writerMenu[0].text = [] { return QStringLiteral("liña\n").repeated(80); };
    const QList<unit::Problem> problems = unit_check::textsThatDoNotFit(unit);
    QCOMPARE(problems.size(), 2);
    QVERIFY2(problems[0].message.startsWith(
                 QStringLiteral("a liña 2 do texto da sección «%1» non cabe no seu espazo")
                     .arg(unit.sections[0].caption)),
             qPrintable(problems[0].message));
    QVERIFY2(problems[1].message.startsWith(
                 QStringLiteral("o texto de «%1» non cabe").arg(unit.writerMenu[0].caption)),
             qPrintable(problems[1].message));
}

QTEST_MAIN(TestUnitCheck)
#include "test_unit_check.moc"
