#include "platform/platform.h"

const PlatformValues& platformValues() {
    static const PlatformValues values{QStringLiteral("/usr/bin/vlc"), u'/', QStringLiteral(".so"),
                                       QStringLiteral("GNU/Linux"), QStringLiteral("vlc")};
    return values;
}
