#include "quiz/results.h"

#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <string_view>

namespace results {

namespace {

// The file is made for the spreadsheet of a Galician or Spanish desktop, LibreOffice Calc
// above all: UTF-8 with a byte-order mark at its start, by which Calc knows the encoding
// without asking, and `;` between fields, since these locales write decimals with a comma.
// Fields are quoted as RFC 4180 says, rows end in CR LF.
constexpr char Delimiter = ';';
constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
// A field is quoted when it holds a delimiter, a quote or a line break; commas and tabs count
// as delimiters too, for an import that splits at them as well.
constexpr std::string_view QuotedFor = ";,\t\"\r\n";

// The lock is held for milliseconds: one older than StaleLockMs was left by a computer that
// stopped while holding it. A pupil waits for a turn at most LockWaitMs, a classroom
// finishing at once included, and is then told the result was not kept.
constexpr int StaleLockMs = 30'000;
constexpr int LockWaitMs = 10'000;

QByteArray field(QString text) {
    // A text that a spreadsheet would take for a formula is kept as text.
    static const QString formula = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formula.contains(text.front())) text.prepend(u'\'');
    QByteArray bytes = text.toUtf8();
    if (std::ranges::any_of(bytes, [](char c) { return QuotedFor.find(c) != QuotedFor.npos; }))
        bytes = '"' + bytes.replace('"', "\"\"") + '"';
    return bytes;
}

QByteArray line(const QList<QByteArray>& fields) {
    QByteArray bytes;
    for (const QByteArray& f : fields) bytes += f + Delimiter;
    bytes.chop(1);
    return bytes + "\r\n";
}

QByteArray heading(qsizetype answers) {
    QList<QByteArray> names;
    for (const char* name : {"Data e hora", "Alumno", "Ordenador", "Unidade", "Acertos",
                             "Preguntas", "Aprobado", "Estado", "Segundos"})
        names += field(QString::fromUtf8(name));
    for (qsizetype i = 1; i <= answers; ++i) names += field(QStringLiteral("Resposta %1").arg(i));
    return line(names);
}

// ISO 8601 with the offset from UTC written out, so that rows of computers in different
// time zones, or either side of a clock change, still sort.
QString isoTime(const QDateTime& time) {
    const int offset = time.offsetFromUtc();
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(QChar(offset < 0 ? u'-' : u'+'))
               .arg(qAbs(offset) / 3600, 2, 10, QChar(u'0'))
               .arg(qAbs(offset) % 3600 / 60, 2, 10, QChar(u'0'));
}

QByteArray row(const Attempt& a) {
    QList<QByteArray> fields = {
        field(isoTime(a.started)),
        field(a.pupil),
        field(a.computer),
        field(a.unit),
        QByteArray::number(a.score),
        QByteArray::number(a.total),
        a.passed ? "si" : "non",
        field(a.finished ? QStringLiteral("rematada") : QStringLiteral("sen rematar")),
        QByteArray::number(a.seconds)};
    for (const QString& answer : a.answers) fields += field(answer);
    return line(fields);
}

QString failure(const QString& why) {
    return QStringLiteral("Non se puido gardar o resultado: %1.").arg(why);
}

}  // namespace

QString append(const QString& folder, const Attempt& attempt) {
    const QString where = QDir::toNativeSeparators(folder);
    const QFileInfo info(folder);
    if (!info.exists()) return failure(QStringLiteral("non se atopa a carpeta «%1»").arg(where));
    if (!info.isDir()) return failure(QStringLiteral("«%1» non é unha carpeta").arg(where));

    const QDir dir(folder);
    QLockFile lock(dir.filePath(FileName + QStringLiteral(".lock")));
    lock.setStaleLockTime(StaleLockMs);
    // Tried again every few milliseconds, at random, rather than by QLockFile's own waits,
    // which double up to seconds and leave one computer of a busy classroom out.
    const QDeadlineTimer deadline(LockWaitMs);
    while (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError && !deadline.hasExpired())
        QThread::msleep(QRandomGenerator::global()->bounded(5, 25));
    if (!lock.isLocked()) {
        if (lock.error() == QLockFile::LockFailedError)
            return failure(QStringLiteral("o ficheiro de resultados de «%1» estivo ocupado "
                                          "demasiado tempo")
                               .arg(where));
        return failure(QStringLiteral("non se pode escribir na carpeta «%1»").arg(where));
    }

    QFile file(dir.filePath(FileName));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered))
        return failure(QStringLiteral("non se pode escribir en «%1»")
                           .arg(QDir::toNativeSeparators(file.fileName())));
    const qint64 size = file.size();
    QByteArray bytes;
    if (size == 0) {
        bytes = ByteOrderMark + heading(attempt.answers.size());
    } else {
        // A row someone left unended, in a spreadsheet say, is not joined to ours.
        char last = '\n';
        if (file.seek(size - 1) && file.getChar(&last) && last != '\n') bytes = "\r\n";
    }
    bytes += row(attempt);

    // One write of the whole row; a row cut short, by a full disk say, is taken back out.
    if (file.write(bytes) != bytes.size() || ::fsync(file.handle()) != 0) {
        file.resize(size);
        return failure(QStringLiteral("non se puido escribir en «%1»; pode que o disco estea "
                                      "cheo")
                           .arg(QDir::toNativeSeparators(file.fileName())));
    }
    return {};
}

}  // namespace results
