#pragma once

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "unit/unit.h"

// The window's design: every control as it stands before any code runs.
enum class ControlKind {
    Button,         // graphical command button
    Label,          // text label
    Picture,        // image without handler
    PictureButton,  // image with a click handler
    QuizHost,       // the embedded quiz control
};

enum class LabelStyle { None, Body, Title };

struct ControlDesign {
    ControlKind kind = ControlKind::Picture;
    QString name = {};
    int left = 0, top = 0, width = 0, height = 0;  // twips
    QString caption = {};
    QString tooltip = {};
    QColor face = {};      // buttons only
    int tabIndex = -1;     // -1 for controls that never take the focus; controls that share
                           // an index take it in the order of the design
    QString picture = {};  // resource path of a designed picture (a drawing), empty when none
    bool stretch = false;  // images: picture scaled to the box
    LabelStyle labelStyle = LabelStyle::None;
    QKeySequence shortcut = {};  // image buttons: the key that clicks them too
};

// The image buttons' keys. They cannot be typed by mistake, nor clash with the quiz's
// answers (digits, letters, Tab, Enter, Space) or with the ways out of it (Escape, F6).
inline const QKeySequence MusicKey{Qt::CTRL | Qt::Key_M};
inline const QKeySequence HelpKey{Qt::Key_F1};
inline const QKeySequence AboutKey{Qt::SHIFT | Qt::Key_F1};
inline const QKeySequence ExitKey{Qt::CTRL | Qt::Key_Q};

// The keys, listed for the Help box below its own text: an empty line, then one item.
QString keysText();

// The tooltip as the window shows it: the design's, with the control's key after it.
QString shownTooltip(const ControlDesign& design);

inline constexpr int TwipsPerPixel = 15;
inline int toPixels(int twips) {
    return (twips + TwipsPerPixel / 2) / TwipsPerPixel;
}

// Designed client area, smaller than what the controls use: the window opens maximized.
inline constexpr int DesignWidthTwips = 10680;
inline constexpr int DesignHeightTwips = 8490;

// The window's controls for `unit`, in the order they are created: its sections, writer
// menu and videos, then what every unit has (badges, image buttons, logo, labels, photo,
// quiz). Lumbral's makes 37.
QList<ControlDesign> controlDesign(const unit::Unit& unit);

// The settings block the design stores with the quiz control for `unit`.
QByteArray quizDesignSettings(const unit::Unit& unit);

// The window font and the two label fonts, asked for by the design's family first.
QFont windowFont();
QFont bodyFont();
QFont titleFont();
