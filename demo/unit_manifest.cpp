// Prints the files the unit brings, one a line as "kind<TAB>file[<TAB>title]", for the demo
// generator to draw stand-ins of: the built-in unit's, or those of the unit in the folder
// given. With --nome first, prints instead the name the stand-ins show under the portrait
// and on the videos: the writer's.
#include <QDir>
#include <QTextStream>

#include "unit/description.h"
#include "unit/unit.h"

namespace {

// A folder unit's writer is named by the caption of the section that opens the writer
// menu ("ERMITAS"), else by the folder; either written as a name ("Ermitas").
QString writerName(const unit::Unit& u, const QString& folder) {
    QString name = QDir(folder).dirName();
    for (const unit::Section& s : u.sections)
        if (s.shows == unit::Shows::WriterMenu && !s.caption.trimmed().isEmpty()) {
            name = s.caption.trimmed();
            break;
        }
    name = name.toLower();
    if (!name.isEmpty()) name[0] = name[0].toUpper();
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    int first = 1;
    const bool nameOnly = argc > 1 && QByteArray(argv[1]) == "--nome";
    if (nameOnly) ++first;
    unit::ReadUnit read;
    QString folder;
    if (argc > first) {
        folder = QString::fromLocal8Bit(argv[first]);
        read = unit::readUnitFolder(folder);
        if (!read.unit) {
            QTextStream err(stderr);
            err.setEncoding(QStringConverter::Utf8);
            for (const unit::Problem& p : read.problems) err << unit::describe(p) << '\n';
            return 1;
        }
    }
    const unit::Unit& u = read.unit ? *read.unit : unit::lumbral();
    if (nameOnly) {
        out << (read.unit ? writerName(u, folder) : QStringLiteral("Bremondo")) << '\n';
        return 0;
    }
    out << "photo\t" << u.photo << '\n'
        << "music\t" << u.musicPicture << '\n'
        << "logo\t" << u.logo << '\n'
        << "song\t" << u.song << '\n';
    for (const unit::Video& v : u.videos) out << "video\t" << v.file << '\t' << v.title << '\n';
    return 0;
}
