/*
 * Tests results::append, which adds one attempt as a row to a semicolon-separated results file in
 * a folder. Each test appends into a temporary folder and reads the file back with a strict
 * reader. It then checks the fields of a row, that the heading and byte order mark are written
 * once, that a foreign row without a line break is left whole, that a set of injected faults
 * returns an error and leaves the file unchanged, and that thirty processes appending together
 * lose or mix no rows. The same executable is the writer child: main runs writeRows instead of the
 * tests when started with "--writer" and four more arguments.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <optional>

#include "quiz/results.h"

class TestResults : public QObject {
    Q_OBJECT
private slots:
    void row_data();
    void row();
    void headingOnce();
    void unendedRowLeftAlone();
    void errors_data();
    void errors();
    void classroomAtOnce();
};

namespace {

const QByteArray ByteOrderMark = "\xEF\xBB\xBF";
const QStringList Heading = {"Data e hora", "Alumno",   "Ordenador", "Unidade", "Acertos",
                             "Preguntas",   "Aprobado", "Estado",    "Segundos"};

// The file as a spreadsheet reads it, RFC 4180 with `;`. Strict: a quote out of place, or a
// row not ended by CR LF, fails it, so that rows run into each other show.
std::optional<QList<QStringList>> readCsv(const QByteArray& bytes) {
    // The file must begin with the UTF-8 byte order mark; without it, or for an empty or
    // unreadable file, the parse fails.
    if (!bytes.startsWith(ByteOrderMark)) return std::nullopt;
    const QString text = QString::fromUtf8(bytes.mid(ByteOrderMark.size()));
    const qsizetype n = text.size();
    QList<QStringList> rows;
    QStringList row;
    QString field;
    for (qsizetype i = 0; i < n;) {
        // A quote opens a quoted field only at a field's start; anywhere else it falls through to
        // the stray-quote failure below.
        if (field.isEmpty() && text[i] == u'"') {
            for (++i;; ++i) {
                // Running out of text before the closing quote fails the parse.
                if (i >= n) return std::nullopt;
                // A doubled quote stands for one: the first is skipped and the second is added
                // below, so `"a""b"` reads as a"b.
                if (text[i] == u'"' && i + 1 < n && text[i + 1] == u'"')
                    ++i;
                else if (text[i] == u'"')
                    break;
                field += text[i];
            }
            // After the closing quote only `;` or CR may follow; text ending there fails at the
            // next check because the row was not ended.
            if (++i < n && text[i] != u';' && text[i] != u'\r') return std::nullopt;
        }
        // Reached only after a closing quote at the very end of the text.
        if (i >= n) return std::nullopt;
        if (text[i] == u';' || text[i] == u'\r') {
            row += field;
            field.clear();
            // CR ends both the field and the row, and must be followed by LF; the extra ++i
            // together with the one at the loop's end steps over both characters.
            if (text[i] == u'\r') {
                if (i + 1 >= n || text[i + 1] != u'\n') return std::nullopt;
                rows += row;
                row.clear();
                ++i;
            }
        } else if (text[i] == u'"' || text[i] == u'\n') {
            return std::nullopt;
        } else {
            field += text[i];
        }
        ++i;
    }
    // Anything left over belongs to a last row not ended by CR LF.
    if (!row.isEmpty() || !field.isEmpty()) return std::nullopt;
    return rows;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    // A missing or unreadable file gives an empty array, which readCsv rejects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<QStringList> rowsOf(const QString& folder) {
    const QByteArray bytes = contents(QDir(folder).filePath(results::FileName));
    const auto rows = readCsv(bytes);
    // The first 4000 bytes are shown, and the empty list returned makes the caller's row counts
    // fail.
    if (!rows) qWarning("Not a well-formed results file:\n%s", bytes.left(4000).constData());
    return rows.value_or(QList<QStringList>{});
}

// passed and seconds keep Attempt's defaults, which classroomAtOnce expects to read as "non" and
// "0".
results::Attempt sample(int answers = 2) {
    results::Attempt a;
    // An offset of 3600 seconds is written as 2026-03-05T09:30:00+01:00.
    a.started = QDateTime(QDate(2026, 3, 5), QTime(9, 30), Qt::OffsetFromUTC, 3600);
    a.pupil = QStringLiteral("Uxía");
    a.computer = QStringLiteral("aula-07");
    a.unit = QStringLiteral("Os ríos");
    a.score = 1;
    a.total = answers;
    a.finished = true;
    for (int i = 0; i < answers; ++i) a.answers += QStringLiteral("resposta %1").arg(i);
    return a;
}

// The child's side of classroomAtOnce: one computer finishing `count` attempts, once the
// go file shows.
int writeRows(const QString& folder, int computer, int count, const QString& go) {
    // Waits at most two minutes for the go file, then writes anyway, so a lost signal shows as a
    // slow test rather than a hung child.
    QDeadlineTimer deadline(120'000);
    while (!QFile::exists(go) && !deadline.hasExpired()) QThread::msleep(10);
    for (int i = 0; i < count; ++i) {
        results::Attempt a = sample(3);
        a.pupil = QStringLiteral("Alumno %1").arg(computer);
        a.computer = QStringLiteral("pc-%1").arg(computer);
        a.score = i;
        // The answers hold a delimiter, a line break with quotes, and a leading `=` that the file
        // must prefix with an apostrophe.
        a.answers = {QStringLiteral("%1;%2").arg(computer).arg(i), QStringLiteral("liña\n\"dúas\""),
                     QStringLiteral("=%1").arg(i)};
        const QString error = results::append(folder, a);
        if (!error.isEmpty()) {
            // The parent prints this stderr text when the child exits with 1.
            fprintf(stderr, "computer %d, row %d: %s\n", computer, i, qPrintable(error));
            return 1;
        }
    }
    return 0;
}

}  // namespace

void TestResults::row_data() {
    QTest::addColumn<QDateTime>("started");
    QTest::addColumn<QString>("pupil");
    QTest::addColumn<QString>("computer");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QStringList>("answers");
    // expected lacks unit, score, total and seconds; row() inserts them at fixed places.
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QByteArray>("quoted");  // as the file must hold it, when given

    const QDate day(2026, 3, 5);
    QTest::newRow("accents, passed, finished")
        << QDateTime(day, QTime(9, 30), Qt::OffsetFromUTC, 3600) << "Uxía Núñez"
        << "aula-07" << true << true << QStringList{"Miño", "", "Sil"}
        << QStringList{"2026-03-05T09:30:00+01:00",
                       "Uxía Núñez",
                       "aula-07",
                       "si",
                       "rematada",
                       "Miño",
                       "",
                       "Sil"}
        << QByteArray();
    // -(3 * 3600 + 1800) seconds is written as -03:30.
    QTest::newRow("no pupil, failed, unfinished")
        << QDateTime(day, QTime(23, 5, 9), Qt::OffsetFromUTC, -(3 * 3600 + 1800)) << ""
        << "aula-08" << false << false << QStringList{"a"}
        << QStringList{"2026-03-05T23:05:09-03:30", "", "aula-08", "non", "sen rematar", "a"}
        << QByteArray();
    // UTC is written with the offset +00:00, not as Z.
    QTest::newRow("UTC") << QDateTime(day, QTime(8, 0), Qt::UTC) << "Breixo"
                         << "pc" << true << true << QStringList{}
                         << QStringList{"2026-03-05T08:00:00+00:00", "Breixo", "pc", "si",
                                        "rematada"}
                         << QByteArray();
    // Fields holding `;`, quotes or CR LF must be quoted with inner quotes doubled; quoted is the
    // raw form the pupil must take in the file.
    QTest::newRow("delimiter, quotes, new lines")
        << QDateTime(day, QTime(9, 0), Qt::OffsetFromUTC, 0) << "Ana; \"a Roxa\""
        << "pc\r\n2" << true << true << QStringList{"liña 1\nliña 2", "\"", ";"}
        << QStringList{"2026-03-05T09:00:00+00:00",
                       "Ana; \"a Roxa\"",
                       "pc\r\n2",
                       "si",
                       "rematada",
                       "liña 1\nliña 2",
                       "\"",
                       ";"}
        << QByteArray("\"Ana; \"\"a Roxa\"\"\"");
    // Quoted too, for a spreadsheet whose import takes commas or tabs as delimiters as well.
    QTest::newRow("commas, tabs")
        << QDateTime(day, QTime(9, 0), Qt::OffsetFromUTC, 0) << "Núñez, Uxía"
        << "pc" << true << true << QStringList{"a\tb"}
        << QStringList{"2026-03-05T09:00:00+00:00", "Núñez, Uxía", "pc", "si", "rematada", "a\tb"}
        << QByteArray("\"Núñez, Uxía\"");
    // Fields starting with `=`, `+`, `@`, `-` or a tab get a leading apostrophe so they stay text;
    // `a=b` and ` =c` are left as they are.
    QTest::newRow("formulas kept as text")
        << QDateTime(day, QTime(9, 0), Qt::OffsetFromUTC, 0) << "=HYPERLINK(\"http://x\";\"y\")"
        << "+34" << true << true << QStringList{"@SUM(A1)", "-2", "\tx", "a=b", " =c"}
        << QStringList{"2026-03-05T09:00:00+00:00",
                       "'=HYPERLINK(\"http://x\";\"y\")",
                       "'+34",
                       "si",
                       "rematada",
                       "'@SUM(A1)",
                       "'-2",
                       "'\tx",
                       "a=b",
                       " =c"}
        << QByteArray("\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"");
}

void TestResults::row() {
    QFETCH(QDateTime, started);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    results::Attempt a;
    a.started = started;
    QFETCH(QString, pupil);
    QFETCH(QString, computer);
    QFETCH(bool, passed);
    QFETCH(bool, finished);
    QFETCH(QStringList, answers);
    a.pupil = pupil;
    a.computer = computer;
    a.unit = QStringLiteral("Unidade 3");
    a.score = 4;
    a.total = 5;
    a.passed = passed;
    a.finished = finished;
    a.seconds = 187;
    a.answers = answers;
    QCOMPARE(results::append(dir.path(), a), QString());

    const QList<QStringList> rows = rowsOf(dir.path());
    QCOMPARE(rows.size(), 2);
    // The full row: time, pupil and computer, then unit, score and total, then the pass and finish
    // words, then seconds, then the answers; the first case gives 12 fields.
    QStringList row = expected.mid(0, 3) + QStringList{"Unidade 3", "4", "5"} + expected.mid(3, 2) +
                      QStringList{"187"} + expected.mid(5);
    QCOMPARE(rows[1], row);
    // The heading has one column per field of the row.
    QCOMPARE(rows[0].size(), row.size());
    QFETCH(QByteArray, quoted);
    const QByteArray bytes = contents(dir.filePath(results::FileName));
    // An empty quoted is found in any file, so cases without one pass this check.
    QVERIFY2(bytes.contains(quoted), bytes.constData());
}

void TestResults::headingOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int i = 0; i < 3; ++i) QCOMPARE(results::append(dir.path(), sample()), QString());
    const QByteArray bytes = contents(dir.filePath(results::FileName));
    QVERIFY(bytes.startsWith(ByteOrderMark));
    // Three appends, yet only one byte order mark, at the start.
    QCOMPARE(bytes.count(ByteOrderMark), 1);
    const QList<QStringList> rows = rowsOf(dir.path());
    QCOMPARE(rows.size(), 4);
    // There is one "Resposta N" column per answer; sample() gives two.
    QCOMPARE(rows[0], Heading + QStringList({"Resposta 1", "Resposta 2"}));
    // Identical samples make identical rows.
    QCOMPARE(rows[1], rows[3]);
    // Once append returns, no lock file is left beside the results file.
    QVERIFY(!QFile::exists(dir.filePath(results::FileName + QStringLiteral(".lock"))));
}

// A row ended by no line break, as a teacher's spreadsheet may save the file, stays whole.
void TestResults::unendedRowLeftAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(results::FileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The last row has no CR LF; append must end it before its own row.
    file.write(ByteOrderMark + "Nota;Alumno\r\n10;Iria");
    file.close();
    QCOMPARE(results::append(dir.path(), sample(0)), QString());
    const QList<QStringList> rows = rowsOf(dir.path());
    // Three rows, with `10;Iria` intact, show the new row was not joined onto it.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[1], QStringList({"10", "Iria"}));
    QCOMPARE(rows[2].value(1), QStringLiteral("Uxía"));
}

// Each value picks how errors() breaks the folder or file before the second append.
enum Fault { Missing, FolderIsFile, FileIsFolder, ReadOnly, LockHeld, DiskFull };

void TestResults::errors_data() {
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder gone") << int(Missing) << "non se atopa a carpeta";
    QTest::newRow("folder is a file") << int(FolderIsFile) << "non é unha carpeta";
    QTest::newRow("results file is a folder") << int(FileIsFolder) << "non se pode escribir en";
    // Root writes in a read-only folder all the same; the other faults stand for it then.
    if (::geteuid() != 0)
        QTest::newRow("read-only folder") << int(ReadOnly) << "non se pode escribir na carpeta";
    QTest::newRow("lock never freed") << int(LockHeld) << "estivo ocupado demasiado tempo";
    QTest::newRow("disk full") << int(DiskFull) << "pode que o disco estea cheo";
}

void TestResults::errors() {
    QFETCH(int, fault);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder with rows already, which the fault must leave as they are.
    const QString folder = dir.filePath(QStringLiteral("resultados"));
    QVERIFY(QDir().mkdir(folder));
    // A first append that succeeds gives the file whose bytes the fault must leave unchanged.
    QCOMPARE(results::append(folder, sample(40)), QString());
    const QString csv = QDir(folder).filePath(results::FileName);
    const QByteArray before = contents(csv);

    QString target = folder;
    // Only the LockHeld case constructs a lock, and holder.reset() below frees it.
    std::optional<QLockFile> holder;
    rlimit limit{};
    switch (Fault(fault)) {
        case Missing:
            target = dir.filePath(QStringLiteral("outra"));
            break;
        case FolderIsFile:
            // The results file itself is given as the folder.
            target = csv;
            break;
        case FileIsFolder:
            target = dir.filePath(QStringLiteral("baleira"));
            // Another folder where a directory takes the results file's name.
            QVERIFY(QDir().mkpath(target + u'/' + results::FileName));
            break;
        case ReadOnly:
            // The folder is readable and searchable but not writable.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            break;
        case LockHeld:
            // The lock file beside the results file is held by this process, so append must give
            // up waiting.
            holder.emplace(csv + QStringLiteral(".lock"));
            QVERIFY(holder->lock());
            break;
        case DiskFull:
            // The file may not grow past a few bytes more: the row is cut short.
            ::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
            rlimit small = limit;
            // The limit is the current size plus 5 bytes, so the file can take only the first 5
            // bytes of the new row.
            small.rlim_cur = rlim_t(before.size() + 5);
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            break;
    }
    const QString error = results::append(target, sample(40));
    // Restored right after the call, so the checks and the later append are not limited.
    if (fault == DiskFull) QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Permissions are restored in every case so the next append and the temporary folder's removal
    // can write.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    holder.reset();

    QVERIFY2(error.startsWith(QStringLiteral("Non se puido gardar o resultado: ")),
             qPrintable(error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Byte for byte as before: under DiskFull, a partly written row counts as a failure too.
    QCOMPARE(contents(csv), before);
    // The fault gone, the next row is kept whole after the others.
    QCOMPARE(results::append(folder, sample(40)), QString());
    // The heading plus the first and last rows.
    QCOMPARE(rowsOf(folder).size(), 3);
}

// Thirty computers of a classroom, each finishing twenty attempts, all at once.
void TestResults::classroomAtOnce() {
    constexpr int Computers = 30, Rows = 20;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("aula"));
    const QString go = dir.filePath(QStringLiteral("go"));
    QVERIFY(QDir().mkdir(folder));

    QList<QProcess*> writers;
    for (int c = 0; c < Computers; ++c) {
        // Each child is this same executable in writer mode.
        auto* p = new QProcess(this);
        p->start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--writer"), folder, QString::number(c), QString::number(Rows), go});
        writers += p;
    }
    // All children are started before the go file exists.
    for (QProcess* p : writers) QVERIFY2(p->waitForStarted(60'000), qPrintable(p->errorString()));
    // Creating the go file releases all waiting children at once.
    QFile(go).open(QIODevice::WriteOnly);
    QDeadlineTimer deadline(240'000);
    for (QProcess* p : writers) {
        // The children share one four-minute deadline; each waits for what is left of it, at least
        // 1 ms.
        p->waitForFinished(int(qMax<qint64>(deadline.remainingTime(), 1)));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAllStandardError().constData());
    }
    qDeleteAll(writers);

    const QList<QStringList> rows = rowsOf(folder);
    // 1 + 30 × 20 = 601 rows: the heading and every attempt, none lost or merged.
    QCOMPARE(rows.size(), 1 + Computers * Rows);
    QCOMPARE(rows[0], Heading + QStringList({"Resposta 1", "Resposta 2", "Resposta 3"}));
    QList<int> next(Computers, 0);  // each computer's rows in its own order
    for (const QStringList& row : rows.mid(1)) {
        QCOMPARE(row.size(), Heading.size() + 3);
        // "Alumno 7" gives 7, the computer that wrote the row.
        const int c = row[1].section(u' ', 1).toInt();
        QVERIFY2(c >= 0 && c < Computers, qPrintable(row.join(u'|')));
        // Rows from different computers may interleave, but each computer's rows must come in
        // score order 0 to 19.
        const int i = next[c]++;
        // `c;i` reads back as one field and `=i` as `'=i`.
        QCOMPARE(row,
                 (QStringList{"2026-03-05T09:30:00+01:00", QStringLiteral("Alumno %1").arg(c),
                              QStringLiteral("pc-%1").arg(c), "Os ríos", QString::number(i), "3",
                              "non", "rematada", "0", QStringLiteral("%1;%2").arg(c).arg(i),
                              "liña\n\"dúas\"", QStringLiteral("'=%1").arg(i)}));
    }
    // Every computer wrote exactly Rows rows.
    QCOMPARE(next, QList<int>(Computers, Rows));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Six arguments: program, "--writer", folder, computer, count and go file; any other command
    // line runs the tests.
    if (argc == 6 && qstrcmp(argv[1], "--writer") == 0)
        return writeRows(QString::fromLocal8Bit(argv[2]), atoi(argv[3]), atoi(argv[4]),
                         QString::fromLocal8Bit(argv[5]));
    TestResults test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_results.moc"
