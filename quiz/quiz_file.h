#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "unit/description.h"

// The unit's quiz file as a file of the unit's folder, and what is wrong with it.
namespace quiz_file {

// The name inside the unit's folder of the quiz file a unit names: separators made forward,
// and a drive letter a folder of its own ("c:\a\b.swf" is "drive_c/a/b.swf"), as the
// program's folder keeps the built-in unit's quiz.
QString nameInFolder(const QString& quizPath);

// The quiz file of the unit in `folder`, found as every file of a unit is.
unit::FoundFile find(const QString& quizPath, const QString& folder);

// What is wrong with the quiz file `name` whose content is `bytes`: a Flash movie that will
// not play, or a GIFT quiz's problems with their lines. Empty when it can be played.
QList<unit::Problem> check(const QString& name, const QByteArray& bytes);

// The largest quiz file read: a movie's bound, more than any question file needs.
qint64 limit(const QString& name);

}  // namespace quiz_file
