#pragma once

#include <QByteArray>

// The web engine's command line: the user's own (`QTWEBENGINE_CHROMIUM_FLAGS`, possibly
// empty) followed by `ours`. The engine heeds only the last of a switch given twice, so the
// switches that hold lists (V8's flags, the features turned on or off) are given once, with
// every item of both, ours first so that the user's word wins; `ourJsFlags` are V8 flags.
// Appending ours would silently drop the user's.
QByteArray mergedEngineFlags(const QByteArray& user, const QByteArray& ours,
                             const QByteArray& ourJsFlags);
