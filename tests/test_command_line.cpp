/*
 * Tests `command_line::parse`, which turns an argument list into an `Outcome` holding a run flag,
 * an exit code, output and error text, and the parsed options. It also runs the built program as a
 * child process. Each `_data` slot builds rows that its matching slot fetches. `unitOptions` first
 * swaps "DIR" for a fresh temporary folder, so rows can name real and missing paths. `program` and
 * `exportThenCheck` start `QUELMORIN_PROGRAM` with no display, so each answer must come before any
 * window. `exportThenCheck` writes out the built-in unit, checks it clean, then breaks three files
 * and reads the check's report.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/command_line.h"
#include "unit/unit.h"

namespace {

// Whether `text` is empty when `expected` is, and otherwise `test`s true.
bool matches(const QString& text, const QString& expected,
             bool (QString::*test)(const QString&, Qt::CaseSensitivity) const) {
    // An empty `expected` demands empty text rather than matching anything: with `expected` "" and
    // `text` "Uso", this gives false. Otherwise the member function `test` (`startsWith` or
    // `contains`) is called on `text`.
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
    void unitOptions_data();
    void unitOptions();
    void helpListsEveryOption();
    void program_data();
    void program();
    void exportThenCheck();
};

// A row with run true, exit code 0 and empty output and error means `parse` must print nothing at
// all, because `matches` treats an empty column as empty text.
void TestCommandLine::parse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("run");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // the start of standard output
    QTest::addColumn<QString>("error");   // a part of standard error

    // The hint that follows refused options; the "unknown long" row appends it to the error, so
    // the error's own line must come first.
    const QString usage = QStringLiteral("Escribe «quelmorin --help» para ver as opcións.");
    QTest::newRow("none") << QStringList{"quelmorin"} << true << 0 << ""
                          << "";
    // Even an empty list, without the program's name, must be accepted and run.
    QTest::newRow("no arguments at all") << QStringList{} << true << 0 << ""
                                         << "";
    QTest::newRow("help") << QStringList{"quelmorin", "--help"} << false << 0 << "Uso: quelmorin"
                          << "";
    QTest::newRow("h") << QStringList{"quelmorin", "-h"} << false << 0 << "Uso: quelmorin"
                       << "";
    // Help must still win when `--version` comes before it.
    QTest::newRow("help wins") << QStringList{"quelmorin", "--version", "--help"} << false << 0
                               << "Uso: quelmorin"
                               << "";
    // Adjacent string literals join, so `QUELMORIN_VERSION` has to be a string literal macro.
    QTest::newRow("version") << QStringList{"quelmorin", "--version"} << false << 0
                             << "Quelmorin " QUELMORIN_VERSION "\n"
                             << "";
    QTest::newRow("v") << QStringList{"quelmorin", "-v"} << false << 0
                       << "Quelmorin " QUELMORIN_VERSION "\n"
                       << "";
    // Exit code 2 is expected for every refused option in these rows.
    QTest::newRow("unknown long") << QStringList{"quelmorin", "--fullscreen"} << false << 2 << ""
                                  << "quelmorin: opción descoñecida «--fullscreen».\n" + usage;
    QTest::newRow("unknown single dash")
        << QStringList{"quelmorin", "-fullscreen"} << false << 2 << ""
        << "opción descoñecida «-fullscreen».";
    // Only the option's name is quoted in the error: the "=2" part is left out.
    QTest::newRow("unknown with value") << QStringList{"quelmorin", "--scale=2"} << false << 2 << ""
                                        << "opción descoñecida «--scale».";
    // An unknown option after `-h` still fails, so the whole line is read before help is answered.
    QTest::newRow("unknown after a good one")
        << QStringList{"quelmorin", "-h", "-x"} << false << 2 << ""
        << "opción descoñecida «-x».";
    // Only the usage hint is required in the error, not its wording.
    QTest::newRow("value to a switch")
        << QStringList{"quelmorin", "--help=yes"} << false << 2 << "" << usage;
    // Qt's own, read by the application object later.
    QTest::newRow("toolkit platform")
        << QStringList{"quelmorin", "-platform", "xcb"} << true << 0 << ""
        << "";
    // A toolkit option joined to its value with "=" passes too.
    QTest::newRow("toolkit session")
        << QStringList{"quelmorin", "--session=1a2b"} << true << 0 << ""
        << "";
    // `parse` checks that this row gives a scale of exactly 1.0.
    QTest::newRow("own size") << QStringList{"quelmorin", "--escala", "1"} << true << 0 << ""
                              << "";
    // "auto" becomes a scale of 0.0 in `parse`.
    QTest::newRow("scale to the screen")
        << QStringList{"quelmorin", "--escala=auto"} << true << 0 << ""
        << "";
    // 9 is refused, and the rejected value is quoted back.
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
    // An empty value after "=" is refused instead of being taken as the current folder.
    QTest::newRow("results folder empty")
        << QStringList{"quelmorin", "--resultados="} << false << 2 << ""
        << "falta o cartafol de --resultados.";
    // A toolkit option that takes a value is refused without one.
    QTest::newRow("toolkit without value")
        << QStringList{"quelmorin", "-display"} << false << 2 << "" << usage;
}

// The unit's folder, to open or to check, and the built-in unit written out: what each
// asks of the program, and the folders refused before any window.
void TestCommandLine::unitOptions_data() {
    // Each argument has "DIR" replaced by the temporary folder's path before parsing.
    QTest::addColumn<QStringList>("arguments");  // "DIR" stands for an existing folder
    // An empty error is compared as "contains nothing extra", so such rows rely on `run` being
    // true.
    QTest::addColumn<QString>("error");          // a part of standard error; empty: runs
    QTest::addColumn<QString>("unitFolder");
    QTest::addColumn<QString>("checkFolder");
    QTest::addColumn<QString>("exportFolder");
    // Whether the background song is off at start (`--sen-musica`).
    QTest::addColumn<bool>("noSong");

    QTest::newRow("a folder") << QStringList{"DIR"} << ""
                              << "DIR"
                              << ""
                              << "" << false;
    QTest::newRow("a folder after --") << QStringList{"--", "DIR"} << ""
                                       << "DIR"
                                       << ""
                                       << "" << false;
    QTest::newRow("a folder without music") << QStringList{"--sen-musica", "DIR"} << ""
                                            << "DIR"
                                            << ""
                                            << "" << true;
    // `--sen-musica` alone runs with no unit folder.
    QTest::newRow("no music alone") << QStringList{"--sen-musica"} << ""
                                    << ""
                                    << ""
                                    << "" << true;
    QTest::newRow("check") << QStringList{"--comprobar", "DIR"} << ""
                           << ""
                           << "DIR"
                           << "" << false;
    QTest::newRow("check joined") << QStringList{"--comprobar=DIR"} << ""
                                  << ""
                                  << "DIR"
                                  << "" << false;
    // The export folder need not exist yet; its name carries a space and a non-ASCII letter.
    QTest::newRow("export to a new folder") << QStringList{"--exportar-unidade", "DIR/nova ñ"} << ""
                                            << ""
                                            << ""
                                            << "DIR/nova ñ" << false;
    // The error quotes the path after "DIR" is replaced.
    QTest::newRow("missing folder")
        << QStringList{"DIR/non-hai"} << "non existe o cartafol «DIR/non-hai»."
        << ""
        << ""
        << "" << false;
    // `unitOptions` creates this file, so the path exists but is not a folder.
    QTest::newRow("a file, not a folder")
        << QStringList{"DIR/f20.swf"} << "«DIR/f20.swf» non é un cartafol"
        << ""
        << ""
        << "" << false;
    QTest::newRow("check a missing folder")
        << QStringList{"--comprobar", "DIR/non-hai"} << "non existe o cartafol"
        << ""
        << ""
        << "" << false;
    // With no folder after it, `--comprobar` gets only the usage hint.
    QTest::newRow("check without a folder")
        << QStringList{"--comprobar"} << "Escribe «quelmorin --help»"
        << ""
        << ""
        << "" << false;
    // A second folder is refused, even when it is the same one.
    QTest::newRow("two folders") << QStringList{"DIR", "DIR"}
                                 << "non se esperaba «DIR»: ábrese unha soa unidade."
                                 << ""
                                 << ""
                                 << "" << false;
    // Checking and opening a folder cannot go together.
    QTest::newRow("check and open") << QStringList{"--comprobar", "DIR", "DIR"} << "van cada un só"
                                    << ""
                                    << ""
                                    << "" << false;
    // Checking and exporting cannot go together.
    QTest::newRow("check and export")
        << QStringList{"--comprobar", "DIR", "--exportar-unidade", "DIR"} << "van cada un só"
        << ""
        << ""
        << "" << false;
}

void TestCommandLine::unitOptions() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // The folder and the file in it are removed when the test returns.
    QTemporaryDir dir;
    // Gives the "a file, not a folder" row a real file to point at.
    QVERIFY(QFile(dir.filePath("f20.swf")).open(QIODevice::WriteOnly));
    // `text` is taken by value, so `replace` changes only the copy that is returned.
    const auto real = [&dir](QString text) { return text.replace("DIR", dir.path()); };
    for (QString& argument : arguments) argument = real(argument);

    const command_line::Outcome outcome = command_line::parse(QStringList{"quelmorin"} + arguments);
    // `QString::contains` with an empty string is true, so rows that should run pass here and are
    // told apart by the next check.
    QVERIFY2(outcome.error.contains(real(error)), qPrintable(outcome.error));
    // `parse` must run exactly when no error is expected.
    QCOMPARE(outcome.run, error.isEmpty());
    if (!outcome.run) {
        // Every refused row must give `UsageError`, and its options are not compared.
        QCOMPARE(outcome.exitCode, command_line::UsageError);
        return;
    }
    QFETCH(QString, unitFolder);
    QFETCH(QString, checkFolder);
    QFETCH(QString, exportFolder);
    // `real("")` stays empty, so an option not given must leave its field empty.
    QCOMPARE(outcome.options.unitFolder, real(unitFolder));
    QCOMPARE(outcome.options.checkFolder, real(checkFolder));
    QCOMPARE(outcome.options.exportFolder, real(exportFolder));
    QTEST(outcome.options.noSongAtStart, "noSong");
}

void TestCommandLine::parse() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, run);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    const command_line::Outcome outcome = command_line::parse(arguments);
    QCOMPARE(outcome.run, run);
    // `contains` compares whole elements, so only the "own size" row's separate "1" triggers this.
    if (arguments.contains(u"1"_qs)) QCOMPARE(outcome.options.scale, 1.0);
    if (arguments.contains(u"--escala=auto"_qs)) QCOMPARE(outcome.options.scale, 0.0);
    // An absolute folder is kept exactly as given.
    if (arguments.contains(u"/srv/clase"_qs))
        QCOMPARE(outcome.options.resultsFolder, u"/srv/clase"_qs);
    // Kept as it names a folder now: the program's own folder may differ from where it starts.
    if (arguments.contains(u"--resultados=clase"_qs))
        QCOMPARE(outcome.options.resultsFolder, QDir::current().absoluteFilePath(u"clase"_qs));
    // Output is checked by its start and error by a part, as the column comments say.
    QCOMPARE(outcome.exitCode, exitCode);
    QVERIFY2(matches(outcome.output, output, &QString::startsWith), qPrintable(outcome.output));
    QVERIFY2(matches(outcome.error, error, &QString::contains), qPrintable(outcome.error));
}

// Each option in the help once, its names aligned with the others', and none of Qt's.
void TestCommandLine::helpListsEveryOption() {
    // Takes only the text that `parse` would print for `--help`, without running the program.
    const QString help = command_line::parse({"quelmorin", "--help"}).output;
    // Each entry, with its two-space indent, must start a line of the help.
    const QStringList entries{"  -h, --help",
                              "  -v, --version",
                              "  --escala <factor>",
                              "  --sen-musica",
                              "  --comprobar <cartafol>",
                              "  --exportar-unidade <cartafol>",
                              "  --resultados <cartafol>"};
    // The start of each entry's description, in the same order as `entries`.
    const QStringList texts{
        "Mostra esta axuda e sae.",          "Mostra a versión do programa e sae.",
        "Escala do deseño: 1 para",          "Non toca a música de fondo",
        "Comproba a unidade sen abrir",      "Escribe a descrición e os textos",
        "Cartafol onde gardar os resultados"};
    // The column where each description begins, so alignment can be compared at the end.
    QList<qsizetype> columns;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Searching with a leading newline finds the entry only at the start of a line.
        const qsizetype at = help.indexOf(u'\n' + entries[i]);
        // A second search from just past the first hit must fail, so each entry appears exactly
        // once.
        QVERIFY2(at >= 0 && help.indexOf(u'\n' + entries[i], at + 1) < 0, qPrintable(entries[i]));
        const QString line = help.mid(at + 1).section(u'\n', 0, 0);
        columns << line.indexOf(texts[i]);
        // Only blanks may lie between the entry and its description. For example, with "  -h,
        // --help" (12 characters) and a description at column 34, `mid(12, 22)` must trim to
        // nothing.
        QVERIFY2(
            line.mid(entries[i].size(), columns.last() - entries[i].size()).trimmed().isEmpty(),
            qPrintable(line));
    }
    // Every description must start at the first one's column.
    QCOMPARE(columns, QList<qsizetype>(entries.size(), columns.first()));
    // Qt's own options, such as `-platform`, must stay out of the help.
    QVERIFY(!help.contains(QStringLiteral("platform")));
    QVERIFY(help.endsWith(u'\n'));
}

// Arguments here leave out the program's name, because `QProcess` supplies it.
void TestCommandLine::program_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("error");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "Uso: quelmorin"
                          << "";
    QTest::newRow("version") << QStringList{"-v"} << 0 << "Quelmorin " QUELMORIN_VERSION "\n"
                             << "";
    // `program` checks error text with `startsWith`, so the message must begin with the program's
    // name.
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

    // With both display variables removed and xcb forced, any attempt to open a window would fail.
    // A clean exit shows the answer came first.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUELMORIN_PROGRAM), arguments);
    // Ten seconds at most; a program that hangs fails here.
    QVERIFY(program.waitForFinished(10000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // A crash or abort gives a crash exit status and fails here.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2(matches(out, output, &QString::startsWith), qPrintable(out));
    QVERIFY2(matches(err, error, &QString::startsWith), qPrintable(err));
}

namespace {

// `exitCode` stays -1 when the program does not finish or does not exit normally, so callers
// checking for 0 or 1 fail.
struct Run {
    int exitCode = -1;
    QString out, err;
};

// The real program with no display at all, as a check in a terminal or a script runs it.
Run runProgram(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Unlike `program`, no platform is forced: the program runs as it would from a terminal with
    // no display.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QUELMORIN_PROGRAM), arguments);
    Run run;
    // On a timeout or crash, nothing is read, so `out` and `err` stay empty.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

}  // namespace

// The built-in unit written out, with the demo's files beside it, checks clean; a teacher's
// mistakes each give a line with the file, and a line and column where there is one.
void TestCommandLine::exportThenCheck() {
    QTemporaryDir dir;
    // The folder does not exist yet; its name has a space and a non-ASCII letter.
    const QString folder = dir.filePath(QStringLiteral("Unidade ñ"));
    Run run = runProgram({QStringLiteral("--exportar-unidade"), folder});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The export must at least write the unit's description file.
    QVERIFY(QFileInfo(QDir(folder).filePath(QStringLiteral("unidade.toml"))).isFile());

    // The demo's files sit beside the built program.
    const QDir programDir = QFileInfo(QStringLiteral(QUELMORIN_PROGRAM)).absoluteDir();
    // `QFile::copy` fails when the target exists, so the export must not have written any of these
    // files.
    for (const QString& name : unit::lumbral().files())
        QVERIFY2(QFile::copy(programDir.filePath(name), QDir(folder).filePath(name)),
                 qPrintable(name));
    QVERIFY(QDir(folder).mkpath(QStringLiteral("drive_c/Veltarin")));
    QVERIFY(QFile::copy(programDir.filePath(QStringLiteral("drive_c/Veltarin/f20.swf")),
                        QDir(folder).filePath(QStringLiteral("drive_c/Veltarin/f20.swf"))));
    run = runProgram({QStringLiteral("--comprobar"), folder});
    // A clean unit exits with 0 and prints nothing on standard output.
    QVERIFY2(run.exitCode == 0 && run.out.isEmpty(), qPrintable(run.out + run.err));

    // A video gone, a misspelt key at the end, a quiz that is no movie.
    QVERIFY(QFile::remove(QDir(folder).filePath(QStringLiteral("Merlo.flv"))));
    QFile description(QDir(folder).filePath(QStringLiteral("unidade.toml")));
    QVERIFY(description.open(QIODevice::Append));
    // The key is appended after the unit's last line, so its error must carry a line and column.
    description.write("\ncancion_ao_comezoo = false\n");
    description.close();
    QFile quiz(QDir(folder).filePath(QStringLiteral("drive_c/Veltarin/f20.swf")));
    // The movie is replaced by HTML text, which the check must refuse as a Flash movie.
    QVERIFY(quiz.open(QIODevice::WriteOnly | QIODevice::Truncate));
    quiz.write("<html></html>");
    quiz.close();
    run = runProgram({QStringLiteral("--comprobar"), folder});
    // Problems found give exit code 1, unlike the 2 for a bad command line.
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    // A file name, then an optional ":line:column", then ": " and text. For example,
    // "unidade.toml:12:1: clave…" matches, and so does "Merlo.flv: …".
    const QRegularExpression located(QStringLiteral("^[^:]+(:\\d+:\\d+)?: \\S"));
    // Every reported line must follow this form, not just the three looked for below.
    for (const QString& line : lines) QVERIFY2(located.match(line).hasMatch(), qPrintable(line));
    // True if any reported line matches `pattern`.
    const auto has = [&lines](const QRegularExpression& pattern) {
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return pattern.match(line).hasMatch(); });
    };
    // The missing video only has to be named somewhere in a line.
    QVERIFY2(has(QRegularExpression(QStringLiteral("Merlo\\.flv"))), qPrintable(run.out));
    // The misspelt key must be reported against the description file, with a line and column.
    QVERIFY2(
        has(QRegularExpression(QStringLiteral("^unidade\\.toml:\\d+:\\d+: .*cancion_ao_comezoo"))),
        qPrintable(run.out));
    // The quiz's line has no location, only the file and the reason.
    QVERIFY2(has(QRegularExpression(QStringLiteral("f20\\.swf: non é unha película Flash"))),
             qPrintable(run.out));
}

// Runs the tests with a `QCoreApplication`, so this test process needs no display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
