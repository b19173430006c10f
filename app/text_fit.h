#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include "unit/unit.h"

// Whether a text fits the label it is shown in, measured as the label lays it out: in the
// body font, at the design's size, each of the text's own lines on one row. Fonts are
// needed (a GUI application), no window.
namespace text_fit {

struct Misfit {
    int line = 0;  // of the text, from 1; 0 when the text as a whole is too long
    QString why;   // in Galician, for the teacher
};

// Empty when `text` fits a body label of `label` pixels.
QList<Misfit> measure(const QString& text, QSize label);

// The design's size of the label `name` ("Contido", "Actividade") for `unit`, in pixels.
QSize labelSize(const unit::Unit& unit, const QString& name);

}  // namespace text_fit
