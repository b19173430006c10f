/*
 * Turns the bytes of a GIFT quiz file into a Quiz of questions and problems. parse checks the
 * bytes for size, byte-order mark, UTF-16, NUL bytes and UTF-8 form, unifies line ends and hands
 * the text to Reader. Reader::read cuts the text into blocks at blank lines and passes each block
 * to readBlock. readBlock hides escapes, takes the title, checks for a single pair of braces,
 * picks the kind and fills a Question through readChoices or readTrueFalse; either can set
 * m_failed to drop it. Every text shown to the pupil passes through withFormat and readable, and
 * every problem carries a file offset kept by Piece, which place turns into a line and column.
 */
#include "quiz/gift.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace gift {

namespace {

// Escaped control characters wait in the text as Unicode noncharacters, which are meant for
// a program's own use, so that no step below takes them for markup; the blank of the
// missing-word form too. The file's own noncharacters are replaced before.
constexpr char16_t Hidden = 0xFDD0;
// An escaped character is stored as Hidden plus its index here, so `\#` becomes Hidden + 1 and
// readable turns it back into `#`. The `n` entry comes back as a new line, not as a letter.
const QString Escapable = QStringLiteral(":#={}~n");  // `\n` is a new line
// Lies past the seven escape codes, so readable can tell the blank apart from an escape and swap
// it for Blank only after the HTML steps.
constexpr char16_t BlankMark = Hidden + 8;
// Covers the whole noncharacter range, not only the codes used here. parse replaces any
// noncharacter the file holds, so every one met later was put in by hideEscapes or readBlock.
bool isHidden(QChar c) {
    return c.unicode() >= 0xFDD0 && c.unicode() <= 0xFDEF;
}

// What PHP's trim() takes away, for lines and blocks cut as Moodle cuts them.
bool isTrimmed(QChar c) {
    // Narrower than QString::trimmed, which would also drop other Unicode spaces such as the
    // no-break space.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\0' || c == u'\v';
}

// How a text is shown. Moodle and Markdown keep the block's line breaks, Html collapses whitespace
// first, and only Plain skips tag removal and entity decoding.
enum class Format { Moodle, Html, Plain, Markdown };

// Text cut from the file, each character with its offset in the file, so that a problem
// found anywhere in a question can name its line.
struct Piece {
    QString text;
    // Every member below keeps this list the same length as text, so index i of text came from
    // file offset at[i].
    QList<int> at;

    qsizetype size() const { return text.size(); }
    QChar operator[](qsizetype i) const { return text[i]; }
    int offset(qsizetype i) const {
        return at.isEmpty() ? 0 : at[std::clamp<qsizetype>(i, 0, at.size() - 1)];
    }
    // Cuts the text and the offsets together so they stay aligned; n = -1 takes the rest.
    Piece mid(qsizetype from, qsizetype n = -1) const {
        return {text.mid(from, n), at.mid(from, n)};
    }
    void append(QChar c, int offset) {
        text += c;
        at += offset;
    }
    // Trims with isTrimmed and keeps the offsets of what remains, so offset(0) is where the
    // trimmed text really starts in the file.
    Piece trimmed() const {
        qsizetype begin = 0, end = size();
        while (begin < end && isTrimmed(text[begin])) ++begin;
        while (end > begin && isTrimmed(text[end - 1])) --end;
        return mid(begin, end - begin);
    }
};

// Line and column, both from 1. The column counts UTF-16 units from the start of the line.
struct Place {
    int line = 1;
    int column = 1;
};

class Reader {
public:
    explicit Reader(const QString& text) : m_text(text) {
        m_lineStarts.append(0);
        for (qsizetype i = 0; i < text.size(); ++i)
            if (text[i] == u'\n') m_lineStarts.append(int(i + 1));
    }

    Quiz read();

private:
    Place place(int offset) const {
        const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        const int line = int(next - m_lineStarts.begin());
        return {line, offset - m_lineStarts[line - 1] + 1};
    }
    // Only a pointed problem, such as a stray brace, gets a column. Other problems name the whole
    // line with column 0.
    void problem(int offset, const QString& message, bool pointed = false) {
        const Place p = place(offset);
        m_quiz.problems.append({p.line, pointed ? p.column : 0, message});
    }
    void readBlock(const Piece& block);
    void readChoices(const Piece& answers, Format format, int start, Question& q);
    void readTrueFalse(const Piece& answers, Format format, Question& q);

