#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "app/control_table.h"
#include "app/controls.h"
#include "content/unit.h"

// Every text in its body label at the design size and font: no line may wrap (the line
// breaks are the text's own) and no line may fall below the label's bottom edge.
class TestTextFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fits_data();
    void fits();
};

namespace {

QSize designSize(const QString& name) {
    for (const ControlDesign& d : controlDesign(unit::lumbral()))
        if (d.name == name) return {toPixels(d.width), toPixels(d.height)};
    return {};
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

    const QFontMetrics metrics(shown.font());
    const QStringList lines = text.split(u'\n');
    for (const QString& line : lines) {
        const int width = metrics.horizontalAdvance(line);
        QVERIFY2(width <= size.width(),
                 qPrintable(QStringLiteral("%1 px wide, the label %2: \"%3\"")
                                .arg(width)
                                .arg(size.width())
                                .arg(line)));
    }
    // The label lays the text out as it will draw it: as many rows as lines, all inside.
    const int height = shown.heightForWidth(size.width());
    QCOMPARE(height, shown.heightForWidth(4 * size.width()));
    QVERIFY2(lines.size() * metrics.lineSpacing() <= size.height(),
             qPrintable(QStringLiteral("%1 lines need %2 px, the label has %3")
                            .arg(lines.size())
                            .arg(lines.size() * metrics.lineSpacing())
                            .arg(size.height())));
    QVERIFY2(height <= size.height(), qPrintable(QString::number(height)));
}

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
