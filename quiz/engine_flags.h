#pragma once

#include <QByteArray>

// The web engine's command line: the user's own (`QTWEBENGINE_CHROMIUM_FLAGS`, possibly
// empty) followed by `ours`, with every V8 flag of both in one `--js-flags=`, ours first so
// that the user's word wins. The engine heeds only the last `--js-flags` it is given, so
// appending ours would silently drop the user's.
QByteArray mergedEngineFlags(const QByteArray& user, const QByteArray& ours,
                             const QByteArray& ourJsFlags);
