// A stand-in for the quiz file's reader, for the tests only, while the reader is written
// apart: questions of the form "text {=right ~wrong ~wrong}" or "text {T}" one a block,
// blocks apart by blank lines; a block without braces is a problem on its first line.

#include <QRegularExpression>

#include "quiz/gift.h"

namespace gift {

Quiz parse(const QByteArray& bytes) {
    Quiz quiz;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    QString block;
    int blockLine = 0;
    const auto flush = [&] {
        const QString text = block.trimmed();
        block.clear();
        if (text.isEmpty()) return;
        const qsizetype open = text.indexOf(u'{'), close = text.lastIndexOf(u'}');
        if (open < 0 || close < open) {
            quiz.problems << Problem{blockLine, 0,
                                     QStringLiteral("falta a resposta entre chaves.")};
            return;
        }
        Question q;
        q.line = blockLine;
        q.text = text.left(open).trimmed();
        const QString body = text.mid(open + 1, close - open - 1).trimmed();
        if (body == u"T" || body == u"F") {
            q.trueFalse = true;
            q.answers = {{QStringLiteral("Verdadeiro"), {}, body == u"T"},
                         {QStringLiteral("Falso"), {}, body == u"F"}};
        } else {
            static const QRegularExpression answer(QStringLiteral("([=~])([^=~]*)"));
            for (const QRegularExpressionMatch& m : answer.globalMatch(body))
                q.answers << Answer{m.captured(2).trimmed(), {}, m.captured(1) == u"="};
        }
        quiz.questions << q;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty()) {
            flush();
            continue;
        }
        if (block.isEmpty()) blockLine = int(i + 1);
        block += lines[i] + u' ';
    }
    flush();
    return quiz;
}

}  // namespace gift
