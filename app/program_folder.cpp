#include "app/program_folder.h"

#include <QFileInfo>
#include <cstdio>

#include "platform/platform.h"

bool programFolderUsable(Platform& platform) {
    const QString folder = platform.applicationDirectory();
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) return true;
    // A name written in another encoding than the system's (an old stick, an old zip) comes
    // back with its odd letters replaced, and names no folder at all.
    const QString text =
        QStringLiteral(
            "Non se pode abrir a unidade: o nome do cartafol do programa, «%1», ten letras que "
            "non están en UTF-8, e o programa non atopa o cartafol por ese nome.\n\n"
            "Cambie o nome do cartafol (ou cópieo con outro nome) e volva abrir o programa.")
            .arg(folder);
    std::fprintf(stderr, "quelmorin: %s\n", qUtf8Printable(text));
    platform.showMessage(nullptr, MessageIcon::Warning, QStringLiteral("Quelmorin"), text);
    return false;
}
