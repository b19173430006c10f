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

// The Lumbral window's controls by group, named once for every window test: adding a
// section or a video to the unit means adding its name here.
namespace names {

inline const QStringList Sections{"Introduccion",  "Obxectivos",  "Contidos",   "Metodoloxia",
                                  "Secuenciacion", "Actividades", "Avaliacion", "Recursos"};
inline const QStringList Badges{"B1", "B2", "B3", "B4", "B5", "B6", "B7", "B8"};
inline const QStringList ImageButtons{"Musica", "Axuda", "Acercade", "Rematar"};
inline const QStringList WriterMenu{"Biografia", "Anacos", "Cousiñas", "Historias"};
inline const QStringList Videos{"VideoVida",     "VideoMerlo",    "VideoArco", "VideoEscritores",
                                "VideoAlumnos1", "VideoAlumnos2", "VideoRap"};
// What no handler touches.
inline const QStringList Chrome = Sections + Badges + ImageButtons + QStringList{"Velk"};
// What the screens show and hide: the sixteen controls the reset hides.
inline const QStringList Content =
    QStringList{"Imaxe", "Presenta", "Contido", "Preguntas", "Actividade"} + Videos + WriterMenu;

}  // namespace names

// The controls of the first screen, in design order.
inline QStringList firstScreen() {
    return names::Chrome + QStringList{"Presenta", "Imaxe"};
}
