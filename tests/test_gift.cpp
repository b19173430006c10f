/*
 * Data-driven Qt tests for gift::parse, in three table-and-check pairs. kept feeds a file that
 * must yield exactly one question and checks its line, title, text, answers, right index,
 * feedbacks and general feedback. skipped puts each case between two good questions and checks
 * that both survive and that at most one problem is reported, at the case's line shifted by the
 * two lines in front. fileRefused covers whole-file refusals, where no question is kept and
 * exactly one problem names the cause. show and texts only shape values for comparison and failure
 * output.
 */
#include <QTest>

#include "quiz/gift.h"

// The questions are Moodle's own: the examples of its GIFT documentation and the fixtures of
// its import tests, each kept or refused as Moodle classifies it; then the files a teacher
// gets wrong.
class TestGift : public QObject {
    Q_OBJECT
private slots:
    void kept_data();
    void kept();
    void skipped_data();
    void skipped();
    void fileRefused_data();
    void fileRefused();
};

namespace {

// Formats each problem as "line:column message", one per line, for QVERIFY2 failure text, so a
// failing case prints everything the parser reported; an empty list gives an empty string.
QString show(const QList<gift::Problem>& problems) {
    QStringList lines;
    for (const gift::Problem& p : problems)
        lines += QStringLiteral("%1:%2 %3").arg(p.line).arg(p.column).arg(p.message);
    return lines.join(u'\n');
}

// Takes a pointer to a QString member so one helper collects either the answers' texts or their
// feedbacks, in answer order; the QTEST comparison therefore checks order as well as content.
QStringList texts(const QList<gift::Answer>& answers, QString gift::Answer::*field) {
    QStringList list;
    for (const gift::Answer& a : answers) list += a.*field;
    return list;
}

// The two answers the parser makes for a true/false question, in this order: index 0 is the right
// one for T/TRUE and index 1 for F/FALSE, and kept() tests trueFalse against the first entry.
const QStringList TrueFalse = {QStringLiteral("Verdadeiro"), QStringLiteral("Falso")};

}  // namespace

