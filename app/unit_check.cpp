/*
 * Gathers everything wrong with a unit into one list: the files the unit names, each section and
 * writer text measured against its label, and the quiz file read within its size limit and then
 * checked. The three kinds are joined in that order, with no sorting or merging.
 */
#include "app/unit_check.h"

#include "app/text_fit.h"
#include "quiz/quiz_file.h"
#include "unit/body_text.h"
#include "unit/unit_file.h"

namespace unit_check {

namespace {

// Each misfit becomes a problem on the description file with line and column 0, naming the text
// and, when the misfit has one, the line of that text.
void addMisfits(QList<unit::Problem>& problems, const QString& what, const QString& text,
                QSize label) {
    for (const text_fit::Misfit& misfit : text_fit::measure(text, label)) {
        const QString where = misfit.line > 0
                                  ? u"a liña %1 do texto %2"_qs.arg(misfit.line).arg(what)
                                  : u"o texto %1"_qs.arg(what);
        problems.append({unit::DescriptionFile, 0, 0,
                         u"%1 non cabe no seu espazo: %2"_qs.arg(where, misfit.why)});
    }
}

}  // namespace

QList<unit::Problem> textsThatDoNotFit(const unit::Unit& unit) {
    QList<unit::Problem> problems;
    // Every section's text is built with these same rules before it is measured.
    const unit::Rules rules{body::rule(34), body::rule(34) + body::rule(3)};
    const QSize contido = text_fit::labelSize(unit, u"Contido"_qs);
    const QSize actividade = text_fit::labelSize(unit, u"Actividade"_qs);
    for (const unit::Section& section : unit.sections) {
        if (!section.text) continue;
        // Only sections shown as Actividade are measured against that label; all others, and every
        // writer text, against Contido.
        const QSize label = section.shows == unit::Shows::Actividade ? actividade : contido;
        // The tail, when there is one, is appended so that the whole shown text is measured at
        // once.
        addMisfits(problems, u"da sección «%1»"_qs.arg(section.caption),
                   section.text(rules) + (section.tail ? section.tail() : QString()), label);
    }
    for (const unit::WriterSection& writer : unit.writerMenu)
        if (writer.text)
            addMisfits(problems, u"de «%1»"_qs.arg(writer.caption), writer.text(), contido);
    return problems;
}

QList<unit::Problem> quizProblems(const unit::Unit& unit, const QString& folder) {
    // A unit with no quiz has nothing to check here.
    if (unit.quizMovie.isEmpty()) return {};
    const QString name = quiz_file::nameInFolder(unit.quizMovie);
    const unit::FoundFile found = quiz_file::find(unit.quizMovie, folder);
    // A problem in finding the file is the only one reported.
    if (found.problem) return {*found.problem};
    const UnitFile file = readUnitFile(found.path, quiz_file::limit(name));
    switch (file.status) {
        case UnitFile::Status::Missing:
            return {{name, 0, 0, u"non se atopa o cuestionario"_qs}};
        case UnitFile::Status::TooLarge:
            return {{name, 0, 0,
                     u"o cuestionario é demasiado grande: pasa de %1 MB"_qs.arg(
                         quiz_file::limit(name) >> 20)}};
        case UnitFile::Status::Unreadable:
            return {{name, 0, 0, u"non se pode ler o cuestionario (%1)"_qs.arg(file.error)}};
        case UnitFile::Status::Read:
            break;
    }
    // Only a file read in full reaches the quiz's own check.
    return quiz_file::check(name, file.bytes);
}

QList<unit::Problem> check(const unit::Unit& unit, const QString& folder) {
    return unit::checkUnitFiles(unit, folder) + textsThatDoNotFit(unit) +
           quizProblems(unit, folder);
}

}  // namespace unit_check
