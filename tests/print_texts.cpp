// Prints every Galician text the program shows, one after the other, for the spelling
// check: the unit's and the window's own.
#include <QTextStream>

#include "app/control_table.h"
#include "app/screen_scale.h"
#include "unit/info_texts.h"
#include "unit/unit.h"

int main() {
    const unit::Unit& u = unit::lumbral();
    // Section texts are built from Rules, so two filler strings of 34 and 37 copies of one
    // character are passed in their place.
    const unit::Rules rules{QString(34, QChar(0xAF)), QString(37, QChar(0xAF))};
    QTextStream out(stdout);
    // Set to UTF-8 so the Galician letters come out as UTF-8 whatever the locale.
    out.setEncoding(QStringConverter::Utf8);
    out << u.windowCaption << '\n' << u.titleText << '\n' << u.photoTooltip << '\n';
    out << u.logoTooltip << '\n' << u.aboutTitle << '\n' << u.helpTitle << '\n';
    out << u.about(QStringLiteral("GNU/Linux")) << '\n'
        << u.help(QStringLiteral("/usr/bin/"), QStringLiteral("vlc")) << keysText() << '\n';
    for (const unit::Section& s : u.sections) {
        out << s.caption << '\n' << s.tooltip << '\n';
        // A section's text and tail are optional callables, and each is printed only when it is
        // set.
        if (s.text) out << s.text(rules) << '\n';
        if (s.tail) out << s.tail() << '\n';
    }
    for (const unit::WriterSection& w : u.writerMenu)
        out << w.caption << '\n' << w.tooltip << '\n' << w.text() << '\n';
    for (const unit::Video& v : u.videos) out << v.caption << '\n' << v.tooltip << '\n';
    for (const QString& tip :
         {info::MusicTooltip, info::HelpTooltip, info::AboutTooltip, info::ExitTooltip})
        out << tip << '\n';
    // The notice is built from sample arguments so that its text is checked too.
    out << scale::lowerScaleNotice(2, 1.37, {1024, 768}) << '\n';
    return 0;
}
