#include "media/player.h"

namespace player {

ProcessStart playerStart(const QString& appDir, const QString& mediaFileName,
                         PlayerWindowStyle style) {
    const PlatformValues& platform = platformValues();
    ProcessStart start;
    start.program = platform.PlayerPath;
    start.arguments = PlayerOptions;
    start.arguments << appDir + platform.DirSeparator + mediaFileName;
    start.environment = PlayerEnvironment;
    start.style = style;
    return start;
}

static QString quoted(const QString& path) {
    return u'"' + path + u'"';
}

QString commandLine(const ProcessStart& start) {
    QStringList parts{quoted(start.program)};
    for (const QString& argument : start.arguments)
        parts << (argument.startsWith(u'-') ? argument : quoted(argument));
    return parts.join(u' ');
}

QString folderOf(const QString& path) {
    return path.left(path.lastIndexOf(platformValues().DirSeparator) + 1);
}

}  // namespace player
