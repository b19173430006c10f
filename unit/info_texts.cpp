/*
 * Builds the About and Help texts, the window caption and the logo tooltip for the built-in unit.
 * aboutText and helpText compose their lines through body::Text and take the platform and player
 * details as arguments. The unit stores these functions themselves, and its caller supplies those
 * details. The caption and the tooltip are plain single lines.
 */
#include "unit/info_texts.h"

#include "unit/body_text.h"

namespace info {

namespace {

// Shared by the About box and velkTooltip, so the full name is written once and a change to it
// shows in both places.
const QString VelkFullName = QStringLiteral("Voces Escritoras da Lingua Kalaica");

}  // namespace

// The platform name is placed between the label piece and a full stop on one line, exactly as the
// caller passes it. An empty name leaves the label followed directly by the full stop.
QString aboutText(const QString& platformName) {
    return body::Text()
        .bullet()
        .line(u" Quelmorin, programa multimedia para a aula de Lingua Galega.")
        .lf()
        .line(u"   AUTOR: Xurxo Varela (Profesor Xurxo Varela Candedo).")
        .lf()
        .line(u"   COORDINACIÓN: VELK (")
        .line(VelkFullName)
        .line(u").")
        .lf()
        .line(u"   VERSIÓN: 1.0. ")
        .lf()
        .line(u"   PLATAFORMA: ")
        .line(platformName)
        .line(u".")
        .lf()
        .line(u"   CORREO: xurxo.varela@example.org.")
        .lf(2)
        .bullet()
        .line(u" 'Lumbral': esta UD quere afondar no coñecemento da vida")
        .lf()
        .line(u"   e da escrita de Bremondo.");
}

// Two lines are joined from two pieces each, and the join keeps both blanks.
QString helpText(const QString& playerFolder, const QString& playerPackage) {
    // Where a package manager installs the player, its package is what the user needs.
    const QString wherePlayer =
        playerPackage.isEmpty()
            ? QStringLiteral("  en \"%1\"").arg(playerFolder)
            : QStringLiteral("  (paquete \"%1\" da distribución)").arg(playerPackage);
    // The player line is wherePlayer taken whole, so its two leading blanks come from whichever
    // literal was chosen above. With an empty package and playerFolder "/opt/p", the line reads
    // en "/opt/p".
    return body::Text()
        .bullet()
        .line(u" Preme na zona branca da pantalla")
        .lf()
        .line(u"  en calquera momento para ver a foto do escritor")
        .lf()
        .line(u"  Bremondo, ")
        .line(u" anulando calquera texto")
        .lf()
        .line(u"  que se estea a mostrar, vídeo ou música.")
        .lf(2)
        .bullet()
        .line(u" Na sección de avaliación debes responder")
        .lf()
        .line(u"   correctamente 20 preguntas, das 25 que")
        .lf()
        .line(u"   ten cada circuíto, ")
        .line(u" para APROBAR.")
        .lf()
        .line(u"   O tempo para responder cada pregunta")
        .lf()
        .line(u"   é de 5 seg. Esc: volver á foto; F6: saír.")
        .lf(2)
        .bullet()
        .line(u" Para que os vídeos e a música funcionen")
        .lf()
        .line(u"  ben, debe estar instalado o reprodutor VLC")
        .lf()
        .line(wherePlayer)
        .lf()
        .line(u"  e a avaliación precisa o ficheiro f20.swf da UD.")
        .lf(2)
        .bullet()
        .line(u"  A visualización da pantalla está optimizada   ")
        .lf()
        .line(u"   para unha resolución de \"1024x768\" ou")
        .lf()
        .line(u"   \"800x600\".");
}

QString windowCaption() {
    return QStringLiteral("Quelmorin - Unidade Didáctica Lumbral - Feita por Xurxo Varela Candedo");
}

// Concatenated directly rather than built with body::Text, since it is one line with no bullets or
// breaks. The u')' closes the parenthesis that the literal opens.
QString velkTooltip() {
    return QStringLiteral("VELK (") + VelkFullName + u')';
}

}  // namespace info