// The line column is the line the question starts on after any comments; the text holds "_____"
// where an answer block sat mid-sentence and nothing when the block ends the question.
void TestGift::kept_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("right");
    QTest::addColumn<QStringList>("feedback");
    QTest::addColumn<QString>("general");

    // Empty feedback for the three-answer rows, one entry per answer, since the feedback list is
    // compared answer by answer.
    const QStringList none3 = {"", "", ""};
    QTest::newRow("choice") << QByteArray(
                                   "Who's buried in Grant's tomb?{~Grant ~Jefferson =no one}")
                            << 1 << ""
                            << "Who's buried in Grant's tomb?"
                            << QStringList{"Grant", "Jefferson", "no one"} << 2 << none3 << "";
    // Braces in the middle of the sentence leave a "_____" blank in the text; in the "choice" row
    // they close the question, so no blank appears.
    QTest::newRow("missing word") << QByteArray(
                                         "Grant is {~buried =entombed ~living} in Grant's tomb.")
                                  << 1 << ""
                                  << "Grant is _____ in Grant's tomb."
                                  << QStringList{"buried", "entombed", "living"} << 1 << none3
                                  << "";
    // The newline and indentation around the braces collapse to one space on each side of the
    // blank, and the answers spread over lines are trimmed.
    QTest::newRow("missing word over lines")
        << QByteArray(
               "The American holiday of Thanksgiving is celebrated on the {\n"
               "    ~second\n    ~third\n    =fourth\n} Thursday of November.")
        << 1 << ""
        << "The American holiday of Thanksgiving is celebrated on the _____ Thursday of November."
        << QStringList{"second", "third", "fourth"} << 2 << none3 << "";
    QTest::newRow("answers over lines")
        << QByteArray(
               "Japanese characters originally came from what country? {\n"
               "    ~India\n    =China\n    ~Korea\n    ~Egypt}")
        << 1 << ""
        << "Japanese characters originally came from what country?"
        << QStringList{"India", "China", "Korea", "Egypt"} << 1 << QStringList{"", "", "", ""}
        << "";
    // A newline inside the question text itself is kept, and the title between the double colons
    // is split off; line stays 1 because the title starts the question.
    QTest::newRow("title, text over lines")
        << QByteArray(
               "::Thanksgiving Date::The American holiday of Thanksgiving is\n"
               "celebrated on the {~second ~third =fourth} Thursday of November.")
        << 1 << "Thanksgiving Date"
        << "The American holiday of Thanksgiving is\ncelebrated on the _____ Thursday of November."
        << QStringList{"second", "third", "fourth"} << 2 << none3 << "";
    // Text after an unescaped # in an answer is that answer's feedback, so the three feedbacks
    // line up with the three answers.
    QTest::newRow("feedback") << QByteArray(
                                     "What's the answer to this multiple-choice question?{\n"
                                     "~wrong answer#feedback comment on the wrong answer\n"
                                     "~another wrong answer#feedback comment on this wrong answer\n"
                                     "=right answer#Very good!}")
                              << 1 << ""
                              << "What's the answer to this multiple-choice question?"
                              << QStringList{"wrong answer", "another wrong answer", "right answer"}
                              << 2
                              << QStringList{"feedback comment on the wrong answer",
                                             "feedback comment on this wrong answer", "Very good!"}
                              << "";
    // Title, a blank, and feedback on each answer together; the right answer is index 1 because
    // "=entombed" is the second entry.
    QTest::newRow("titled missing word with feedback")
        << QByteArray(
               "::Grant's Tomb::Grant is {\n      ~buried#No one is buried there.\n"
               "      =entombed#Right answer!\n      ~living#We hope not!\n"
               "} in Grant's tomb.")
        << 1 << "Grant's Tomb"
        << "Grant is _____ in Grant's tomb." << QStringList{"buried", "entombed", "living"} << 1
        << QStringList{"No one is buried there.", "Right answer!", "We hope not!"} << "";
    QTest::newRow("comment, formats in answers and feedback")
        << QByteArray(
               "// multiple choice with specified feedback for right and wrong answers\n"
               "::Q2:: What's between orange and green in the spectrum?\n{\n"
               "    =yellow # right; good!\n    ~red # [html]wrong, it's yellow\n"
               "    ~[plain]blue # wrong, it's yellow\n}")
        << 2 << "Q2"
        << "What's between orange and green in the spectrum?"
        << QStringList{"yellow", "red", "blue"} << 0
        << QStringList{"right; good!", "wrong, it's yellow", "wrong, it's yellow"} << "";
    // An escaped \= is a literal "=" in the answer text, not a right-answer mark; the whitespace
    // after ~ or = is trimmed.
    QTest::newRow("escaped equals")
        << QByteArray(
               "Which answer equals 5? {\n     ~ \\= 2 + 2\n     = \\= 2 + 3\n"
               "     ~ \\= 2 + 4  }")
        << 1 << ""
        << "Which answer equals 5?" << QStringList{"= 2 + 2", "= 2 + 3", "= 2 + 4"} << 1 << none3
        << "";
    // Six answers, the most allowed (the "seven answers" row is refused); in the last feedback,
    // the indentation of its continuation lines is dropped but the line breaks stay.
    QTest::newRow("every escape, six answers")
        << QByteArray(R"gift(::GIFT Control Characters::
Which of the following is NOT a control character for the GIFT import format? {
   ~ \~     # \~ is a control character.
   ~ \=     # \= is a control character.
   ~ \#     # \# is a control character.
   ~ \{     # \{ is a control character.
   ~ \}     # \} is a control character.
   = \\     # Correct! \\ (backslash) is not a control character. BUT,
              it is used to escape the control characters. So, to specify
              a literal backslash, you must escape it with a backslash
              (as shown in this example).
})gift") << 1
        << "GIFT Control Characters"
        << "Which of the following is NOT a control character for the GIFT import format?"
        << QStringList{"~", "=", "#", "{", "}", "\\"} << 5
        << QStringList{"~ is a control character.",
                       "= is a control character.",
                       "# is a control character.",
                       "{ is a control character.",
                       "} is a control character.",
                       "Correct! \\ (backslash) is not a control character. BUT,\nit is used "
                       "to escape the control characters. So, to specify\na literal "
                       "backslash, you must escape it with a backslash\n(as shown in this "
                       "example)."}
        << "";
    // In [html] text, tags are removed and the two <br /> give a single line break; \= and \: are
    // unescaped even inside the tag's attribute.
    QTest::newRow("html: tags dropped, escapes, line breaks")
        << QByteArray(
               "::Greeting::[html]<a href\\=\"http\\://demo.moodle.net/file.php/5/media/"
               "bonjour.mp3\">Listen to this greeting\\:</a><br /><br />What language is "
               "being spoken?{\n\t~English#Sorry, listen again.\n\t=French#Yes, well done!\n"
               "\t~German#Sorry, listen again.\n\t~Spanish#Sorry, listen again.\n}")
        << 1 << "Greeting"
        << "Listen to this greeting:\nWhat language is being spoken?"
        << QStringList{"English", "French", "German", "Spanish"} << 1
        << QStringList{"Sorry, listen again.", "Yes, well done!", "Sorry, listen again.",
                       "Sorry, listen again."}
        << "";
    // In the answers `#` starts the feedback, in an entity too, unless escaped.
    QTest::newRow("html entities, Galician")
        << QByteArray(
               "[html]<p>Cal &#233; a capital   de\n<b>Galicia</b>?</p>{=Santiago "
               "&amp; Compostela ~A Coru&ntilde;a ~Lugo&\\#xe1; ~Ourense&#241;}")
        << 1 << ""
        << "Cal é a capital de Galicia?"
        << QStringList{"Santiago & Compostela", "A Coruña", "Lugoá", "Ourense&"} << 0
        << QStringList{"", "", "", "241;"} << "";
    // [plain] leaves tags and entities exactly as typed, unlike the html rows above.
    QTest::newRow("plain keeps its marks")
        << QByteArray("[plain]Is <b>2 < 3</b> &amp; so?{=si ~non}") << 1 << ""
        << "Is <b>2 < 3</b> &amp; so?" << QStringList{"si", "non"} << 0 << QStringList{"", ""}
        << "";
    // [markdown] removes the ** and __ emphasis marks from both the text and the answers.
    QTest::newRow("markdown emphasis")
        << QByteArray("[markdown]Who is in **Grant's tomb**?{~Grant =__no one__}") << 1 << ""
        << "Who is in Grant's tomb?" << QStringList{"Grant", "no one"} << 1 << QStringList{"", ""}
        << "";
    // The \n escape becomes a real line break; #### starts the general feedback, which takes its
    // own [html] mark, so &lt; decodes to "<".
    QTest::newRow("new line escape, general feedback")
        << QByteArray("Primeira liña\\nsegunda liña{=a#Ben ~b#Mal\n####[html]Xeral &lt;3}") << 1
        << ""
        << "Primeira liña\nsegunda liña" << QStringList{"a", "b"} << 0 << QStringList{"Ben", "Mal"}
        << "Xeral <3";
    QTest::newRow("BOM, CRLF, UTF-8")
        << QByteArray("\xEF\xBB\xBF// comentario\r\n::Ría::Que ría é?\r\n{=Arousa\r\n~Miño}\r\n")
        << 2 << "Ría"
        << "Que ría é?" << QStringList{"Arousa", "Miño"} << 0 << QStringList{"", ""} << "";
    QTest::newRow("old Mac line ends")
        << QByteArray("// c\rQ?\r{=a ~b}\r") << 2 << ""
        << "Q?" << QStringList{"a", "b"} << 0 << QStringList{"", ""} << "";

    // True and false: the answers are ours, the feedback of {F#…#…} goes to the wrong one
    // first.
    QTest::newRow("FALSE") << QByteArray("Grant is buried in Grant's tomb.{FALSE}") << 1 << ""
                           << "Grant is buried in Grant's tomb." << TrueFalse << 1
                           << QStringList{"", ""} << "";
    // The single letter F is accepted as FALSE, so the right answer is index 1, "Falso".
    QTest::newRow("F") << QByteArray("Grant is buried in Grant's tomb.{F}") << 1 << ""
                       << "Grant is buried in Grant's tomb." << TrueFalse << 1
                       << QStringList{"", ""} << "";
    // T marks "Verdadeiro", index 0, as right.
    QTest::newRow("T") << QByteArray("The sun rises in the east.{T}") << 1 << ""
                       << "The sun rises in the east." << TrueFalse << 0 << QStringList{"", ""}
                       << "";
    QTest::newRow("TRUE, title") << QByteArray("// name 0-11\n::2-08 TSL::TSL is blablabla.{TRUE}")
                                 << 2 << "2-08 TSL"
                                 << "TSL is blablabla." << TrueFalse << 0 << QStringList{"", ""}
                                 << "";
    QTest::newRow("FALSE, wrong feedback")
        << QByteArray("Grant is buried in Grant's tomb.{FALSE#No one is buried in Grant's tomb.}")
        << 1 << ""
        << "Grant is buried in Grant's tomb." << TrueFalse << 1
        << QStringList{"No one is buried in Grant's tomb.", ""} << "";
    // With two feedbacks, the first goes to the wrong answer "Verdadeiro" and the second to the
    // right one "Falso".
    QTest::newRow("FALSE, both feedbacks")
        << QByteArray(
               "// true/false\n::Q1:: 42 is the Absolute Answer to everything.{\n"
               "FALSE#42 is the Ultimate Answer.#You gave the right answer.}")
        << 2 << "Q1"
        << "42 is the Absolute Answer to everything." << TrueFalse << 1
        << QStringList{"42 is the Ultimate Answer.", "You gave the right answer."} << "";
    // The import fixture has a stray `";` after the braces: Moodle reads a missing word.
    QTest::newRow("FALSE, general feedback, text after")
        << QByteArray(
               "// true/false, with general feedback\n"
               "::Q1:: 42 is the Absolute Answer to everything.{\n"
               "FALSE#42 is the Ultimate Answer.#You gave the right answer.\n"
               "####This is, of course, a Hitchiker's Guide to the Galaxy reference.}\";")
        << 2 << "Q1"
        << "42 is the Absolute Answer to everything._____\";" << TrueFalse << 1
        << QStringList{"42 is the Ultimate Answer.", "You gave the right answer."}
        << "This is, of course, a Hitchiker's Guide to the Galaxy reference.";
    // A true/false question in [html]: the span tag goes, and its escaped \= and \: do not count
    // as marks.
    QTest::newRow("html TRUE")
        << QByteArray(
               "::Moodle acronym::[html]Moodle is an acronym for <span style\\=\"font-style"
               "\\: italic;\">Modular Object-Oriented Dynamic Learning Environment</span>."
               "{TRUE}")
        << 1 << "Moodle acronym"
        << "Moodle is an acronym for Modular Object-Oriented Dynamic Learning Environment."
        << TrueFalse << 0 << QStringList{"", ""} << "";
}

