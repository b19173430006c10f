// Prints the files the unit brings, one a line as "kind<TAB>file[<TAB>title]", for the demo
// generator to draw stand-ins of.
#include <QTextStream>

#include "unit/unit.h"

int main() {
    const unit::Unit& u = unit::lumbral();
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    out << "photo\t" << u.photo << '\n'
        << "music\t" << u.musicPicture << '\n'
        << "logo\t" << u.logo << '\n'
        << "song\t" << u.song << '\n';
    for (const unit::Video& v : u.videos) out << "video\t" << v.file << '\t' << v.title << '\n';
    return 0;
}
