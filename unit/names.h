#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Names as a teacher types them: compared as the file systems units were made on compare
// them, and the nearest of a list offered when one is mistyped.
namespace unit::names {

// The form two names share when they differ only in case or Unicode normalisation.
inline QString key(QStringView name) {
    return name.toString().normalized(QString::NormalizationForm_C).toCaseFolded();
}

// Insertions, deletions and substitutions that turn one into the other.
int editDistance(QStringView a, QStringView b);

// The candidate nearest to `name` by the keys of both, when near enough to be what was
// meant (a slip of a few letters); empty otherwise.
QString nearest(const QString& name, const QStringList& candidates);

// `name` as a path inside the unit's folder: separators and a drive letter of another
// system made this one's ("c:\\a\\b.swf" is drive_c/a/b.swf). Sets `refusal` and gives
// nothing when the name cannot stand for a file of the folder (empty, absolute, "..").
QStringList pathInFolder(const QString& name, QString* refusal);

}  // namespace unit::names
