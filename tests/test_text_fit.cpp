#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "app/control_table.h"
#include "app/controls.h"
#include "app/text_fit.h"
#include "unit/unit.h"

// Every text in its body label at the design size and font: no line may wrap (the line
// breaks are the text's own) and no line may fall below the label's bottom edge. CTest
// runs it again at the scales the design takes on larger screens (QT_SCALE_FACTOR), where
// each line is also drawn and must come out as one row.
class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fits_data();
    void fits();
    void misfits_data();
    void misfits();
};

namespace {

// The height of the ink a label draws, in the screen's pixels.
int inkHeight(QWidget& label) {
    const QImage image = label.grab().toImage();
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

QSize designSize(const QString& name) {
    return text_fit::labelSize(unit::lumbral(), name);
}

}  // namespace

// Measured with another face the widths would say nothing about the real labels.
void TestTextFit::initTestCase() {
    const QString family = QFontInfo(bodyFont()).family();
    QVERIFY2(family == "Arial" || family == "Liberation Sans",
             qPrintable("the body font resolves to \"" + family +
                        "\"; install Arial or Liberation Sans (fonts-liberation2)"));
    QCOMPARE(designSize("Contido"), QSize(529, 497));
    QCOMPARE(designSize("Actividade"), QSize(521, 369));
}

void TestTextFit::fits_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    // Every text the unit shows, in the label it goes to.
    const unit::Unit& u = unit::lumbral();
    const unit::Rules rules{QString(34, QChar(0xAF)), QString(37, QChar(0xAF))};
    for (const unit::Section& s : u.sections) {
        if (!s.text) continue;
        const char* label = s.shows == unit::Shows::Actividade ? "Actividade" : "Contido";
        QTest::newRow(qPrintable(s.control))
            << label << s.text(rules) + (s.tail ? s.tail() : QString());
    }
    for (const unit::WriterSection& w : u.writerMenu)
        QTest::newRow(qPrintable(w.control)) << "Contido" << w.text();
}

void TestTextFit::fits() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    const QSize size = designSize(label);

    TextLabel shown(nullptr);
    shown.setFont(bodyFont());
    shown.resize(size);
    shown.setCaption(text);

    // The measure the unit's check uses.
    const QList<text_fit::Misfit> misfits = text_fit::measure(text, size);
    for (const text_fit::Misfit& misfit : misfits)
        qWarning("line %d: %s", misfit.line, qPrintable(misfit.why));
    QVERIFY(misfits.isEmpty());
    // The label lays the text out as it will draw it: as many rows as lines, all inside.
    const QFontMetrics metrics(shown.font());
    const QStringList lines = text.split(u'\n');
    const int height = shown.heightForWidth(size.width());
    QCOMPARE(height, shown.heightForWidth(4 * size.width()));
    QVERIFY2(height <= size.height(), qPrintable(QString::number(height)));

    // Drawn at the screen's scale, a line stays on one row: a wrapped one would take two.
    TextLabel one(nullptr);
    one.setFont(bodyFont());
    one.resize(size.width(), 3 * metrics.lineSpacing());
    const double dpr = one.devicePixelRatioF();
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty()) continue;
        one.setCaption(line);
        const int ink = inkHeight(one);
        QVERIFY2(
            ink <= 1.3 * metrics.lineSpacing() * dpr,
            qPrintable(QStringLiteral("at %1, %2 px high: \"%3\"").arg(dpr).arg(ink).arg(line)));
    }
}

// The measure fails what does not fit, naming the line, and only that.
void TestTextFit::misfits_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lines");  // the lines reported, 0 for the whole text

    const QSize size = designSize("Contido");
    const QString wide = QStringLiteral("Unha liña que non cabe no espazo, ").repeated(6);
    QTest::newRow("fits") << QStringLiteral("Unha liña\n\n\u2022 outra") << QList<int>{};
    QTest::newRow("second line too wide") << "Unha liña\n" + wide << QList<int>{2};
    QTest::newRow("two lines too wide") << wide + "\nbreve\n" + wide << QList<int>{1, 3};
    QTest::newRow("too many lines")
        << QStringLiteral("liña\n").repeated(size.height() / 8) << QList<int>{0};
    QTest::newRow("a caption of 2,000 characters") << QString(2000, u'x') << QList<int>{1};
}

void TestTextFit::misfits() {
    QFETCH(QString, text);
    QFETCH(QList<int>, lines);
    QList<int> reported;
    for (const text_fit::Misfit& misfit : text_fit::measure(text, designSize("Contido"))) {
        reported << misfit.line;
        QVERIFY(!misfit.why.isEmpty());
    }
    QCOMPARE(reported, lines);
}

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
