#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QWidget>

// The widget as it shows, the movie's view included: that is a window of its own inside
// the widget's, which the widget's own picture leaves out.
inline QImage shownImage(QWidget* widget) {
    QImage image = widget->grab().toImage();
    QPainter painter(&image);
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        if (!child->inherits("QWindowContainer") || !child->isVisible() || !child->windowHandle())
            continue;
        for (QWindow* window : QGuiApplication::allWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window);
                quick && quick->parent() == child->windowHandle())
                painter.drawImage(child->mapTo(widget, QPoint()), quick->grabWindow());
    }
    return image;
}
