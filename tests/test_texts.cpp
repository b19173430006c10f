/*
 * Checks the line layout of the unit's long texts and of the about and help texts against a table
 * of numbers for each text. layout_data gives, for each text, its leading empty lines, an optional
 * heading and underline, the lines of each item, the empty lines between items, the usual indents
 * and their exceptions. layout walks the split lines once with a single row cursor and must land
 * exactly on the last line. aboutLines and helpLines then pin, by line index in the same split,
 * the wording that indents alone cannot show.
 */
#include <QTest>

#include "unit/info_texts.h"
#include "unit/section_texts.h"

// The line layout of every long text: where its empty lines, bullets, indents and underlines
// stand. The labels show the texts as they are, so a stray blank or line feed is visible.
class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void aboutLines();
    void helpLines_data();
    void helpLines();
};

namespace {

// A line whose indent differs from its text's usual one. Items and lines count from 1; for
// an item's first line the indent is the number of blanks after the bullet.
struct Indent {
    // Items and lines count from 1, as the loops in layout do, so {13, 2, 9} means the second line
    // of the thirteenth item has nine blanks.
    int item;
    int line;
    int blanks;
};

const QChar Bullet(0x2022);
const QChar Macron(0x00AF);
// Underlines of 34 and 37 macrons; the same strings go into the texts and into the expected
// underline, so layout can count macrons on both sides.
const QString RuleLine(34, Macron);
const QString LongRuleLine(37, Macron);
// These give two help texts, one per player location; only the GNU/Linux one also names a package.
const QString LinuxPlayerFolder = QStringLiteral("/usr/bin/");
const QString LinuxPlayerPackage = QStringLiteral("vlc");
const QString WindowsPlayerFolder = QStringLiteral("C:\\Archivos de programa\\VideoLAN\\VLC\\");

QString blanks(int n) {
    return QString(n, u' ');
}

// The number of blanks at the start of `s` from `from` on.
int blanksFrom(const QString& s, int from) {
    // Counting stops at the string's end, so a line of only blanks yields all of them: "•   " from
    // 1 gives 3.
    int n = 0;
    while (from + n < s.size() && s[from + n] == u' ') ++n;
    return n;
}

QList<int> repeated(int value, int times) {
    // repeated(1, 4) is {1, 1, 1, 1}, one empty line in each of the four gaps between five items.
    return QList<int>(times, value);
}

}  // namespace

// Lets QTest hold and fetch the deviations column, whose element type is a user struct.
Q_DECLARE_METATYPE(QList<Indent>)

