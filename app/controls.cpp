#include "app/controls.h"

#include <qdrawutil.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

// Seen from the back of a classroom on every face: a dark ring with a white one inside it.
void paintFocusRing(QPainter& painter, const QRect& r) {
    const auto ring = [&painter, r](int inset, int width, const QColor& colour) {
        QPainterPath path;
        path.addRect(QRectF(r).adjusted(inset, inset, -inset, -inset));
        path.addRect(
            QRectF(r).adjusted(inset + width, inset + width, -inset - width, -inset - width));
        painter.fillPath(path, colour);
    };
    ring(0, FocusRingWidth, FocusRingColour);
    ring(FocusRingWidth, FocusRingInnerWidth, Qt::white);
}

bool clickOnEnter(QAbstractButton* button, QKeyEvent* event) {
    if (event->isAutoRepeat() || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
        return false;
    button->animateClick();
    event->accept();
    return true;
}

GraphicalButton::GraphicalButton(const QString& caption, const QColor& face, QWidget* parent)
    : QPushButton(caption, parent), m_face(face) {
    setAutoDefault(false);
}

QSize GraphicalButton::sizeHint() const {
    return size();
}

void GraphicalButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    const bool sunken = isDown() || isChecked();
    QBrush faceBrush(m_face);
    qDrawWinButton(&p, r, palette(), sunken, &faceBrush);

    // Under the caption, so that no letter is lost.
    if (hasFocus()) paintFocusRing(p, r);

    // QPushButton draws its label on one line; this caption wraps inside the bevel.
    QRect textRect = r.adjusted(3, 3, -3, -3);
    if (sunken) textRect.translate(1, 1);
    p.setFont(font());
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextWordWrap, text());
}

void GraphicalButton::keyPressEvent(QKeyEvent* event) {
    if (!clickOnEnter(this, event)) QPushButton::keyPressEvent(event);
}

TextLabel::TextLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setMargin(0);
}

void TextLabel::setCaption(const QString& text) {
    setText(text);
    setAccessibleName(text);
}

void TextLabel::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void TextLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

ImageSource::ImageSource() = default;
ImageSource::~ImageSource() = default;

void ImageSource::setPicture(const QPixmap& picture) {
    m_drawing.reset();
    m_picture = picture;
}

bool ImageSource::setDrawing(const QString& path) {
    m_picture = {};
    m_drawing = std::make_unique<QSvgRenderer>(path);
    if (!m_drawing->isValid()) m_drawing.reset();
    return m_drawing != nullptr;
}

bool ImageSource::isNull() const {
    return !m_drawing && m_picture.isNull();
}

QSize ImageSource::naturalSize() const {
    return m_drawing ? m_drawing->defaultSize() : m_picture.deviceIndependentSize().toSize();
}

void ImageSource::paint(QPainter& painter, const QRect& box) const {
    if (m_drawing) {
        m_drawing->render(&painter, box);
    } else if (!m_picture.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(box, m_picture);
    }
}

Picture::Picture(bool stretch, QWidget* parent) : QLabel(parent), m_stretch(stretch) {
    setFocusPolicy(Qt::NoFocus);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Picture::setPicture(const QPixmap& picture) {
    m_source.setPicture(picture);
    // Kept as the label's own too, for whoever asks the label what it shows.
    setPixmap(picture);
    if (!m_stretch && !picture.isNull()) resize(m_source.naturalSize());
    update();
}

bool Picture::setDrawing(const QString& path) {
    const bool drawn = m_source.setDrawing(path);
    if (!m_stretch && drawn) resize(m_source.naturalSize());
    update();
    return drawn;
}

// Painted here rather than by the label, so that a scaled screen gets the drawing at its
// own resolution and the photo smoothly scaled.
void Picture::paintEvent(QPaintEvent*) {
    if (m_source.isNull()) return;
    QPainter p(this);
    m_source.paint(p, m_stretch ? rect() : QRect(QPoint(), m_source.naturalSize()));
}

void Picture::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void Picture::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

PictureButton::PictureButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void PictureButton::setPicture(const QPixmap& picture) {
    m_source.setPicture(picture);
    update();
}

bool PictureButton::setDrawing(const QString& path) {
    const bool drawn = m_source.setDrawing(path);
    update();
    return drawn;
}

QSize PictureButton::sizeHint() const {
    return size();
}

// The ring goes over the picture's edge: the box is the design's, with no room round it.
void PictureButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_source.paint(p, rect());
    if (hasFocus()) paintFocusRing(p, rect());
}

void PictureButton::keyPressEvent(QKeyEvent* event) {
    if (!clickOnEnter(this, event)) QAbstractButton::keyPressEvent(event);
}

// The second press of a double click comes as this event; it is no new click, and the
// release after it, finding the button not down, is none either.
void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
