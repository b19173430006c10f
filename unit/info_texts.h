#pragma once

#include <QString>

// The About and Help boxes and the other short texts of the window.
namespace info {

inline const QString AboutTitle = QStringLiteral("ACERCA  DE ....");
inline const QString HelpTitle = QStringLiteral("AXUDA");

// The tooltips of the four image buttons, the same for every unit.
inline const QString MusicTooltip = QStringLiteral("Escoitar Música de Fondo");
inline const QString HelpTooltip = QStringLiteral("Pequena Axuda On-Line");
inline const QString AboutTooltip = QStringLiteral("Datos sobre o Autor e Versión do Programa");
inline const QString ExitTooltip = QStringLiteral("Saída do Programa");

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