    QString m_text;
    QList<int> m_lineStarts;
    Quiz m_quiz;
    bool m_failed = false;  // the question being read is left out
};

QString unsupported(const QString& kind) {
    return QStringLiteral("Non se admiten as preguntas %1: esta omítese.").arg(kind);
}

// Takes the tag's leading letters and digits as its name, after any closing slash, so `br/`, `/p`
// and `P class=x` all match. Comments and declarations give an empty name and break no line.
bool breaksLine(QStringView tag) {
    if (tag.startsWith(u'/')) tag = tag.mid(1);
    qsizetype n = 0;
    while (n < tag.size() && tag[n].isLetterOrNumber()) ++n;
    static const QStringList names = {
        QStringLiteral("br"),        QStringLiteral("p"),  QStringLiteral("div"),
        QStringLiteral("li"),        QStringLiteral("tr"), QStringLiteral("h1"),
        QStringLiteral("h2"),        QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"),        QStringLiteral("h6"), QStringLiteral("pre"),
        QStringLiteral("ul"),        QStringLiteral("ol"), QStringLiteral("table"),
        QStringLiteral("blockquote")};
    return names.contains(tag.left(n).toString(), Qt::CaseInsensitive);
}

// The entities a teacher's editor writes for Galician and Spanish text and its punctuation;
// any other is left as written.
char16_t namedEntity(QStringView name) {
    static const QList<std::pair<QString, char16_t>> names = {
        {QStringLiteral("amp"), u'&'},    {QStringLiteral("lt"), u'<'},
        {QStringLiteral("gt"), u'>'},     {QStringLiteral("quot"), u'"'},
        {QStringLiteral("apos"), u'\''},  {QStringLiteral("nbsp"), u'\u00a0'},
        {QStringLiteral("aacute"), u'á'}, {QStringLiteral("Aacute"), u'Á'},
        {QStringLiteral("eacute"), u'é'}, {QStringLiteral("Eacute"), u'É'},
        {QStringLiteral("iacute"), u'í'}, {QStringLiteral("Iacute"), u'Í'},
        {QStringLiteral("oacute"), u'ó'}, {QStringLiteral("Oacute"), u'Ó'},
        {QStringLiteral("uacute"), u'ú'}, {QStringLiteral("Uacute"), u'Ú'},
        {QStringLiteral("ntilde"), u'ñ'}, {QStringLiteral("Ntilde"), u'Ñ'},
        {QStringLiteral("uuml"), u'ü'},   {QStringLiteral("Uuml"), u'Ü'},
        {QStringLiteral("ccedil"), u'ç'}, {QStringLiteral("Ccedil"), u'Ç'},
        {QStringLiteral("iexcl"), u'¡'},  {QStringLiteral("iquest"), u'¿'},
        {QStringLiteral("ordf"), u'ª'},   {QStringLiteral("ordm"), u'º'},
        {QStringLiteral("laquo"), u'«'},  {QStringLiteral("raquo"), u'»'},
        {QStringLiteral("middot"), u'·'}, {QStringLiteral("deg"), u'°'},
        {QStringLiteral("euro"), u'€'},   {QStringLiteral("hellip"), u'…'},
        {QStringLiteral("ndash"), u'–'},  {QStringLiteral("mdash"), u'—'},
        {QStringLiteral("lsquo"), u'‘'},  {QStringLiteral("rsquo"), u'’'},
        {QStringLiteral("ldquo"), u'“'},  {QStringLiteral("rdquo"), u'”'},
        {QStringLiteral("times"), u'×'},  {QStringLiteral("divide"), u'÷'}};
    for (const auto& [n, c] : names)
        if (name == n) return c;
    // 0 means unknown. No listed entity maps to 0, so callers can test the result as a truth
    // value.
    return 0;
}

// `&…;` at `i`: the character it stands for and its length, or nothing.
std::optional<std::pair<QString, qsizetype>> entity(const QString& s, qsizetype i) {
    // The semicolon must lie within 12 characters of the ampersand, so a name is at most 10 long.
    // In `&aacute;` the semicolon is found at 7, and the length returned is 8.
    const qsizetype length = QStringView(s).mid(i, 12).indexOf(u';');
    if (length < 0) return std::nullopt;
    const qsizetype semi = i + length;
    const QStringView name = QStringView(s).mid(i + 1, semi - i - 1);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        // `#x` or `#X` reads the rest as hexadecimal and a bare `#` reads it as decimal. An empty
        // or malformed number leaves ok false.
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        // Zero, values past the Unicode range and surrogate halves are refused, and the `&` then
        // stays as written.
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        const char32_t c = code;
        return std::pair{QString::fromUcs4(&c, 1), semi - i + 1};
    }
    if (const char16_t c = namedEntity(name)) return std::pair{QString(QChar(c)), semi - i + 1};
    return std::nullopt;
}

