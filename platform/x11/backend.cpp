// The X11 desktop as the program's platform, made where main() asks for it.

#include <unistd.h>

#include "platform/x11/desktop_platform.h"

std::unique_ptr<Platform> makeDesktopPlatform() {
    // The web engine's sandbox cannot start for root, and would take the quiz down with it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    return std::make_unique<DesktopPlatform>();
}
