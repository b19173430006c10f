#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A quiz written in GIFT, the plain-text question format of Moodle, read as Moodle reads
// it. Only the kinds the quiz screen can ask are kept: multiple choice with one right answer
// (its missing-word form too) and true/false. Every other kind is reported by its line and
// left out, never misread.
namespace gift {

struct Answer {
    QString text;      // readable text: escapes undone, format markers and tags dropped
    QString feedback;  // shown when this answer is picked; may be empty
    bool right = false;
};

struct Question {
    int line = 0;   // of the file, from 1, where the question starts
    QString title;  // empty when the file gives none
    // The question's text. In the missing-word form the blank is where the answers stood,
    // shown as Blank.
    QString text;
    QList<Answer> answers;  // 2 to MaxAnswers, exactly one of them right
    QString generalFeedback;
    bool trueFalse = false;  // answers are "Verdadeiro" and "Falso", in that order
};

// A problem with the file, for the teacher, in Galician.
struct Problem {
    int line = 0;    // from 1
    int column = 0;  // in characters, from 1; 0 when the whole line is meant
    QString message;
};

struct Quiz {
    QList<Question> questions;
    QList<Problem> problems;
};

inline constexpr int MaxAnswers = 6;
inline const QString Blank = QStringLiteral("_____");
// Bounds far above any real quiz, which keep a stray file from filling the screen or the
// memory: a longer question, or a larger file, is refused with a problem.
inline constexpr int MaxQuestionLength = 10000;  // characters of a question in the file
inline constexpr qsizetype MaxFileBytes = 1 << 20;

// `bytes` is the whole file: UTF-8, with or without a byte-order mark.
Quiz parse(const QByteArray& bytes);

}  // namespace gift