void TestTexts::layout_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("leadingEmpty");
    QTest::addColumn<QString>("heading");  // the whole heading line, empty when none
    QTest::addColumn<QString>("underline");
    QTest::addColumn<bool>("bulleted");
    QTest::addColumn<QList<int>>("linesPerItem");
    QTest::addColumn<QList<int>>("emptyBetween");
    QTest::addColumn<int>("firstIndent");  // blanks after the bullet, or before a paragraph
    QTest::addColumn<int>("moreIndent");   // blanks before the further lines of an item
    QTest::addColumn<QList<Indent>>("deviations");
    QTest::addColumn<int>("totalLines");

    const QString none;
    // Its total, traced: 1 leading empty line, heading and underline, 3+3+3+4+5 = 18 item lines
    // and 4 one-line gaps, 25 in all.
    QTest::newRow("Introduccion") << texts::introduction(RuleLine) << 1 << blanks(27) + "LUMBRAL"
                                  << blanks(27) + RuleLine << false << QList<int>{3, 3, 3, 4, 5}
                                  << repeated(1, 4) << 4 << 4 << QList<Indent>{} << 25;
    QTest::newRow("Obxectivos") << texts::objectives() << 2 << none << none << true
                                << QList<int>{2, 3, 2, 2, 5, 3} << repeated(1, 5) << 1 << 4
                                << QList<Indent>{} << 24;
    QTest::newRow("Metodoloxia") << texts::methodology() << 0 << none << none << true
                                 << QList<int>{2, 2, 3, 3, 3, 2, 2} << QList<int>{2, 2, 2, 1, 1, 1}
                                 << 1 << 4 << QList<Indent>{} << 26;
    // The further lines of items 3, 4 and 6 are indented by 3 blanks instead of the usual 4.
    QTest::newRow("Actividades") << texts::activities() << 1 << none << none << true
                                 << QList<int>{2, 2, 2, 2, 2, 3} << repeated(1, 5) << 1 << 4
                                 << QList<Indent>{{3, 2, 3}, {4, 2, 3}, {6, 2, 3}, {6, 3, 3}} << 19;
    QTest::newRow("Secuenciacion")
        << texts::sequencing() << 4 << none << none << true << QList<int>{6, 3} << QList<int>{3}
        << 1 << 4 << QList<Indent>{} << 16;
    // As shown: the main text with the tail appended, one list of seventeen items.
    QTest::newRow("Recursos") << texts::resourcesMain(LongRuleLine) + texts::resourcesTail() << 2
                              << blanks(25) + "RECURSOS BIBLIOGRÁFICOS E VIRTUAIS"
                              << blanks(25) + LongRuleLine << true
                              << repeated(1, 10) + QList<int>{2, 2, 2} + repeated(1, 4)
                              << repeated(0, 16) << 2 << 4 << QList<Indent>{{13, 2, 9}} << 24;
    QTest::newRow("Recursos, tail")
        << texts::resourcesTail() << 1 << none << none << true << repeated(1, 3) << repeated(0, 2)
        << 2 << 4 << QList<Indent>{} << 4;
    QTest::newRow("Biografia") << texts::biography() << 0 << none << none << true
                               << QList<int>{3, 4, 3, 3, 3, 5} << repeated(1, 5) << 1 << 4
                               << QList<Indent>{} << 26;
    QTest::newRow("Anacos") << texts::lifeDetails() << 2 << none << none << true
                            << QList<int>{3, 3, 2, 4, 3, 2} << repeated(1, 5) << 1 << 4
                            << QList<Indent>{} << 24;
    QTest::newRow("Cousiñas") << texts::tastes() << 0 << none << none << true
                              << QList<int>{2, 3, 3, 2, 3, 2, 5} << repeated(1, 6) << 1 << 4
                              << QList<Indent>{} << 26;
    QTest::newRow("Historias") << texts::publisher() << 0 << none << none << true
                               << QList<int>{10, 14, 2} << repeated(0, 2) << 1 << 4
                               << QList<Indent>{} << 26;
    QTest::newRow("About") << info::aboutText(u"GNU/Linux"_qs) << 0 << none << none << true
                           << QList<int>{6, 2} << QList<int>{1} << 1 << 3 << QList<Indent>{} << 9;
    // Both help texts share one layout; only the player line differs.
    for (const QString& help : {info::helpText(LinuxPlayerFolder, LinuxPlayerPackage),
                                info::helpText(WindowsPlayerFolder)}) {
        QTest::addRow("Help, %s", qPrintable(help.split(u'\n')[13].trimmed()))
            << help << 0 << none << none << true << QList<int>{4, 5, 4, 3} << repeated(1, 3) << 1
            << 3 << QList<Indent>{{1, 2, 2}, {1, 3, 2}, {1, 4, 2}, {3, 2, 2},
                                  {3, 3, 2}, {3, 4, 2}, {4, 1, 2}}
            << 19;
    }
}

void TestTexts::layout() {
    QFETCH(QString, text);
    QFETCH(int, leadingEmpty);
    QFETCH(QString, heading);
    QFETCH(QString, underline);
    QFETCH(bool, bulleted);
    QFETCH(QList<int>, linesPerItem);
    QFETCH(QList<int>, emptyBetween);
    QFETCH(int, firstIndent);
    QFETCH(int, moreIndent);
    QFETCH(QList<Indent>, deviations);
    QFETCH(int, totalLines);
    // One gap per pair of neighbouring items, so one entry fewer than there are items.
    QCOMPARE(emptyBetween.size(), linesPerItem.size() - 1);

    QVERIFY(!text.contains(u'\r'));
    // Splitting after a trailing line feed would add an empty last line that totalLines would then
    // count.
    QVERIFY2(!text.endsWith(u'\n'), "ends with a line feed");
    const QStringList lines = text.split(u'\n');
    // No line may pass 76 characters.
    for (const QString& line : lines) QVERIFY2(line.size() <= 76, qPrintable("too long: " + line));
    QCOMPARE(lines.size(), totalLines);
    // Macrons appear only in the underline: a text without a heading must have none, one with a
    // heading exactly as many as its underline.
    QCOMPARE(text.count(Macron), underline.count(Macron));

    auto indentOf = [&](int item, int line, int usual) {
        for (const Indent& d : deviations)
            if (d.item == item && d.line == line) return d.blanks;
        return usual;
    };
    // Rows are reported from 1; value() gives an empty string past the end, so the message is
    // built even when the cursor has run out.
    auto where = [&](qsizetype row) {
        return qPrintable(QStringLiteral("line %1: \"%2\"").arg(row + 1).arg(lines.value(row)));
    };

    qsizetype row = 0;
    for (int i = 0; i < leadingEmpty; ++i, ++row) QVERIFY2(lines[row].isEmpty(), where(row));
    // The underline must follow the heading on the very next line.
    if (!heading.isEmpty()) {
        QCOMPARE(lines[row++], heading);
        QCOMPARE(lines[row++], underline);
    }
    for (int item = 1; item <= linesPerItem.size(); ++item) {
        if (item > 1) {
            // The gap before item n is emptyBetween[n - 2], since the list starts with the gap
            // between items 1 and 2.
            for (int i = 0; i < emptyBetween[item - 2]; ++i, ++row)
                QVERIFY2(lines.value(row).isEmpty(), where(row));
        }
        for (int line = 1; line <= linesPerItem[item - 1]; ++line, ++row) {
            // Checked before indexing, so a table that overstates an item fails here instead of
            // reading past the list.
            QVERIFY2(row < lines.size(), "text ends inside an item");
            const QString& s = lines[row];
            const bool first = line == 1;
            // On a bulleted item's first line the indent is counted after the bullet, from index
            // 1.
            const int start = first && bulleted ? 1 : 0;
            if (start == 1) QVERIFY2(s.startsWith(Bullet), where(row));
            const int wanted = indentOf(item, line, first ? firstIndent : moreIndent);
            QVERIFY2(blanksFrom(s, start) == wanted, where(row));
            QVERIFY2(s.size() > start + wanted, where(row));  // some text after the indent
            // A bullet may stand only at index 0 of a bulleted item's first line.
            QVERIFY2(s.indexOf(Bullet, 1) < 0 && (start == 1 || !s.startsWith(Bullet)), where(row));
        }
    }
    // The cursor must end on the last line: nothing may follow the last item.
    QVERIFY2(row == lines.size(), where(row));
}

