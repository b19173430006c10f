// libFuzzer target for the quiz file's reader. Whatever the bytes, what it keeps must be a
// question the quiz screen can ask, every problem must name a line of the file, and the same
// quiz written with Windows line ends or a byte-order mark must read the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quiz/gift.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

// No mark the reader uses inside, a noncharacter, may reach the screen.
void requireShown(const QString& text) {
    for (const QChar c : text) require(c.unicode() < 0xFDD0 || c.unicode() > 0xFDEF);
}

void check(const gift::Quiz& quiz, int lines) {
    require(!quiz.questions.isEmpty() || !quiz.problems.isEmpty());
    for (const gift::Problem& p : quiz.problems)
        require(p.line >= 1 && p.line <= lines && p.column >= 0 && !p.message.isEmpty());
    for (const gift::Question& q : quiz.questions) {
        require(q.line >= 1 && q.line <= lines);
        require(q.answers.size() >= 2 && q.answers.size() <= gift::MaxAnswers);
        int right = 0;
        for (const gift::Answer& a : q.answers) {
            right += a.right;
            require(!a.text.isEmpty());
            requireShown(a.text);
            requireShown(a.feedback);
        }
        require(right == 1);
        requireShown(q.title);
        requireShown(q.text);
        requireShown(q.generalFeedback);
        if (q.trueFalse)
            require(q.answers.size() == 2 && q.answers[0].text == u"Verdadeiro" &&
                    q.answers[1].text == u"Falso");
    }
}

bool same(const gift::Quiz& a, const gift::Quiz& b) {
    if (a.questions.size() != b.questions.size() || a.problems.size() != b.problems.size())
        return false;
    for (qsizetype i = 0; i < a.questions.size(); ++i) {
        const gift::Question &x = a.questions[i], &y = b.questions[i];
        if (x.line != y.line || x.title != y.title || x.text != y.text ||
            x.generalFeedback != y.generalFeedback || x.answers.size() != y.answers.size())
            return false;
        for (qsizetype k = 0; k < x.answers.size(); ++k)
            if (x.answers[k].text != y.answers[k].text ||
                x.answers[k].feedback != y.answers[k].feedback)
                return false;
    }
    for (qsizetype i = 0; i < a.problems.size(); ++i)
        if (a.problems[i].line != b.problems[i].line ||
            a.problems[i].column != b.problems[i].column ||
            a.problems[i].message != b.problems[i].message)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    const gift::Quiz quiz = gift::parse(input);
    QByteArray unix = input;
    unix.replace("\r\n", "\n").replace('\r', '\n');
    check(quiz, int(unix.count('\n')) + 1);

    if (!input.contains('\r') && !input.startsWith("\xEF\xBB\xBF") &&
        input.size() < gift::MaxFileBytes / 2) {
        QByteArray windows = input;
        require(same(quiz, gift::parse("\xEF\xBB\xBF" + windows.replace("\n", "\r\n"))));
    }
    return 0;
}
