#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "app/main_window.h"
#include "platform/recording/recording_platform.h"

// A unit folder holding the files of a unit: its three pictures, and stand-ins for its song
// and videos, which the recording platform never plays. `name` is the folder's own name,
// made inside a temporary one.
struct UnitFolder {
    QTemporaryDir dir;
    QString path;
    explicit UnitFolder(const QString& name = {}, const unit::Unit& unit = unit::lumbral())
        : path(name.isEmpty() ? dir.path() : dir.filePath(name)) {
        QDir().mkpath(path);
        QImage photo(200, 240, QImage::Format_RGB32);
        photo.fill(QColor(120, 100, 80));
        // Read by their content, not their names.
        for (const QString& picture : {unit.photo, unit.musicPicture, unit.logo})
            photo.save(filePath(picture), "PNG");
        for (const QString& file : unit.files()) {
            QFile media(filePath(file));
            if (!media.exists() && media.open(QIODevice::WriteOnly)) media.write("stand-in");
        }
    }
    QString filePath(const QString& name) const { return path + u'/' + name; }
};

// The real window over the recording platform, loaded as at start. Without a folder
// given, it runs on a unit folder with its pictures in place.
struct WindowFixture {
    UnitFolder folder;
    RecordingPlatform platform;
    MainWindow window{unit::lumbral(), platform};

    explicit WindowFixture(const QString& appDir = {}, const QString& folderName = {})
        : folder(folderName) {
        platform.appDir = appDir.isEmpty() ? folder.path : appDir;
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