// HTML as its reader sees it: tags dropped, block ends as new lines, entities decoded. In one
// pass, so that a text full of `<` costs no more than its length.
QString fromHtml(const QString& html) {
    QString out;
    out.reserve(html.size());
    for (qsizetype i = 0; i < html.size();) {
        const QChar c = html[i];
        const QChar next = i + 1 < html.size() ? html[i + 1] : QChar();
        // Only a `<` followed by a letter, `/`, `!` or `?` opens a tag, so `a < b` keeps its `<`.
        if (c == u'<' && (next.isLetter() || next == u'/' || next == u'!' || next == u'?')) {
            const qsizetype end = html.indexOf(u'>', i);
            // An unclosed tag ends the scan: the rest is copied as it stands rather than searched
            // again at every later `<`.
            if (end < 0) {
                out += QStringView(html).mid(i);
                break;
            }
            // The tag is dropped whole. A block tag leaves a new line, which readable later splits
            // and trims.
            if (breaksLine(QStringView(html).mid(i + 1, end - i - 1))) out += u'\n';
            i = end + 1;
        } else if (const auto e = c == u'&' ? entity(html, i) : std::nullopt) {
            out += e->first;
            i += e->second;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// A text of the file as the pupil reads it: escapes undone first, as Moodle does before the
// text is shown in its format.
QString readable(const QString& raw, Format format) {
    QString text;
    text.reserve(raw.size());
    // Hidden escapes come back here as their plain characters. Other control characters, except
    // new line and tab, become spaces.
    for (const QChar c : raw) {
        if (c != BlankMark && isHidden(c))
            text += Escapable[c.unicode() - Hidden] == u'n' ? QChar(u'\n')
                                                            : Escapable[c.unicode() - Hidden];
        else if ((c.unicode() < 0x20 && c != u'\n' && c != u'\t') || c == u'\x7f')
            text += u' ';
        else
            text += c;
    }
    // Every format except Plain goes through fromHtml, then each line is trimmed and empty lines
    // are dropped. So `<p>a</p><p>b</p>` gives two lines, a and b.
    if (format != Format::Plain) {
        // Html text has its source whitespace, new lines included, collapsed first, so only block
        // tags break lines.
        if (format == Format::Html) text = text.simplified();
        if (format == Format::Markdown)
            text.remove(QStringLiteral("**")).remove(QStringLiteral("__"));
        QStringList lines = fromHtml(text).split(u'\n');
        for (QString& line : lines) line = line.trimmed();
        lines.removeAll(QString());
        text = lines.join(u'\n');
    }
    // The blank is swapped in last, so the underscores of Blank are not removed by the Markdown
    // step that strips `__`.
    return text.replace(QChar(BlankMark), Blank).trimmed();
}

// Moodle's leading `[html]` and the like: the format of this one text.
QString withFormat(const Piece& piece, Format inherited, Format* chosen = nullptr) {
    QString text = piece.text;
    Format format = inherited;
    // Only an exact lower-case name right after `[` counts. `[html]x` is read as HTML with the
    // text x, while `[HTML]x` or `[note]x` stay in the text and the inherited format holds.
    if (text.startsWith(u'[')) {
        static const QList<std::pair<QString, Format>> names = {
            {QStringLiteral("moodle"), Format::Moodle},
            {QStringLiteral("html"), Format::Html},
            {QStringLiteral("plain"), Format::Plain},
            {QStringLiteral("markdown"), Format::Markdown}};
        const qsizetype end = text.indexOf(u']');
        const auto known = std::ranges::find_if(names, [&](const auto& name) {
            return end > 0 && QStringView(text).mid(1, end - 1) == name.first;
        });
        if (known != names.end()) {
            format = known->second;
            text = text.mid(end + 1);
        }
    }
    // chosen lets readBlock pass the question's format on to its answers and feedback.
    if (chosen) *chosen = format;
    return readable(text, format);
}

// The file's escapes, `\\` first, as Moodle undoes them.
Piece hideEscapes(const Piece& in) {
    Piece out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        // A backslash escapes only another backslash or a character of Escapable. Before any other
        // character, or at the very end, it stays as written.
        if (in[i] == u'\\' && i + 1 < in.size()) {
            // k = -2 marks `\\`, which becomes one plain backslash; the `#` in `\\#` is then read
            // unescaped on the next step.
            const qsizetype k = in[i + 1] == u'\\' ? -2 : Escapable.indexOf(in[i + 1]);
            if (k != -1) {
                // The hidden character takes the offset of the backslash, so problems point at
                // where the escape starts.
                out.append(k == -2 ? QChar(u'\\') : QChar(char16_t(Hidden + k)), in.offset(i));
                ++i;
                continue;
            }
        }
        out.append(in[i], in.offset(i));
    }
    return out;
}

// Splits at the first `mark`: before it, trimmed, and after it, trimmed (empty when none).
std::pair<Piece, Piece> cut(const Piece& p, QChar mark) {
    // For example, `Lugo#no` gives Lugo and no, while `Lugo` alone gives Lugo and an empty piece.
    const qsizetype at = p.text.indexOf(mark);
    if (at < 0) return {p.trimmed(), Piece{}};
    return {p.mid(0, at).trimmed(), p.mid(at + 1).trimmed()};
}

// Moodle's answer weight, `%50%` or `%-33.3%`, before an answer.
bool weighted(const QString& answer) {
    // A leading percentage makes the whole question unsupported, instead of being read as part of
    // the answer text.
    static const QRegularExpression weight(QStringLiteral("^%-*[0-9]{1,2}\\.?[0-9]*%"));
    return weight.match(answer).hasMatch();
}

// Splits the text inside the braces into answers, keeps the non-empty ones and checks the counts.
// Any failure sets m_failed through fail, and readBlock then drops q. Escapes were hidden earlier,
// so `\~` and `\=` inside an answer do not split it.
void Reader::readChoices(const Piece& answerText, Format format, int start, Question& q) {
    // Each answer begins at a `~` or an `=`, which stays to mark it right.
    QList<Piece> pieces(1);
    for (qsizetype i = 0; i < answerText.size(); ++i) {
        // A `~` only starts a new piece, while an `=` also stays in its piece. For `=Vigo
        // ~Lugo#no` the pieces are an empty one, `=Vigo ` and `Lugo#no`.
        if (answerText[i] == u'~' || answerText[i] == u'=') pieces.append(Piece{});
        if (answerText[i] != u'~') pieces.last().append(answerText[i], answerText.offset(i));
    }
    // Text before the first marker stays only when it holds something, and it is then read as one
    // more wrong answer.
    if (pieces.first().trimmed().size() == 0) pieces.removeFirst();

    // Sets m_failed before recording the problem. Each use returns from readChoices, so a question
    // gets at most one problem.
    const auto fail = [this](int offset, const QString& message) {
        m_failed = true;
        problem(offset, message);
    };
    for (const Piece& raw : pieces) {
        const Piece piece = raw.trimmed();
        Answer answer;
        answer.right = piece.text.startsWith(u'=');
        const auto [text, feedback] = cut(answer.right ? piece.mid(1) : piece, u'#');
        // A weight on any answer makes the whole question unsupported.
        if (weighted(text.text))
            return fail(start, unsupported(QStringLiteral("con porcentaxes nas respostas")));
        answer.text = withFormat(text, format);
        answer.feedback = withFormat(feedback, format);
        if (answer.text.isEmpty()) continue;  // as Moodle, which keeps no empty answer
        // Checked after empty answers are skipped, so an empty `=` answer does not count as a
        // second right one.
        if (answer.right && std::ranges::any_of(q.answers, &Answer::right))
            return fail(piece.offset(0), QStringLiteral("Hai máis dunha resposta correcta (=): só "
                                                        "pode haber unha. A pregunta omítese."));
        q.answers.append(answer);
        // The answer is appended first and then counted, so the first non-empty answer past
        // MaxAnswers is the one reported.
        if (q.answers.size() > MaxAnswers)
            return fail(
                piece.offset(0),
                QStringLiteral("Hai máis de %1 respostas: a pregunta omítese.").arg(MaxAnswers));
    }
    // Empty answers were dropped, so `{=A ~}` keeps one answer and fails with the too-few message.
    if (!std::ranges::any_of(q.answers, &Answer::right))
        fail(start, QStringLiteral("Ningunha resposta é correcta: marque a correcta "
                                   "con «=». A pregunta omítese."));
    else if (q.answers.size() < 2)
        fail(start, QStringLiteral("Fan falta polo menos dúas respostas: a pregunta omítese."));
}

// The letter before the first `#` decides which of the two fixed answers is right. The next two
// parts are the feedback for a wrong pick and for a right one. For `{F#No#Si}`, Falso is right
// with feedback Si, and Verdadeiro gets No.
void Reader::readTrueFalse(const Piece& answerText, Format format, Question& q) {
    // `{F#to a wrong answer#to the right one}`
    const auto [answer, rest] = cut(answerText, u'#');
    const auto [wrongFeedback, rightFeedback] = cut(rest, u'#');
    // Only an exact T or TRUE counts as true; readBlock has already limited the letter to T, TRUE,
    // F or FALSE.
    const bool isTrue = answer.text == u"T" || answer.text == u"TRUE";
    const QString wrong = withFormat(wrongFeedback, format);
    const QString right = withFormat(rightFeedback, format);
    q.trueFalse = true;
    q.answers = {{QStringLiteral("Verdadeiro"), isTrue ? right : wrong, isTrue},
                 {QStringLiteral("Falso"), isTrue ? wrong : right, !isTrue}};
}

// Reads one trimmed block into at most one question or one problem. Problems found before the kind
// is known return at once. Problems found while reading the answers set m_failed, which is cleared
// here for each block.
void Reader::readBlock(const Piece& block) {
    const Piece all = hideEscapes(block);
    m_failed = false;
    if (all.text.startsWith(QStringLiteral("$CATEGORY:"))) {
        // A category is a block of its own; a question joined to it would be lost in Moodle.
        const qsizetype end = all.text.indexOf(u'\n');
        // Whatever follows the category's first line, once trimmed, is a question in the same
        // block; it is reported and dropped with the category.
        const Piece rest = end < 0 ? Piece{} : all.mid(end).trimmed();
        if (rest.size() > 0)
            problem(rest.offset(0),
                    QStringLiteral("Falta unha liña en branco despois de $CATEGORY: esta "
                                   "pregunta omítese."));
        return;
    }
    // The length is counted after escapes are hidden, so each escape counts as one character.
    if (all.size() > MaxQuestionLength) {
        problem(all.offset(0), QStringLiteral("A pregunta ten %1 caracteres, e o máximo é %2: "
                                              "omítese.")
                                   .arg(all.size())
                                   .arg(MaxQuestionLength));
        return;
    }

    Question q;
    // The line where the block's first character sits.
    q.line = place(all.offset(0)).line;
    Piece text = all;
    // A title needs a closing `::`. Without one, the opening colons are still dropped and no title
    // is taken.
    if (text.text.startsWith(QStringLiteral("::"))) {
        text = text.mid(2);
        const qsizetype end = text.text.indexOf(QStringLiteral("::"));
        if (end >= 0) {
            // The title is always read in Moodle format and collapsed to one line, whatever format
            // the question text declares.
            q.title = withFormat(text.mid(0, end), Format::Moodle).simplified();
            text = text.mid(end + 2).trimmed();
        }
    }

    // Only the first `{` and the first `}` are located. The checks below leave exactly one pair,
    // with no brace outside it.
    const qsizetype open = text.text.indexOf(u'{');
    const qsizetype close = text.text.indexOf(u'}');
    if (open < 0 && close < 0)
        return problem(all.offset(0), QStringLiteral("Non se admiten as descricións (texto sen "
                                                     "respostas entre chaves): omítese."));
    // A second `{` before the first `}` means the first pair is not closed; the problem points at
    // the first `{`.
    const qsizetype second = open < 0 ? -1 : text.text.indexOf(u'{', open + 1);
    if (close < 0 || (second >= 0 && second < close))
        return problem(text.offset(open),
                       QStringLiteral("Falta a chave «}» que pecha as respostas: a pregunta "
                                      "omítese."),
                       true);
    // A `}` with no `{` before it; the problem points at that `}`.
    if (open < 0 || close < open)
        return problem(text.offset(close),
                       QStringLiteral("Esta chave «}» non pecha ningunha «{»: a pregunta omítese."),
                       true);
    // Any brace after the pair is an unescaped extra one, and it drops the question.
    for (qsizetype i = close + 1; i < text.size(); ++i) {
        if (text[i] == u'{' || text[i] == u'}')
            return problem(text.offset(i),
                           QStringLiteral("Sobra esta chave «%1»: as respostas van nun só par de "
                                          "chaves, e no texto escríbese «\\%1». A pregunta "
                                          "omítese.")
                               .arg(text[i]),
                           true);
    }

    // The text after the braces makes the missing-word form; braces at the end leave none.
    Piece question = text.mid(0, open);
    // For `Vigo está en {~Lugo =Pontevedra} provincia.` the text becomes `Vigo está en `, then the
    // blank mark, then ` provincia.`, and it is shown with Blank in place of the mark. The mark
    // takes the offset of the `{`.
    if (close + 1 < text.size()) {
        question.append(QChar(BlankMark), text.offset(open));
        const Piece after = text.mid(close + 1);
        question.text += after.text;
        question.at += after.at;
    }
    Piece answers = text.mid(open + 1, close - open - 1).trimmed();
    // The last `####` starts the general feedback, which is read in the format the question text
    // chose.
    const qsizetype general = answers.text.lastIndexOf(QStringLiteral("####"));
    Format format = Format::Moodle;
    // The question text is read first, so its `[format]` marker sets the format for the feedback
    // and the answers.
    q.text = withFormat(question, Format::Moodle, &format);
    if (general >= 0) {
        q.generalFeedback = withFormat(answers.mid(general + 4), format);
        answers = answers.mid(0, general).trimmed();
    }

    // The kind, tried in Moodle's order.
    const QString& a = answers.text;
    // truth is the text before a `#` found after position 0, so `T#well done` is tested as T. A
    // leading `#` is handled below as numeric.
    const qsizetype hash = a.indexOf(u'#');
    const QString truth = hash > 0 ? a.left(hash).trimmed() : a;
    const int start = all.offset(0);
    // The tests run in this order, so a list holding both `~` and `->` is read as multiple choice,
    // and `=` answers without any `~` are short answer.
    if (a.isEmpty()) return problem(start, unsupported(QStringLiteral("de ensaio")));
    if (a.startsWith(u'#')) return problem(start, unsupported(QStringLiteral("numéricas")));
    if (a.contains(u'~'))
        readChoices(answers, format, start, q);
    else if (a.contains(u'=') && a.contains(QStringLiteral("->")))
        return problem(start, unsupported(QStringLiteral("de emparellamento")));
    else if (truth == u"T" || truth == u"TRUE" || truth == u"F" || truth == u"FALSE")
        readTrueFalse(answers, format, q);
    else
        return problem(start, unsupported(QStringLiteral("de resposta curta")));

    // Reached only after readChoices or readTrueFalse has run; the question is left out when that
    // reader set m_failed.
    if (!m_failed) m_quiz.questions.append(q);
}

Quiz Reader::read() {
    // Questions are the runs of lines between blank ones, each line trimmed, comment lines
    // as a space.
    Piece block;
    // The block is trimmed before the emptiness test, so a block made only of comment lines, each
    // kept as a space, is skipped without a problem.
    const auto flush = [&] {
        if (block.trimmed().size() > 0) readBlock(block.trimmed());
        block = Piece{};
    };
    // `<=` lets the part after the last new line be read even when it is empty, and that pass ends
    // the loop.
    for (qsizetype start = 0; start <= m_text.size();) {
        qsizetype end = m_text.indexOf(u'\n', start);
        if (end < 0) end = m_text.size();
        qsizetype from = start, to = end;
        while (from < to && isTrimmed(m_text[from])) ++from;
        while (to > from && isTrimmed(m_text[to - 1])) --to;
        if (from == to) {
            flush();
        } else {
            // Lines are joined with a `\n` that carries the offset of the file's own new line,
            // start - 1.
            if (block.size() > 0) block.append(u'\n', int(start - 1));
            // A comment line stays as a space, so it neither ends the block nor adds any text.
            if (QStringView(m_text).mid(from, to - from).startsWith(u"//"))
                block.append(u' ', int(from));
            else
                for (qsizetype i = from; i < to; ++i) block.append(m_text[i], int(i));
        }
        start = end + 1;
    }
    flush();
    if (m_quiz.questions.isEmpty())
        m_quiz.problems.append({1, 0, QStringLiteral("O ficheiro non ten preguntas")});
    return m_quiz;
}

// Offset of the first byte that is not well-formed UTF-8, or -1.
qsizetype firstBadByte(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        int length = 1;
        char32_t code = c, least = 0;
        // The lead byte gives the sequence length and the least code that length may hold. An
        // unexpected lead byte, such as a stray continuation byte, fails at once.
        if (c >= 0x80) {
            if ((c & 0xE0) == 0xC0)
                length = 2, code = c & 0x1F, least = 0x80;
            else if ((c & 0xF0) == 0xE0)
                length = 3, code = c & 0x0F, least = 0x800;
            else if ((c & 0xF8) == 0xF0)
                length = 4, code = c & 0x07, least = 0x10000;
            else
                return i;
            // A sequence cut off by the end of the data is bad at its lead byte.
            if (i + length > bytes.size()) return i;
            for (int k = 1; k < length; ++k) {
                const uchar next = uchar(bytes[i + k]);
                if ((next & 0xC0) != 0x80) return i;
                code = code << 6 | (next & 0x3F);
            }
            // Rejects overlong forms (C0 80 builds 0, which is below 0x80), values past the
            // Unicode range and surrogate halves.
            if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return i;
        }
        i += length;
    }
    return -1;
}

}  // namespace