// Checks one accepted question against the row; the problem check comes first so a failure prints
// every reported problem.
void TestGift::kept() {
    QFETCH(QByteArray, file);
    const gift::Quiz quiz = gift::parse(file);
    QVERIFY2(quiz.problems.isEmpty(), qPrintable(show(quiz.problems)));
    QCOMPARE(quiz.questions.size(), 1);
    const gift::Question& q = quiz.questions.first();
    QTEST(q.line, "line");
    QTEST(q.title, "title");
    QTEST(q.text, "text");
    QTEST(texts(q.answers, &gift::Answer::text), "answers");
    QTEST(texts(q.answers, &gift::Answer::feedback), "feedback");
    QTEST(q.generalFeedback, "general");
    QFETCH(int, right);
    // Comparing each answer against i == right proves that exactly one answer is right, and that
    // it sits at the expected index.
    for (int i = 0; i < q.answers.size(); ++i) QCOMPARE(q.answers[i].right, i == right);
    // trueFalse must be set exactly when the first answer is "Verdadeiro"; every kept row has
    // answers, so first() has something to read.
    QCOMPARE(q.trueFalse, q.answers.first().text == TrueFalse.first());
}

void TestGift::skipped_data() {
    // Each between two good questions, which must still be read: the problem's line is the
    // line in the case's text, from 1, and 0 for none.
    QTest::addColumn<QByteArray>("gift");
    // Columns are counted from 1 in characters, and 0 means the problem has no column.
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    // Messages are matched with startsWith, so the parser may add detail after these prefixes.
    const QString shortAnswer = "Non se admiten as preguntas de resposta curta";
    const QString numerical = "Non se admiten as preguntas numéricas";
    const QString matching = "Non se admiten as preguntas de emparellamento";
    const QString essay = "Non se admiten as preguntas de ensaio";
    const QString weights = "Non se admiten as preguntas con porcentaxes nas respostas";
    // A block whose answers are all marked = is a short-answer question, whatever their number.
    QTest::newRow("short answer") << QByteArray("Who's buried in Grant's tomb?{=no one =nobody}")
                                  << 1 << 0 << shortAnswer;
    QTest::newRow("short answer, missing word")
        << QByteArray("Two plus two equals {=four =4}.") << 1 << 0 << shortAnswer;
    QTest::newRow("short answer, one answer")
        << QByteArray(
               "// c\n::Kanji Origins::Japanese characters originally\n"
               "came from what country? {=China}")
        << 2 << 0 << shortAnswer;
    QTest::newRow("short answer, markdown")
        << QByteArray(
               "[markdown]Who's buried in **Grant's tomb**?{\n=no one#excellent answer!\n"
               "=nobody#excellent answer!}")
        << 1 << 0 << shortAnswer;
    QTest::newRow("short answer, weights")
        << QByteArray(
               "::Shortanswer::Which is the best animal?{\n    =Frog#Good!\n"
               "    =%50%Cat#What is it with Moodlers and cats?\n"
               "    =%0%*#Completely wrong\n    ####[html]Here is some general feedback!\n}")
        << 1 << 0 << shortAnswer;
    QTest::newRow("short answer, 100%")
        << QByteArray(
               "// question: 46  name: Moodle user\n"
               "::Moodle user::[html]Anyone who uses Moodle is a ...{\n\t=%100%Moodler#\n}")
        << 2 << 0 << shortAnswer;
    // Answers with no mark at all are read as short answer too.
    QTest::newRow("short answer, no marks")
        << QByteArray("Capital?{Paris}") << 1 << 0 << shortAnswer;
    // Only upper-case T, F, TRUE and FALSE make a true/false question, so a lower-case "true" is a
    // short answer.
    QTest::newRow("lower-case true is short answer")
        << QByteArray("Q{true}") << 1 << 0 << shortAnswer;
    // A # right after the opening brace makes the question numerical, whatever follows.
    QTest::newRow("numerical") << QByteArray("When was Ulysses S. Grant born?{#1822:1}") << 1 << 0
                               << numerical;
    QTest::newRow("numerical range") << QByteArray(
                                            "What is the value of pi (to 3 decimal places)? "
                                            "{#3.141..3.142}.")
                                     << 1 << 0 << numerical;
    QTest::newRow("numerical over lines")
        << QByteArray("When was Ulysses S. Grant born? {#\n    =1822:0\n    =%50%1822:2}") << 1 << 0
        << numerical;
    QTest::newRow("numerical with tilde")
        << QByteArray("::Q5:: What is a number from 1 to 5? {#3:2~#Completely wrong}") << 1 << 0
        << numerical;
    // Any "->" pair in the answers makes a matching question.
    QTest::newRow("matching")
        << QByteArray(
               "Match the following countries with their corresponding capitals. {\n"
               "    =Canada -> Ottawa\n    =Italy  -> Rome\n    =Japan  -> Tokyo\n"
               "    =India  -> New Delhi\n    }")
        << 1 << 0 << matching;
    QTest::newRow("matching, no spaces")
        << QByteArray(
               "Match the following countries with their corresponding\n"
               "capitals.{=Canada->Ottawa =Italy->Rome =Japan->Tokyo}")
        << 1 << 0 << matching;
    QTest::newRow("matching, html")
        << QByteArray(
               "// question: 2  name: Moodle activities\n"
               "::Moodle activities::[html]Match the <b>activity</b> to the description.{\n"
               "    =[html]An activity supporting asynchronous discussions. -> Forum\n"
               "    = -> Chat\n}")
        << 2 << 0 << matching;
    QTest::newRow("essay") << QByteArray("// essay\n::Q8:: How are you? {}") << 2 << 0 << essay;
    QTest::newRow("essay, backslashes")
        << QByteArray("::double backslash:: A \\\\ B \\\\\\\\ C{}") << 1 << 0 << essay;
    QTest::newRow("essay, escaped braces in text")
        << QByteArray(
               "::Q001::[html]<p>What would running the test method print?</p>\n<pre>\n"
               "    public void test() \\{\n        method1();\n    \\}\n</pre>\n{}")
        << 1 << 0 << essay;
    // General feedback alone, with no answers, still reads as an essay.
    QTest::newRow("essay, general feedback only") << QByteArray("Q{####Ben}") << 1 << 0 << essay;
    // Any %n% weight on an answer, partial, negative or 100%, is refused, even when a plain =
    // answer is also present.
    QTest::newRow("partial credit")
        << QByteArray(
               "Difficult question.{~wrong answer ~%50%half credit answer =full credit "
               "answer}")
        << 1 << 0 << weights;
    QTest::newRow("partial credit, feedback")
        << QByteArray(
               "::Jesus' hometown::Jesus Christ was from {\n"
               "    ~Jerusalem#This was an important city, but the wrong answer.\n"
               "    ~%25%Bethlehem#He was born here, but not raised here.\n"
               "    ~%50%Galilee#You need to be more specific.\n"
               "    =Nazareth#Yes! That's right!}.")
        << 1 << 0 << weights;
    QTest::newRow("multiple answers")
        << QByteArray(
               "What two people are entombed in Grant's tomb? {\n    ~No one\n"
               "    ~%50%Grant\n    ~%50%Grant's wife\n    ~Grant's father }")
        << 1 << 0 << weights;
    QTest::newRow("multiple answers, negative")
        << QByteArray(
               "What two people are entombed in Grant's tomb? {\n    ~%-50%No one\n"
               "    ~%50%Grant\n    ~%50%Grant's wife\n    ~%-50%Grant's father }")
        << 1 << 0 << weights;
    QTest::newRow("multiple answers, 100%")
        << QByteArray(
               "::colours:: What's between orange and green in the spectrum?\n{\n"
               "    ~%100%yellow # right; good!\n    ~%-50%red # wrong\n"
               "    ~%-50%blue # wrong\n}")
        << 1 << 0 << weights;
    // A question with no braces is a description, which is refused.
    QTest::newRow("description") << QByteArray("// c\nJust a text, no answers.") << 2 << 0
                                 << "Non se admiten as descricións";
    QTest::newRow("category") << QByteArray("// c\n$CATEGORY: $course$/Default for New Features")
                              << 0 << 0 << "";
    QTest::newRow("comments only") << QByteArray("// one\n// two") << 0 << 0 << "";
    QTest::newRow("question joined to a category")
        << QByteArray("$CATEGORY: tema 1\nQ{=a ~b}") << 2 << 0
        << "Falta unha liña en branco despois de $CATEGORY";

    // What a teacher gets wrong.
    QTest::newRow("missing }") << QByteArray("Q {=a ~b") << 1 << 3 << "Falta a chave «}»";
    QTest::newRow("missing }, next question joined")
        << QByteArray("Primeira {=a ~b\nSegunda {=c ~d}") << 1 << 10 << "Falta a chave «}»";
    // The stray brace is at column 8: Q, space, =, a, space, ~, b, then }.
    QTest::newRow("missing {") << QByteArray("Q =a ~b}") << 1 << 8
                               << "Esta chave «}» non pecha ningunha «{»";
    QTest::newRow("two answer blocks")
        << QByteArray("Q {=a ~b} e\n{=c ~d}") << 2 << 1 << "Sobra esta chave «{»";
    QTest::newRow("no right answer")
        << QByteArray("Q {~a ~b}") << 1 << 0 << "Ningunha resposta é correcta";
    // An = with no text after it does not count as a right answer.
    QTest::newRow("right answer empty")
        << QByteArray("Q {= ~a ~b}") << 1 << 0 << "Ningunha resposta é correcta";
    QTest::newRow("two right answers")
        << QByteArray("Q {\n=a\n~b\n=c\n}") << 4 << 0 << "Hai máis dunha resposta correcta";
    // An empty ~ is dropped, which leaves one answer.
    QTest::newRow("one answer") << QByteArray("Q {=a ~}") << 1 << 0
                                << "Fan falta polo menos dúas respostas";
    QTest::newRow("seven answers")
        << QByteArray("Q {=1 ~2 ~3 ~4 ~5 ~6 ~7}") << 1 << 0 << "Hai máis de 6 respostas";
    QByteArray many = "Q {\n=0\n";
    for (int i = 1; i < 500; ++i) many += "~" + QByteArray::number(i) + "\n";
    QTest::newRow("500 answers") << many + "}" << 8 << 0 << "Hai máis de 6 respostas";
    QTest::newRow("50,000 characters") << "// c\n" + QByteArray(50000, 'x') + "{=a ~b}" << 2 << 0
                                       << "A pregunta ten 50007 caracteres, e o máximo é 10000";
}

