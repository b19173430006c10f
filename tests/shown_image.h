#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QWidget>
#include <utility>

// The movie's own window inside the widget, with the widget that holds it; none without.
inline std::pair<QQuickWindow*, QWidget*> movieWindow(QWidget* widget) {
    QList<QWidget*> holders = widget->findChildren<QWidget*>();
    holders << widget;
    for (QWidget* child : holders) {
        if (!child->inherits("QWindowContainer") || !child->isVisible()) continue;
        // The container's own native window, or its window's when it needs none.
        QWindow* around =
            child->windowHandle() ? child->windowHandle() : child->window()->windowHandle();
        for (QWindow* window : QGuiApplication::allWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(window);
                quick && around && quick->parent() == around && quick->isVisible())
                return {quick, child};
    }
    return {nullptr, nullptr};
}

// The widget as it shows, the movie's view included: that is a window of its own inside
// the widget's, which the widget's own picture leaves out.
inline QImage shownImage(QWidget* widget) {
    QImage image = widget->grab().toImage();
    if (auto [window, holder] = movieWindow(widget); window) {
        QPainter painter(&image);
        painter.drawImage(holder == widget ? QPoint() : holder->mapTo(widget, QPoint()),
                          window->grabWindow());
    }
    return image;
}