// Each check below returns a Quiz that holds one problem and no questions; only text that passes
// them all reaches Reader.
Quiz parse(const QByteArray& bytes) {
    Quiz quiz;
    // The UTF-8 byte-order mark is dropped before the size check, so it does not count toward
    // MaxFileBytes.
    QByteArray data = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    // MaxFileBytes is 1 << 20, so the message names 1 MB.
    if (data.size() > MaxFileBytes) {
        quiz.problems.append({1, 0,
                              QStringLiteral("O ficheiro é demasiado grande para ser un "
                                             "cuestionario (máis de %1 MB).")
                                  .arg(MaxFileBytes >> 20)});
        return quiz;
    }
    // Checked before the NUL test, which a UTF-16 file of plain text would also fail, so the
    // teacher gets the message that names UTF-16.
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        quiz.problems.append({1, 0,
                              QStringLiteral("O ficheiro está en UTF-16: gárdeo en UTF-8 e "
                                             "volva probar.")});
        return quiz;
    }
    // Windows, Unix and old Mac line ends alike; never inside a UTF-8 sequence.
    data.replace("\r\n", "\n").replace('\r', '\n');

    // The line is counted from the new lines before the byte. The column counts the decoded
    // characters from the line start, in the same units Reader uses.
    const auto placeOf = [&](qsizetype at) {
        const qsizetype lineStart = data.lastIndexOf('\n', at - 1) + 1;
        return Place{int(data.left(at).count('\n') + 1),
                     int(QString::fromUtf8(data.mid(lineStart, at - lineStart)).size() + 1)};
    };
    const qsizetype bad = firstBadByte(data);
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0) {
        // Points at whichever comes first, the NUL or the first bad byte, and gives only the line.
        const Place p = placeOf(std::min(nul, bad < 0 ? nul : bad));
        quiz.problems.append({p.line, 0,
                              QStringLiteral("O ficheiro non é de texto: non se pode ler como "
                                             "cuestionario.")});
        return quiz;
    }
    if (bad >= 0) {
        const Place p = placeOf(bad);
        quiz.problems.append({p.line, p.column,
                              QStringLiteral("O ficheiro non está en UTF-8: gárdeo en UTF-8 e "
                                             "volva probar.")});
        return quiz;
    }

    // Replacing the file's own noncharacters keeps them from being read as escapes or as the
    // blank.
    QString text = QString::fromUtf8(data);
    for (QChar& c : text)
        if (isHidden(c)) c = QChar::ReplacementCharacter;
    return Reader(text).read();
}

}  // namespace gift
