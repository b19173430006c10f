// A stand-in for the results' writer, for the tests only, while the writer is written apart:
// one line an attempt, its fields apart by ";", or why the file could not be written.

#include <QDir>
#include <QFile>

#include "quiz/results.h"

namespace results {

QString append(const QString& folder, const Attempt& attempt) {
    QFile file(QDir(folder).filePath(FileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return QStringLiteral("non se pode escribir en «%1»").arg(folder);
    const QStringList fields = {
        attempt.started.toString(Qt::ISODate),
        attempt.pupil,
        attempt.computer,
        attempt.unit,
        QString::number(attempt.score),
        QString::number(attempt.total),
        attempt.finished ? QStringLiteral("rematada") : QStringLiteral("sen rematar"),
        attempt.passed ? QStringLiteral("si") : QStringLiteral("non"),
        QString::number(attempt.seconds)};
    file.write((fields + attempt.answers).join(u';').toUtf8() + '\n');
    return file.flush() ? QString() : file.errorString();
}

}  // namespace results
