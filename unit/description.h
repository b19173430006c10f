#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "unit/unit.h"

// A unit as a folder a teacher writes: the description file, the section texts beside it
// and the media. Read into the same Unit the built-in one is, and written back out.
namespace unit {

inline const QString DescriptionFile = QStringLiteral("unidade.toml");

// Something wrong with a unit's folder, for the teacher, in Galician: where (a file of the
// folder, its line and column from 1, or 0 where the whole file or line is meant) and what.
struct Problem {
    QString file;
    int line = 0;
    int column = 0;
    QString message;
};

// "unidade.toml:14:3: message", as the check prints it, one a line.
QString describe(const Problem& problem);

struct ReadUnit {
    std::optional<Unit> unit;  // none when the description cannot give a whole window
    QList<Problem> problems;   // every one found, in the order of the files
};

// Reads the description of the unit in `folder` and the texts it names.
ReadUnit readUnitFolder(const QString& folder);
// The same with the description's bytes given, its texts still read from `folder`.
ReadUnit readUnitDescription(const QByteArray& description, const QString& folder);

// Where the file `name`, as a description writes it, is in `folder`: matched regardless of
// case and of Unicode normalisation (NFC/NFD), as on the file system units were first made
// on, and never outside the folder. `path` is empty and `problem` says why when it is not
// there, is refused, or two files match it.
struct FoundFile {
    QString path;
    std::optional<Problem> problem;
};
FoundFile findUnitFile(const QString& folder, const QString& name);

// Every problem with the media and texts `unit` names in `folder`: missing (with the nearest
// name there is), empty, unreadable, two files for one name, a path that leaves the folder.
QList<Problem> checkUnitFiles(const Unit& unit, const QString& folder);

// Writes `unit`'s description and texts into `folder`, made if needed; no media. Empty when
// written, else why not.
QString exportUnitFolder(const Unit& unit, const QString& folder);

}  // namespace unit
