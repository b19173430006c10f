#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRect>
#include <memory>

class QKeyEvent;
class QPainter;
class QSvgRenderer;

// The focus ring every control on the Tab path draws over its own rectangle `r`: dark, then
// white inside it, widths in pixels.
void paintFocusRing(QPainter& painter, const QRect& r);
inline constexpr int FocusRingWidth = 3;
inline constexpr int FocusRingInnerWidth = 2;
inline const QColor FocusRingColour{0, 0, 0};

// Outside a dialog a button leaves Enter to its window; the window's buttons take it.
// True when `event` was Enter and clicked `button`.
bool clickOnEnter(QAbstractButton* button, QKeyEvent* event);

// A command button whose face is filled with its own colour and whose caption is centred
// and wraps onto several lines when wider than the button. Enter clicks it too.
class GraphicalButton : public QPushButton {
    Q_OBJECT
public:
    GraphicalButton(const QString& caption, const QColor& face, QWidget* parent);

    QColor faceColor() const { return m_face; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QColor m_face;
};

// A text label: opaque background, no border, text from the top, wrapped at word
// boundaries, anything below the box cut off. Never takes the focus, and a click on it
// stays with it rather than reaching the window.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    explicit TextLabel(QWidget* parent);

    // Sets the caption and keeps the accessible name in step with it.
    void setCaption(const QString& text);
    QString caption() const { return text(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// What an image shows: a drawing, painted afresh at the screen's scale, or a photo-like
// picture, scaled smoothly.
class ImageSource {
public:
    ImageSource();
    ~ImageSource();

    void setPicture(const QPixmap& picture);
    // A drawing (SVG) by its path; false, and nothing shown, when it cannot be read.
    bool setDrawing(const QString& path);
    bool isNull() const;
    QSize naturalSize() const;
    void paint(QPainter& painter, const QRect& box) const;

private:
    QPixmap m_picture;
    std::unique_ptr<QSvgRenderer> m_drawing;
};

// An image without handler: only its picture is drawn, at the picture's natural size or
// stretched to the box. A click on it stays with it.
class Picture : public QLabel {
    Q_OBJECT
public:
    Picture(bool stretch, QWidget* parent);

    void setPicture(const QPixmap& picture);
    bool setDrawing(const QString& path);
    bool hasPicture() const { return !m_source.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_stretch;
    ImageSource m_source;
};

// An image that acts as a button: its picture stretched to the box, clicked by the mouse,
// its key, or Enter and Space once Tab has brought the focus to it (a click leaves the
// focus where it was), and pressable from a screen reader. A double click is one click, as
// on an image.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent);

    void setPicture(const QPixmap& picture);
    bool setDrawing(const QString& path);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ImageSource m_source;
};
