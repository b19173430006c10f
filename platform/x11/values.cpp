#include "platform/platform.h"

const PlatformValues& platformValues() {
    static const PlatformValues values{QStringLiteral("/usr/bin/vlc"), u'/', QStringLiteral(".so"),
                                       QStringLiteral("GNU/Linux"), QStringLiteral("vlc")};
    return values;
}

// "host:display.screen", where the screen is the same server's and "unix" is no host: ":0",
// ":0.0" and "unix:0.1" are one display. XWayland alone names no X display.
QString displayKey() {
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (const qsizetype colon = display.lastIndexOf(u':'); colon >= 0) {
        QString host = display.left(colon);
        QString number = display.mid(colon + 1);
        number.truncate(number.indexOf(u'.') < 0 ? number.size() : number.indexOf(u'.'));
        if (host == u"unix") host.clear();
        display = host + u':' + number;
    }
    display.replace(u'/', u'_');
    return display;
}
