// Prints the files the unit brings, one a line as "kind<TAB>file[<TAB>title]", for the demo
// generator to draw stand-ins of: the built-in unit's, or those of the unit in the folder
// given.
#include <QTextStream>

#include "unit/description.h"
#include "unit/unit.h"

int main(int argc, char** argv) {
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    unit::ReadUnit read;
    if (argc > 1) {
        read = unit::readUnitFolder(QString::fromLocal8Bit(argv[1]));
        if (!read.unit) {
            QTextStream err(stderr);
            err.setEncoding(QStringConverter::Utf8);
            for (const unit::Problem& p : read.problems) err << unit::describe(p) << '\n';
            return 1;
        }
    }
    const unit::Unit& u = read.unit ? *read.unit : unit::lumbral();
    out << "photo\t" << u.photo << '\n'
        << "music\t" << u.musicPicture << '\n'
        << "logo\t" << u.logo << '\n'
        << "song\t" << u.song << '\n';
    for (const unit::Video& v : u.videos) out << "video\t" << v.file << '\t' << v.title << '\n';
    return 0;
}
