// Finding a unit's files as a teacher names them, and checking them before the class.

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "unit/description.h"
#include "unit/names.h"
#include "unit/unit_file.h"

namespace unit {

namespace names {

// Levenshtein distance kept in one row: before row[j] is overwritten it holds the cost for the
// previous prefix of a, and diagonal carries the old row[j-1]; "cat" against "cut" gives 1, one
// swapped letter.
int editDistance(QStringView a, QStringView b) {
    QList<int> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j) row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

QString nearest(const QString& name, const QStringList& candidates) {
    const QString wanted = key(name);
    // A slip of a letter or two, or a third of a long name; beyond that it is another name.
    int best = std::max<int>(2, int(wanted.size()) / 3) + 1;
    QString found;
    for (const QString& candidate : candidates) {
        const int d = editDistance(wanted, key(candidate));
        if (d < best) {
            best = d;
            found = candidate;
        }
    }
    return found;
}

// Returns the name's folder steps, or an empty list with refusal set, so refusal must not be null.
QStringList pathInFolder(const QString& name, QString* refusal) {
    if (name.trimmed().isEmpty()) {
        *refusal = QStringLiteral("falta o nome do ficheiro");
        return {};
    }
    // Written on another system: its separators, and its drive letters as folders beside the
    // program, where the quiz control finds them too.
    QString path = name;
    path.replace(u'\\', u'/');
    // Only an ASCII letter counts as a drive: "C:\a\b" becomes "drive_c//a/b", and the empty step
    // from the doubled slash is then dropped by SkipEmptyParts, giving drive_c, a, b.
    if (path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':') {
        path = u"drive_"_qs + path[0].toLower() + u'/' + path.mid(2);
    } else if (path.startsWith(u'/')) {
        *refusal =
            QStringLiteral("%1 é un camiño absoluto: os ficheiros van no cartafol da unidade")
                .arg(name);
        return {};
    }
    QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    parts.removeAll(u"."_qs);
    // ".." is refused wherever it stands, even where a later step would lead back inside, so no
    // step is ever resolved against the parent.
    if (parts.contains(u".."_qs)) {
        *refusal = QStringLiteral("%1 sae do cartafol da unidade").arg(name);
        return {};
    }
    // A name made only of "." and slashes leaves no steps and ends here.
    if (parts.isEmpty()) *refusal = QStringLiteral("%1 non é un ficheiro").arg(name);
    return parts;
}

}  // namespace names

namespace {

FoundFile refused(const QString& message) {
    FoundFile found;
    // No description file, line or column: checkUnitFiles puts its own place on the message.
    found.problem = Problem{{}, 0, 0, message};
    return found;
}

}  // namespace

FoundFile findUnitFile(const QString& folder, const QString& name) {
    QString refusal;
    const QStringList parts = names::pathInFolder(name, &refusal);
    if (parts.isEmpty()) return refused(refusal);

    // Resolved once so that the link test at the end compares two canonical paths.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return refused(QStringLiteral("non se atopa o cartafol da unidade %1").arg(folder));
    QString at = root;
    QString written;  // the part of the name matched so far, as the folder spells it
    for (const QString& part : parts) {
        // Hidden and system entries are listed too, so a name always meets every entry its key
        // could match and an ambiguity is never hidden.
        const QStringList entries = QDir(at).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const QString wanted = names::key(part);
        QStringList matches;
        for (const QString& entry : entries)
            if (names::key(entry) == wanted) matches << entry;
        if (matches.isEmpty()) {
            QString message = QStringLiteral("non se atopa %1").arg(name);
            const QString near = names::nearest(part, entries);
            // The hint is written with the folders already matched, as the folder spells them.
            if (!near.isEmpty()) message += QStringLiteral("; hai %1").arg(written + near);
            return refused(message);
        }
        if (matches.size() > 1)
            return refused(QStringLiteral("%1 corresponde a varios ficheiros: %2")
                               .arg(name, matches.join(u" e "_qs)));
        at += u'/' + matches.first();
        written += matches.first() + u'/';
    }
    // Links are followed only as far as the folder reaches.
    const QString canonical = QFileInfo(at).canonicalFilePath();
    if (canonical.isEmpty()) return refused(QStringLiteral("non se atopa %1").arg(name));
    // Requiring root plus a slash refuses a link to a sibling whose name merely begins like the
    // root; the path handed back is the spelled one inside the folder, not the link's target.
    if (!canonical.startsWith(root + u'/'))
        return refused(QStringLiteral("%1 leva fóra do cartafol da unidade").arg(name));
    return {at, {}};
}

QList<Problem> checkUnitFiles(const Unit& unit, const QString& folder) {
    QStringList wanted = unit.files();
    wanted << unit.quizMovie;
    QList<Problem> problems;
    QSet<QString> seen;
    for (const QString& name : std::as_const(wanted)) {
        // Names are compared by key, so the first spelling of a file is checked and a later one
        // matching the same key is skipped.
        if (name.isEmpty() || seen.contains(names::key(name))) continue;
        seen.insert(names::key(name));
        const auto place = unit.places.constFind(name);
        const bool described = place != unit.places.cend();
        // A problem points at the name's place in the description when the unit recorded one,
        // otherwise at nothing.
        auto report = [&](const QString& message) {
            problems << Problem{described ? DescriptionFile : QString(),
                                described ? place->line : 0, described ? place->column : 0,
                                message};
        };
        const FoundFile found = findUnitFile(folder, name);
        if (found.problem) {
            report(found.problem->message);
            continue;
        }
        // Opened and looked at, not read: a limit of nothing tells empty from not.
        const UnitFile file = readUnitFile(found.path, 0);
        // TooLarge is the healthy case here: with a limit of 0 it only means the file has at least
        // one byte; Read means it had none.
        switch (file.status) {
            case UnitFile::Status::Read:
                report(QStringLiteral("%1 está baleiro").arg(name));
                break;
            case UnitFile::Status::Missing:
                report(QStringLiteral("%1 non é un ficheiro").arg(name));
                break;
            case UnitFile::Status::Unreadable:
                report(QStringLiteral("non se pode ler %1: %2").arg(name, file.error));
                break;
            case UnitFile::Status::TooLarge:
                break;
        }
    }
    return problems;
}

}  // namespace unit
