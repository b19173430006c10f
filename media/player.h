#pragma once

#include <QString>
#include <QStringList>

#include "platform/platform.h"

// The external media player: how it is started and which window is its own. Where it is
// comes with the platform.
namespace player {

inline const QString PlayerWindowTitle = QStringLiteral("VLC media player");

// While it plays, the player puts the file name in its title unless told not to, and a
// fresh profile would first ask a privacy question that blocks the close request. Its
// console messages would bury the program's own in the terminal it was started from;
// what the user must know it says in its window.
inline const QStringList PlayerOptions = {QStringLiteral("--no-qt-name-in-title"),
                                          QStringLiteral("--no-qt-privacy-ask"),
                                          QStringLiteral("--quiet")};

// In Galician the title stays untranslated and the menus speak the unit's language; xcb
// keeps the window findable under XWayland on a Wayland desktop.
inline const QStringList PlayerEnvironment = {QStringLiteral("LANGUAGE=gl"),
                                              QStringLiteral("QT_QPA_PLATFORM=xcb")};

// The start of the player on `mediaFileName` in `appDir`, joined by a single separator.
ProcessStart playerStart(const QString& appDir, const QString& mediaFileName,
                         PlayerWindowStyle style);

// The command line a start stands for, each path quoted, for the record.
QString commandLine(const ProcessStart& start);

// The folder that holds `path`, with its trailing separator.
QString folderOf(const QString& path);

}  // namespace player
