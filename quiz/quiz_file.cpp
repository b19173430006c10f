/*
 * Turns a quiz path a unit names into a name inside the unit's folder, finds the file there, and
 * judges its bytes. A name ending in .swf goes through the Flash movie check, one ending in .gift
 * through the GIFT parser, and any other name is refused outright. Only GIFT problems carry a line
 * and column.
 */
#include "quiz/quiz_file.h"

#include <QRegularExpression>

#include "quiz/flash_movie.h"
#include "quiz/gift.h"

namespace quiz_file {

namespace {

bool isMovie(const QString& name) {
    return name.endsWith(u".swf", Qt::CaseInsensitive);
}

bool isGift(const QString& name) {
    return name.endsWith(u".gift", Qt::CaseInsensitive);
}

// A quiz of a few hundred questions is a fraction of this.
constexpr qint64 MaxGiftBytes = qint64(4) * 1024 * 1024;

}  // namespace

QString nameInFolder(const QString& quizPath) {
    QString name = quizPath;
    name.replace(u'\\', u'/');
    // Only an ASCII letter followed by a colon counts as a drive: "C:/a/b.swf" becomes "drive_c/"
    // plus "a/b.swf" once the leading slashes are stripped.
    if (name.size() >= 2 && name[0].isLetter() && name[0].unicode() < 128 && name[1] == u':')
        name = u"drive_"_qs + name[0].toLower() + u'/' +
               name.mid(2).remove(QRegularExpression(u"^/+"_qs));
    return name;
}

unit::FoundFile find(const QString& quizPath, const QString& folder) {
    return unit::findUnitFile(folder, nameInFolder(quizPath));
}

qint64 limit(const QString& name) {
    // Any name not ending in .gift, unknown kinds included, gets the movie's bound.
    return isGift(name) ? MaxGiftBytes : flash::MaxMovieBytes;
}

QList<unit::Problem> check(const QString& name, const QByteArray& bytes) {
    QList<unit::Problem> problems;
    if (isMovie(name)) {
        QString why;
        switch (flash::checkMovie(bytes).verdict) {
            case flash::MovieCheck::Verdict::Playable:
                return problems;
            case flash::MovieCheck::Verdict::NotFlash:
                why = u"non é unha película Flash"_qs;
                break;
            case flash::MovieCheck::Verdict::TooLarge:
                why =
                    u"o cuestionario é demasiado grande para reproducilo: descomprimido pasa "
                    "de %1 MB"_qs.arg(flash::MaxMovieBytes >> 20);
                break;
            case flash::MovieCheck::Verdict::Damaged:
                why = u"o cuestionario está danado ou incompleto: non se pode reproducir"_qs;
                break;
        }
        // Line and column 0 mark a fault of the whole file.
        problems.append({name, 0, 0, why});
    } else if (isGift(name)) {
        const gift::Quiz quiz = gift::parse(bytes);
        for (const gift::Problem& p : quiz.problems)
            problems.append({name, p.line, p.column, p.message});
        // This note is added only when the parser reported nothing, since its problems already
        // explain why a quiz has no questions.
        if (quiz.questions.isEmpty() && quiz.problems.isEmpty())
            problems.append({name, 0, 0, u"o cuestionario non ten ningunha pregunta"_qs});
    } else {
        problems.append({name, 0, 0,
                         u"o cuestionario ha ser unha película .swf ou un ficheiro de preguntas "
                         ".gift"_qs});
    }
    return problems;
}

}  // namespace quiz_file
