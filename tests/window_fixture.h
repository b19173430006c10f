#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"

// A unit folder holding the three pictures the window loads at start.
struct UnitFolder {
    QTemporaryDir dir;
    UnitFolder() {
        QImage photo(200, 240, QImage::Format_RGB32);
        photo.fill(QColor(120, 100, 80));
        photo.save(dir.filePath("Retrato.jpg"), "JPG");
        photo.save(dir.filePath("Musicafondo.jpg"), "JPG");
        photo.save(dir.filePath("velk.gif"), "PNG");  // read by its content, not its name
    }
};

// The real window over the recording platform, loaded as at start. Without a folder
// given, it runs on a unit folder with its pictures in place.
struct WindowFixture {
    UnitFolder folder;
    RecordingPlatform platform;
    MainWindow window{unit::lumbral(), platform};

    explicit WindowFixture(const QString& appDir = {}) {
        platform.appDir = appDir.isEmpty() ? folder.dir.path() : appDir;
        window.Form_Load();
    }

    QWidget* control(const QString& name) const {
        return window.findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    }

    // The controls whose own visibility is on, in design order.
    QStringList shown() const {
        QStringList names;
        for (QWidget* w : window.controls())
            if (!w->isHidden()) names << w->objectName();
        return names;
    }

    // Clicks a button as the user would, through its clicked signal.
    void click(const QString& name) const {
        auto* button = qobject_cast<QAbstractButton*>(control(name));
        QVERIFY2(button, qPrintable(name));
        QVERIFY2(!button->isHidden(), qPrintable(name + QStringLiteral(" is hidden")));
        button->click();
    }
};

// The controls of the first screen, in design order.
inline QStringList firstScreen() {
    return {"Introduccion", "Obxectivos", "Contidos", "Metodoloxia", "Secuenciacion",
            "Actividades",  "Avaliacion", "Recursos", "B1",          "B2",
            "B3",           "B4",         "B5",       "B6",          "B7",
            "B8",           "Musica",     "Axuda",    "Acercade",    "Rematar",
            "Velk",         "Presenta",   "Imaxe"};
}
