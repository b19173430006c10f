// Prints every Galician text of the program, one after the other, for the spelling check.
#include <QTextStream>

#include "app/control_table.h"
#include "content/info_texts.h"
#include "content/section_texts.h"
#include "content/unit.h"

int main() {
    const QString rule(34, QChar(0xAF));
    const QString longRule(37, QChar(0xAF));
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    for (const QString& text :
         {texts::introduction(rule), texts::objectives(), texts::methodology(), texts::activities(),
          texts::sequencing(), texts::resourcesMain(longRule), texts::resourcesTail(),
          texts::biography(), texts::lifeDetails(), texts::tastes(), texts::publisher(),
          info::aboutText(QStringLiteral("GNU/Linux")),
          info::helpText(QStringLiteral("/usr/bin/"), QStringLiteral("vlc")), info::windowCaption(),
          info::velkTooltip(), info::AboutTitle, info::HelpTitle})
        out << text << '\n';
    const unit::Unit& u = unit::lumbral();
    out << u.titleText << '\n' << u.photoTooltip << '\n';
    for (const unit::Section& s : u.sections) out << s.caption << '\n' << s.tooltip << '\n';
    for (const unit::WriterSection& w : u.writerMenu) out << w.caption << '\n' << w.tooltip << '\n';
    for (const unit::Video& v : u.videos) out << v.caption << '\n' << v.tooltip << '\n';
    // Every tooltip as the window shows it, keys and all.
    for (const ControlDesign& d : controlDesign(u)) out << shownTooltip(d) << '\n';
    return 0;
}