// The case sits after "Antes?{=si ~non}\n\n", so its line n becomes line n + 2 of the whole file.
void TestGift::skipped() {
    QFETCH(QByteArray, gift);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    const gift::Quiz quiz = gift::parse("Antes?{=si ~non}\n\n" + gift + "\n\nDespois?{=si ~non}");
    QCOMPARE(quiz.questions.size(), 2);
    QCOMPARE(quiz.questions[0].text, QStringLiteral("Antes?"));
    QCOMPARE(quiz.questions[1].text, QStringLiteral("Despois?"));
    QCOMPARE(quiz.questions[1].line, 5 + gift.count('\n'));
    if (line == 0) {
        QVERIFY2(quiz.problems.isEmpty(), qPrintable(show(quiz.problems)));
        return;
    }
    QCOMPARE(quiz.problems.size(), 1);
    const gift::Problem& p = quiz.problems.first();
    QVERIFY2(p.message.startsWith(message), qPrintable(show(quiz.problems)));
    QCOMPARE(p.line, line + 2);
    QCOMPARE(p.column, column);
}

void TestGift::fileRefused_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");

    const QString none = "O ficheiro non ten preguntas";
    QTest::newRow("empty") << QByteArray() << 1 << 0 << none;
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << 1 << 0 << none;
    QTest::newRow("blank lines and comments")
        << QByteArray("\n  \n// só isto\n\n") << 1 << 0 << none;
    QTest::newRow("Latin-1") << QByteArray("Boa?{=si ~non}\n\nM\xe1 pregunta?{=si ~non}") << 3 << 2
                             << "O ficheiro non está en UTF-8";
    // Columns count characters, not bytes: the two-byte "Á" is column 1, which puts the bad byte
    // at column 8.
    QTest::newRow("Latin-1 after UTF-8 on its line")
        << QByteArray("// c\nÁrbore \xf3{=si ~non}") << 2 << 8 << "O ficheiro non está en UTF-8";
    // An overlong encoding of "/" is not valid UTF-8.
    QTest::newRow("overlong") << QByteArray("Q\xC0\xAF{=a ~b}") << 1 << 2
                              << "O ficheiro non está en UTF-8";
    // These three bytes encode a UTF-16 surrogate, which UTF-8 does not allow.
    QTest::newRow("surrogate") << QByteArray("Q{=a ~b}\n\nQ\xED\xA0\x80{=a ~b}") << 3 << 2
                               << "O ficheiro non está en UTF-8";
    // A sequence cut off at the end of the file is reported where it starts.
    QTest::newRow("cut at the end")
        << QByteArray("Q{=a ~b}\n\xE2\x82") << 2 << 1 << "O ficheiro non está en UTF-8";
    // The explicit length keeps the embedded NUL bytes; the FF FE order mark marks the file as
    // UTF-16.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEQ\0{\0=\0a\0", 10) << 1 << 0
                            << "O ficheiro está en UTF-16";
    // "\x7F" is a separate literal so the hex escape stops before the E, which is a hex digit; the
    // length of 16 keeps the NULs.
    QTest::newRow("binary") << QByteArray(
                                   "\x7F"
                                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                                   16)
                            << 1 << 0 << "O ficheiro non é de texto";
    QTest::newRow("NUL in text") << QByteArray("Q{=a ~b}\n\nQ\0{=a ~b}", 19) << 3 << 0
                                 << "O ficheiro non é de texto";
    // One byte over the limit, all newlines, is refused by size alone.
    QTest::newRow("too big") << QByteArray(gift::MaxFileBytes + 1, '\n') << 1 << 0
                             << "O ficheiro é demasiado grande";
}

// A refused file keeps no question, even where part of it would parse, and carries exactly one
// problem.
void TestGift::fileRefused() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    const gift::Quiz quiz = gift::parse(file);
    QVERIFY(quiz.questions.isEmpty());
    QCOMPARE(quiz.problems.size(), 1);
    const gift::Problem& p = quiz.problems.first();
    QVERIFY2(p.message.startsWith(message), qPrintable(show(quiz.problems)));
    QCOMPARE(p.line, line);
    QCOMPARE(p.column, column);
}

// Runs the tests without creating an application object, since the parser is exercised on its own.
QTEST_APPLESS_MAIN(TestGift)
#include "test_gift.moc"
