// libFuzzer target for the description reader. Each input is read as a description of its
// own and spliced into a whole one, which reaches the checks behind a valid document.
// A unit that comes out must be whole, and must come back the same when written out and
// read again; a unit that does not must say why.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "unit/description.h"

namespace {

// A whole description whose texts are all files that Folders creates. A splice that leaves most of
// it in place can still give a unit, so the export and read-back steps in check() get exercised.
const QByteArray Whole = R"(titulo = "Proba"
texto_titulo = """
UN
 
DOUS"""
foto = "foto.png"
imaxe_musica = "nota.png"
logo = "logo.png"
cancion = "son.ogg"

[avaliacion]
ficheiro = "p.gift"
preguntas = 5

[acercade]
titulo = "SOBRE"
texto = "sobre.txt"

[axuda]
titulo = "AXUDA"
texto = "axuda.txt"

[[seccions]]
nome = "Primeira"
rotulo = "PRIMEIRA"
mostra = "actividade"
texto = "primeira.txt"
con_videos = true

[[seccions]]
nome = "Menu"
rotulo = "MENÚ"
mostra = "menu_escritor"

[[seccions]]
nome = "Proba"
rotulo = "PROBA"
mostra = "avaliacion"

[[menu_escritor]]
nome = "Vida"
rotulo = "Vida"
texto = "primeira.txt"
lugar = [1, 2, 3, 4]

[[videos]]
nome = "V1"
rotulo = "V"
ficheiro = "v.webm"
tabulacion = 30
)";

// `texts` holds the files that descriptions name, and `written` receives exported units. Both
// folders are created once and shared by every input.
struct Folders {
    QTemporaryDir texts;
    QTemporaryDir written;
    Folders() {
        const std::pair<const char*, QByteArray> files[] = {
            {"sobre.txt", "Sobre {sistema}.\n"},
            {"axuda.txt", "Axuda: {onde_reprodutor} {cartafol_reprodutor}\r\n"},
            {"primeira.txt", "\n  un\ndous\n"},
            {"sub/Outro.TXT", "outro"},
            {"baleiro.txt", ""},
            {"mal.txt", "\xff"}};
        for (const auto& [name, bytes] : files) {
            const QString path = texts.filePath(QString::fromUtf8(name));
            // Only sub/Outro.TXT needs a new folder here; for the other files mkpath finds the
            // folder already there.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            // Stopping here keeps inputs from running against a text folder with files missing.
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(bytes);
        }
        // cero.txt points at /dev/zero, so a description naming it gives the reader a text that
        // never ends.
        QFile::link(u"/dev/zero"_qs, texts.filePath(u"cero.txt"_qs));
    }
};

// Built on the first call and kept until the process exits, so every input reads and writes in the
// same two folders.
Folders& folders() {
    static Folders f;
    return f;
}

// Flattens what a unit shows into one string, so the read-back unit can be compared with the
// original. NUL separators keep neighbouring fields apart.
QString shown(const unit::Unit& u) {
    QStringList parts{u.windowCaption,
                      u.author,
                      u.titleText,
                      u.photo,
                      u.photoTooltip,
                      u.musicPicture,
                      u.logo,
                      u.logoTooltip,
                      u.song,
                      u.quizMovie,
                      u.aboutTitle,
                      u.helpTitle,
                      u.about(u"S"_qs),
                      u.help(u"/c"_qs, {}),
                      u.help(u"/c"_qs, u"p"_qs)};
    for (const unit::Section& s : u.sections)
        parts << s.control << s.caption << s.tooltip << QString::number(int(s.shows))
              << (s.text ? s.text({}) : QString()) << QString::number(s.withVideos);
    for (const unit::WriterSection& w : u.writerMenu)
        parts << w.control << w.caption << w.tooltip << w.text()
              << QString::number(w.box.left + w.box.top * 7 + w.box.width * 13)
              << QString::number(w.tabIndex);
    for (const unit::Video& v : u.videos)
        parts << v.control << v.caption << v.tooltip << v.file << v.title
              << QString::number(v.box.height) << QString::number(v.tabIndex)
              << QString::number(v.hiddenByWriterMenu);
    parts << QString::number(u.quizRules.secondsPerQuestion) << QString::number(u.quizRules.toPass)
          << QString::number(u.quizRules.draw) << QString::number(u.songAtStart);
    return parts.join(QChar(0));
}

void check(const QByteArray& description) {
    const unit::ReadUnit read = unit::readUnitDescription(description, folders().texts.path());
    for (const unit::Problem& p : read.problems)
        if (p.message.isEmpty() || unit::describe(p).isEmpty()) std::abort();
    if (!read.unit) {
        // A read that gives no unit must report at least one problem.
        if (read.problems.isEmpty()) std::abort();
        return;
    }
    const unit::Unit& u = *read.unit;
    if (u.sections.isEmpty() || u.sections.size() > 8 || u.videos.size() > 8 ||
        u.writerMenu.size() > 4 || !u.about || !u.help)
        std::abort();
    for (const unit::Section& s : u.sections)
        if (s.control.isEmpty() ||
            bool(s.text) != (s.shows == unit::Shows::Contido || s.shows == unit::Shows::Actividade))
            std::abort();
    for (const unit::WriterSection& w : u.writerMenu)
        if (w.control.isEmpty() || !w.text || w.tabIndex < 0) std::abort();
    for (const unit::Video& v : u.videos)
        if (v.control.isEmpty() || v.file.isEmpty() || v.tabIndex < 0) std::abort();

    // Into an empty folder: what an earlier unit wrote could match this one's names.
    const QString folder = folders().written.filePath(u"unidade"_qs);
    QDir(folder).removeRecursively();
    // Only a unit that exports without reporting anything is read back.
    if (!unit::exportUnitFolder(u, folder).isEmpty()) return;
    const unit::ReadUnit again = unit::readUnitFolder(folder);
    // The folder read back must give a unit that shows the same as the one exported.
    if (!again.unit || shown(*again.unit) != shown(u)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check(input);
    if (size >= 4) {
        QByteArray description = Whole;
        // Two little-endian bytes choose the splice point and two more its length. With data 0x10
        // 0x01 0x45 0x00, `at` is 272 % size and `cut` is 69 % 64 = 5. The bytes from the fifth on
        // then replace those 5 bytes.
        const qsizetype at = (data[0] | data[1] << 8) % description.size();
        const qsizetype cut = (data[2] | data[3] << 8) % 64;
        // qMin stops the replaced span at the end of the description.
        description.replace(at, qMin(cut, description.size() - at), input.mid(4));
        check(description);
    }
    return 0;
}
