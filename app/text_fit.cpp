/*
 * Measures a text against a label's size in the body font, each of its own lines taken as one row
 * with no wrapping, and looks up a label's design size by the name of its control; unit checking
 * uses the two together.
 */
#include "app/text_fit.h"

#include <QFontMetrics>

#include "app/control_table.h"

namespace text_fit {

QList<Misfit> measure(const QString& text, QSize label) {
    QList<Misfit> misfits;
    const QFontMetrics metrics(bodyFont());
    // Split only at newlines, so a line wider than the label is reported as it stands, numbered
    // from 1.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int width = metrics.horizontalAdvance(lines[i]);
        if (width > label.width())
            misfits.append({int(i + 1), QStringLiteral("a liña mide %1 píxeles e o espazo %2")
                                            .arg(width)
                                            .arg(label.width())});
    }
    const int height = int(lines.size()) * metrics.lineSpacing();
    if (height > label.height())
        misfits.append({0, QStringLiteral("as súas %1 liñas miden %2 píxeles de alto e o espazo %3")
                               .arg(lines.size())
                               .arg(height)
                               .arg(label.height())});
    return misfits;
}

QSize labelSize(const unit::Unit& unit, const QString& name) {
    for (const ControlDesign& d : controlDesign(unit))
        if (d.name == name) return {toPixels(d.width), toPixels(d.height)};
    // A name that no control of the unit has gives QSize().
    return {};
}

}  // namespace text_fit
