#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QTest>

#include "unit/unit.h"

// The demo unit beside the executable: every file the program loads or hands to the player is
// there, and each decodes with what will read it.
class TestDemoUnit : public QObject {
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void media_data();
    void media();

private:
    static QString path(const QString& name) {
        return QDir(QStringLiteral(QUELMORIN_DEMO_DIR)).filePath(name);
    }
    static QString run(const QString& program, const QStringList& args, QString* errors);
};

QString TestDemoUnit::run(const QString& program, const QStringList& args, QString* errors) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *errors = QStringLiteral("%1 failed: %2").arg(program, p.readAllStandardError());
        return {};
    }
    *errors = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestDemoUnit::pictures_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<int>("maxHeight");

    // The photo is shown at its natural size above the title label, which starts 283 px below
    // the photo's top; the other two are stretched into their boxes.
    const unit::Unit& u = unit::lumbral();
    QTest::newRow("photo") << u.photo << QByteArray("jpeg") << 283;
    QTest::newRow("music") << u.musicPicture << QByteArray("jpeg") << INT_MAX;
    QTest::newRow("logo") << u.logo << QByteArray("gif") << INT_MAX;
}

void TestDemoUnit::pictures() {
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(int, maxHeight);

    QVERIFY2(QFileInfo::exists(path(file)), qPrintable(path(file)));
    QImageReader reader(path(file));
    QCOMPARE(reader.format(), format);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QVERIFY(image.width() > 0);
    QVERIFY2(image.height() <= maxHeight, qPrintable(QString::number(image.height())));
}

void TestDemoUnit::media_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QStringList>("streams");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");

    const QStringList song{QStringLiteral("audio:mp3")};
    QTest::newRow("song") << unit::lumbral().song << "mp3" << song << 8.0 << 15.0;

    // "user@example.com" has no .flv ending: the player has to know it by its contents.
    const QStringList video{QStringLiteral("audio:mp3"), QStringLiteral("video:flv1")};
    for (const unit::Video& v : unit::lumbral().videos)
        QTest::newRow(qPrintable(v.file)) << v.file << "flv" << video << 3.0 << 5.0;
}

void TestDemoUnit::media() {
    QFETCH(QString, file);
    QFETCH(QString, container);
    QFETCH(QStringList, streams);
    QFETCH(double, shortest);
    QFETCH(double, longest);

    QVERIFY2(QFileInfo::exists(path(file)), qPrintable(path(file)));

    QString errors;
    const QString probe = run(
        QStringLiteral(QUELMORIN_FFPROBE),
        {"-v", "error", "-show_entries", "format=format_name,duration:stream=codec_type,codec_name",
         "-of", "default=noprint_wrappers=1", path(file)},
        &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));

    QString format;
    double duration = 0;
    QStringList found;
    QString codec;
    for (const QString& line : probe.split(u'\n', Qt::SkipEmptyParts)) {
        const QString key = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1);
        if (key == u"codec_name") {
            codec = value;
        } else if (key == u"codec_type") {
            found << value + u':' + codec;
        } else if (key == u"format_name") {
            format = value;
        } else if (key == u"duration") {
            duration = value.toDouble();
        }
    }
    found.sort();
    QCOMPARE(format, container);
    QCOMPARE(found, streams);
    QVERIFY2(duration >= shortest && duration <= longest, qPrintable(QString::number(duration)));

    // Decode every frame: a file that only looks right in its header fails here.
    run(QStringLiteral(QUELMORIN_FFMPEG),
        {"-v", "error", "-xerror", "-i", path(file), "-f", "null", "-"}, &errors);
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestDemoUnit)
#include "test_demo_unit.moc"
