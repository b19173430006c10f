#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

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

// An image without handler: only its picture is drawn, at the picture's natural size or
// stretched to the box. A click on it stays with it.
class Picture : public QLabel {
    Q_OBJECT
public:
    Picture(bool stretch, QWidget* parent);

    void setPicture(const QPixmap& picture);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_stretch;
};

// An image that acts as a button: its picture stretched to the box, clicked by the mouse
// only (it never takes the focus), and pressable from a screen reader.
class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent);

    void setPicture(const QPixmap& picture);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
