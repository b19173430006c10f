#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The results of the evaluation, kept for the teacher: one row an attempt in a CSV file of
// a folder the unit names, which may be a network folder that a whole classroom writes to
// at once.
namespace results {

inline const QString FileName = QStringLiteral("resultados.csv");

struct Attempt {
    QDateTime started;  // local time, with its offset
    QString pupil;      // may be empty
    QString computer;
    QString unit;
    int score = 0;          // right answers
    int total = 0;          // questions asked
    bool finished = false;  // false: left in the middle, with what was answered
    bool passed = false;
    qint64 seconds = 0;
    QStringList answers;  // one a question asked, in order: the answer given, empty for none
};

// Adds `attempt` as one whole row of FileName in `folder`, the file made with its heading
// row when new: UTF-8 with a byte-order mark, `;` between fields, quoted as RFC 4180 says,
// which LibreOffice Calc opens with its accents and columns right. Empty when kept; else why not,
// in Galician, for the pupil to read.
QString append(const QString& folder, const Attempt& attempt);

}  // namespace results
