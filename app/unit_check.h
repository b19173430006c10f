#pragma once

#include <QList>
#include <QString>

#include "unit/description.h"

// Everything a teacher can mend in a unit's folder before the class, as --comprobar prints
// it and the window lists it: the files the unit names, the texts that do not fit their
// place, and a quiz that cannot be played. Needs fonts (a GUI application), no window.
namespace unit_check {

QList<unit::Problem> check(const unit::Unit& unit, const QString& folder);

// The section and writer texts that do not fit their label.
QList<unit::Problem> textsThatDoNotFit(const unit::Unit& unit);

// The quiz file missing, refused or unplayable.
QList<unit::Problem> quizProblems(const unit::Unit& unit, const QString& folder);

}  // namespace unit_check
