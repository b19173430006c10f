#pragma once

#include <QString>

// The About and Help boxes and the other short texts of the window.
namespace info {

inline const QString AboutTitle = QStringLiteral("ACERCA  DE ....");
inline const QString HelpTitle = QStringLiteral("AXUDA");

// `platformName` is the system the program was built for, as the About box names it.
QString aboutText(const QString& platformName);
// `playerFolder` is the folder of the player in use, named in the line that asks for it;
// where a package installs the player, `playerPackage` names that package instead.
QString helpText(const QString& playerFolder, const QString& playerPackage = {});

// The window caption, ending in the authorship notice.
QString windowCaption();
// The logo's tooltip: the association's acronym and, in parentheses, its full name.
QString velkTooltip();

}  // namespace info
