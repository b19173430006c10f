/*
 * Checks the built-in unit's description for consistency and the README's table against it. One
 * test gathers every control name, from sections, writer menu, videos and the window's fixed list,
 * and requires them distinct, as it does the unit's files. Another ties each section's text to
 * what it shows. The last parses the README table and compares its file column, in order, with the
 * unit's files followed by the quiz movie.
 */
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "unit/unit.h"

// The unit's description holds together, and the README's table of its files says what it
// says.
class TestUnit : public QObject {
    Q_OBJECT

private slots:
    void controlsAreNamedOnce();
    void everyTextSectionHasItsText();
    void readmeListsTheFiles();
};

void TestUnit::controlsAreNamedOnce() {
    const unit::Unit& u = unit::lumbral();
    QStringList names;
    for (const unit::Section& s : u.sections) names << s.control;
    for (const unit::WriterSection& w : u.writerMenu) names << w.control;
    for (const unit::Video& v : u.videos) names << v.control;
    // The window's own controls share the namespace of the handlers.
    names << QStringList{"Musica",     "Axuda",    "Acercade", "Rematar",   "Velk", "Contido",
                         "Actividade", "Presenta", "Imaxe",    "Preguntas", "Form"};
    // A set as large as the list means no name was repeated.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    const QStringList files = u.files();
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), files.size());
}

void TestUnit::everyTextSectionHasItsText() {
    for (const unit::Section& s : unit::lumbral().sections) {
        const bool showsText =
            s.shows == unit::Shows::Contido || s.shows == unit::Shows::Actividade;
        // A section has a text exactly when it shows Contido or Actividade.
        QVERIFY2(bool(s.text) == showsText, qPrintable(s.control));
        QVERIFY2(!s.withVideos || s.shows == unit::Shows::Actividade, qPrintable(s.control));
    }
    for (const unit::WriterSection& w : unit::lumbral().writerMenu)
        QVERIFY2(w.text && !w.text().isEmpty(), qPrintable(w.control));
}

// The table in the README's unit-folder section: its file column, backticks and commas aside.
void TestUnit::readmeListsTheFiles() {
    QFile readme(QStringLiteral(QUELMORIN_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(u"| File | Used for |"_qs);
    QVERIFY(start >= 0);
    QStringList listed;
    static const QRegularExpression file(u"`([^`]+)`"_qs);
    // mid(2) skips the header row and the separator row below it; the first line not opening with
    // a pipe ends the table.
    for (const QString& line : text.mid(start).split(u'\n').mid(2)) {
        if (!line.startsWith(u'|')) break;
        // Section 1 between pipes is the first column.
        const QString cell = line.section(u'|', 1, 1);
        for (auto m = file.globalMatch(cell); m.hasNext();) listed << m.next().captured(1);
    }
    const unit::Unit& u = unit::lumbral();
    QStringList expected = u.files();
    QString quiz = u.quizMovie;
    expected
        << quiz.replace(u'\\', u'/').replace(QRegularExpression(u"^([a-z]):"_qs), u"drive_\\1"_qs);
    // Order counts: the README must list the files in files() order, with the quiz movie last.
    QCOMPARE(listed, expected);
}

QTEST_GUILESS_MAIN(TestUnit)
#include "test_unit.moc"