void TestTexts::aboutLines() {
    const QStringList lines = info::aboutText(u"GNU/Linux"_qs).split(u'\n');
    QCOMPARE(lines.size(), 9);
    QVERIFY(lines[0].startsWith(QString(Bullet) + " Quelmorin"));
    QVERIFY(lines[1].startsWith("   AUTOR: ") && lines[1].endsWith(")."));
    // The logo's tooltip names the same association.
    QCOMPARE(lines[2], "   COORDINACIÓN: " + info::velkTooltip() + ".");
    QVERIFY(info::velkTooltip().startsWith("VELK (") && info::velkTooltip().endsWith(u')'));
    // The version line keeps a trailing blank.
    QCOMPARE(lines[3], "   VERSIÓN: 1.0. ");
#ifdef Q_OS_WIN
    QCOMPARE(lines[4], "   PLATAFORMA: Windows.");
#else
    QCOMPARE(lines[4], "   PLATAFORMA: GNU/Linux.");
#endif
    QVERIFY(lines[5].startsWith("   CORREO: ") && lines[5].contains(u'@') &&
            lines[5].endsWith(u'.'));
    QVERIFY(lines[6].isEmpty());
    QVERIFY(lines[7].startsWith(QString(Bullet) + " 'Lumbral'"));
    QVERIFY(lines[8].endsWith("Bremondo."));
    // The titles are compared exactly, double blank and four dots included.
    QCOMPARE(info::AboutTitle, "ACERCA  DE ....");
    QCOMPARE(info::HelpTitle, "AXUDA");
}

void TestTexts::helpLines_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("wherePlayer");  // the line that tells where the player comes from
    QTest::newRow("GNU/Linux: the package, not the folder")
        << LinuxPlayerFolder << LinuxPlayerPackage << "  (paquete \"vlc\" da distribución)";
    QTest::newRow("Windows: the folder")
        << WindowsPlayerFolder << QString() << "  en \"" + WindowsPlayerFolder + "\"";
}

// What the indents alone do not show: the two joins, the trailing blanks and the player.
void TestTexts::helpLines() {
    QFETCH(QString, folder);
    QFETCH(QString, package);
    QFETCH(QString, wherePlayer);
    const QStringList lines = info::helpText(folder, package).split(u'\n');
    QCOMPARE(lines.size(), 19);
    for (int row : {2, 7}) {
        const QString text = lines[row].trimmed();
        QVERIFY2(text.count("  ") == 1 && !text.contains("   "), qPrintable(lines[row]));
    }
    // Exactly three trailing blanks, not four.
    QVERIFY(lines[16].endsWith("   ") && !lines[16].endsWith("    "));
    QCOMPARE(lines[13], wherePlayer);
    QVERIFY(lines[12].endsWith(u"o reprodutor VLC"_qs));
    QVERIFY(lines[7].endsWith("APROBAR."));
    QVERIFY(lines[9].contains("5 seg."));
    // The keyboard's ways out of the quiz, beside it.
    QVERIFY(lines[9].endsWith("Esc: volver á foto; F6: saír."));
    QVERIFY(lines[6].contains("20") && lines[6].contains("25"));
    QVERIFY(lines[17].contains("\"1024x768\"") && lines[18] == "   \"800x600\".");
}

QTEST_GUILESS_MAIN(TestTexts)
#include "test_texts.moc"
