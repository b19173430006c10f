#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "app/command_line.h"

namespace {

// Whether `text` is empty when `expected` is, and otherwise `test`s true.
bool matches(const QString& text, const QString& expected,
             bool (QString::*test)(const QString&, Qt::CaseSensitivity) const) {
    return expected.isEmpty() ? text.isEmpty() : (text.*test)(expected, Qt::CaseSensitive);
}

}  // namespace

// The command line, read before any window: what it accepts, what it refuses, and the real
// program answering --help, --version and a wrong option with no display to open a window on.
class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void helpListsEveryOption();
    void program_data();
    void program();
};

void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // the start of standard output
    QTest::addColumn<QString>("error");   // a part of standard error

    const QString usage = QStringLiteral("Escribe «quelmorin --help» para ver as opcións.");
    QTest::newRow("none") << QStringList{"quelmorin"} << true << 0 << ""
                          << "";
    QTest::newRow("no arguments at all") << QStringList{} << true << 0 << ""
                                         << "";
    QTest::newRow("help") << QStringList{"quelmorin", "--help"} << false << 0 << "Uso: quelmorin"
                          << "";
    QTest::newRow("h") << QStringList{"quelmorin", "-h"} << false << 0 << "Uso: quelmorin"
                       << "";
    QTest::newRow("help wins") << QStringList{"quelmorin", "--version", "--help"} << false << 0
                               << "Uso: quelmorin"
                               << "";
    QTest::newRow("version") << QStringList{"quelmorin", "--version"} << false << 0
                             << "Quelmorin " QUELMORIN_VERSION "\n"
                             << "";
    QTest::newRow("v") << QStringList{"quelmorin", "-v"} << false << 0
                       << "Quelmorin " QUELMORIN_VERSION "\n"
                       << "";
    QTest::newRow("unknown long") << QStringList{"quelmorin", "--fullscreen"} << false << 2 << ""
                                  << "quelmorin: opción descoñecida «--fullscreen».\n" + usage;
    QTest::newRow("unknown single dash")
        << QStringList{"quelmorin", "-fullscreen"} << false << 2 << ""
        << "opción descoñecida «-fullscreen».";
    QTest::newRow("unknown with value") << QStringList{"quelmorin", "--scale=2"} << false << 2 << ""
                                        << "opción descoñecida «--scale».";
    QTest::newRow("unknown after a good one")
        << QStringList{"quelmorin", "-h", "-x"} << false << 2 << ""
        << "opción descoñecida «-x».";
    QTest::newRow("a file") << QStringList{"quelmorin", "Unidade ñ/f20.swf"} << false << 2 << ""
                            << "non se esperaba «Unidade ñ/f20.swf»";
    QTest::newRow("after --") << QStringList{"quelmorin", "--", "--help"} << false << 2 << ""
                              << "non se esperaba «--help»";
    QTest::newRow("value to a switch")
        << QStringList{"quelmorin", "--help=yes"} << false << 2 << "" << usage;
    // Qt's own, read by the application object later.
    QTest::newRow("toolkit platform")
        << QStringList{"quelmorin", "-platform", "xcb"} << true << 0 << ""
        << "";
    QTest::newRow("toolkit session")
        << QStringList{"quelmorin", "--session=1a2b"} << true << 0 << ""
        << "";
    QTest::newRow("own size") << QStringList{"quelmorin", "--escala", "1"} << true << 0 << ""
                              << "";
    QTest::newRow("scale to the screen")
        << QStringList{"quelmorin", "--escala=auto"} << true << 0 << ""
        << "";
    QTest::newRow("scale out of range")
        << QStringList{"quelmorin", "--escala", "9"} << false << 2 << ""
        << "escala non válida «9»";
    QTest::newRow("scale not a number")
        << QStringList{"quelmorin", "--escala=grande"} << false << 2 << ""
        << "escala non válida";
    QTest::newRow("results folder")
        << QStringList{"quelmorin", "--resultados", "/srv/clase"} << true << 0 << ""
        << "";
    QTest::newRow("results folder, relative")
        << QStringList{"quelmorin", "--resultados=clase"} << true << 0 << ""
        << "";
    QTest::newRow("results folder empty")
        << QStringList{"quelmorin", "--resultados="} << false << 2 << ""
        << "falta o cartafol de --resultados.";
    QTest::newRow("toolkit without value")
        << QStringList{"quelmorin", "-display"} << false << 2 << "" << usage;
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const command_line::Outcome outcome = command_line::parse(arguments);
    QCOMPARE(outcome.run, run);
    if (arguments.contains(u"1"_qs)) QCOMPARE(outcome.options.scale, 1.0);
    if (arguments.contains(u"--escala=auto"_qs)) QCOMPARE(outcome.options.scale, 0.0);
    if (arguments.contains(u"/srv/clase"_qs))
        QCOMPARE(outcome.options.resultsFolder, u"/srv/clase"_qs);
    // Kept as it names a folder now: the program's own folder may differ from where it starts.
    if (arguments.contains(u"--resultados=clase"_qs))
        QCOMPARE(outcome.options.resultsFolder, QDir::current().absoluteFilePath(u"clase"_qs));
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(matches(outcome.output, output, &QString::startsWith), qPrintable(outcome.output));
    QVERIFY2(matches(outcome.error, error, &QString::contains), qPrintable(outcome.error));
}

// Each option in the help once, its names aligned with the others', and none of Qt's.
void TestCommandLine::helpListsEveryOption() {
    const QString help = command_line::parse({"quelmorin", "--help"}).output;
    const QStringList entries{"  -h, --help", "  -v, --version", "  --escala <factor>",
                              "  --resultados <cartafol>"};
    const QStringList texts{"Mostra esta axuda e sae.", "Mostra a versión do programa e sae.",
                            "Escala do deseño: 1 para", "Cartafol onde gardar os resultados"};
    QList<qsizetype> columns;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype at = help.indexOf(u'\n' + entries[i]);
        QVERIFY2(at >= 0 && help.indexOf(u'\n' + entries[i], at + 1) < 0, qPrintable(entries[i]));
        const QString line = help.mid(at + 1).section(u'\n', 0, 0);
        columns << line.indexOf(texts[i]);
        QVERIFY2(
            line.mid(entries[i].size(), columns.last() - entries[i].size()).trimmed().isEmpty(),
            qPrintable(line));
    }
    QCOMPARE(columns, QList<qsizetype>(entries.size(), columns.first()));
    QVERIFY(!help.contains(QStringLiteral("platform")));
    QVERIFY(help.endsWith(u'\n'));
}

void TestCommandLine::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Uso: quelmorin"
                          << "";
    QTest::newRow("version") << QStringList{"-v"} << 0 << "Quelmorin " QUELMORIN_VERSION "\n"
                             << "";
    QTest::newRow("unknown") << QStringList{"--nope"} << 2 << ""
                             << "quelmorin: opción descoñecida «--nope».";
}

// Without a display the application object would abort the program: a clean answer here
// means no window and no player were ever tried.
void TestCommandLine::program() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUELMORIN_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(10000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(matches(out, output, &QString::startsWith), qPrintable(out));
    QVERIFY2(matches(err, error, &QString::startsWith), qPrintable(err));
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
