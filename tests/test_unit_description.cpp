#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "unit/body_text.h"
#include "unit/description.h"
#include "unit/unit.h"

// A unit as a folder a teacher writes: every mistake reported at its line, never a
// half-built unit; names found as the teacher's system wrote them; the built-in unit
// written out and read back whole.
class TestUnitDescription : public QObject {
    Q_OBJECT

private slots:
    void badInput_data();
    void badInput();
    void findsNames_data();
    void findsNames();
    void checksFiles_data();
    void checksFiles();
    void builtInChecksWithoutLines();
    void placesWhatTheUnitLeavesOut();
    void textsAsAnEditorLeavesThem();
    void lumbralRoundTrip();
    void shippedUnitsReadClean_data();
    void shippedUnitsReadClean();
    void shippedUnitsCheckClean_data();
    void shippedUnitsCheckClean();
};

namespace {

using Files = QMap<QString, QByteArray>;
using Links = QMap<QString, QString>;  // link name in the folder, its target

// The smallest whole unit; the cases below change one thing in it.
const QString Base =
    uR"(titulo = "Proba"
texto_titulo = "PROBA"
foto = "foto.png"
imaxe_musica = "nota.png"
logo = "logo.png"
cancion = "son.ogg"

[acercade]
titulo = "SOBRE"
texto = "sobre.txt"

[axuda]
titulo = "AXUDA"
texto = "axuda.txt"

[[seccions]]
nome = "Primeira"
rotulo = "PRIMEIRA"
mostra = "contido"
texto = "primeira.txt"
)"_qs;

// `QString::replace` changes every occurrence and is case-sensitive, so each `before` used below
// appears exactly once in `Base`.
QString replaced(const QString& before, const QString& after) {
    QString text = Base;
    text.replace(before, after);
    return text;
}

// Only the description and its three texts are written. The media the description names
// (`foto.png`, `nota.png`, `logo.png`, `son.ogg`) are left out, and the reading checks never need
// them; only `checkUnitFiles` looks for them.
Files baseFiles(const QString& description) {
    return {{u"unidade.toml"_qs, description.toUtf8()},
            {u"sobre.txt"_qs, "Sobre {sistema}.\n"},
            {u"axuda.txt"_qs, "Axuda: {onde_reprodutor}.\n"},
            {u"primeira.txt"_qs, "Texto un\n"}};
}

// Files first, with any subfolders in their paths, then links. A link's value is its target and
// may lie outside the folder, as some rows need.
void write(const QString& folder, const Files& files, const Links& links = {}) {
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
        f.write(it.value());
    }
    for (auto it = links.cbegin(); it != links.cend(); ++it)
        QVERIFY(QFile::link(it.value(), QDir(folder).filePath(it.key())));
}

// Problems joined one per line; used both as failure output and for exact comparison in
// `checksFiles`.
QString listed(const QList<unit::Problem>& problems) {
    QStringList lines;
    for (const unit::Problem& p : problems) lines << unit::describe(p);
    return lines.join(u'\n');
}

QString sections(int count) {
    QString text = Base;
    for (int i = 2; i <= count; ++i)
        text += QStringLiteral(
                    "\n[[seccions]]\nnome = \"S%1\"\nrotulo = \"S\"\nmostra = "
                    "\"contido\"\ntexto = \"primeira.txt\"\n")
                    .arg(i);
    return text;
}

// `.arg(i)` fills both `%1`s, giving `nome = "V3"` and `ficheiro = "v3.webm"` for i = 3; `%2` adds
// a four-number `lugar` only when `placed` is true.
QString videos(int count, bool placed) {
    QString text = Base;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral(
                    "\n[[videos]]\nnome = \"V%1\"\nrotulo = \"V\"\nficheiro = "
                    "\"v%1.webm\"\n%2")
                    .arg(i)
                    .arg(placed ? u"lugar = [10, 20, 30, 40]\n"_qs : QString());
    return text;
}

// Writer-menu buttons `E1` to `E<count>`, each using `primeira.txt`.
QString writers(int count) {
    QString text = Base;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral(
                    "\n[[menu_escritor]]\nnome = \"E%1\"\nrotulo = \"E\"\ntexto = "
                    "\"primeira.txt\"\n")
                    .arg(i);
    return text;
}

// The line a text starts on in `text`, from 1.
int lineOf(const QString& text, const QString& what) {
    // If `what` is absent, `indexOf` gives -1 and `left(-1)` returns the whole text, so the result
    // is one past the last line.
    return int(text.left(text.indexOf(what)).count(u'\n')) + 1;
}

}  // namespace

void TestUnitDescription::badInput_data() {
    QTest::addColumn<Files>("files");
    QTest::addColumn<Links>("links");
    // The number of colons in `where` chooses the separator that `badInput` expects after it.
    QTest::addColumn<QString>("where");    // file:line:column as the check prints it
    QTest::addColumn<QString>("message");  // a part of the message
    QTest::addColumn<bool>("whole");       // a unit still comes out

    const QString tooLong(2000, u'x');
    const QString forty = sections(40);

    QTest::newRow("syntax") << baseFiles(replaced(u"\"PRIMEIRA\""_qs, u"\"PRIMEIRA"_qs)) << Links{}
                            << u"unidade.toml:18:19"_qs << u"erro de sintaxe"_qs << false;
    QTest::newRow("wrong type") << baseFiles(replaced(u"\"Proba\""_qs, u"3"_qs)) << Links{}
                                << u"unidade.toml:1:10"_qs << u"«titulo» ten que ser un texto"_qs
                                << false;
    QTest::newRow("misspelt key, kept")
        << baseFiles(Base + u"rotlo = \"x\"\n"_qs) << Links{} << u"unidade.toml:21:1"_qs
        << u"clave descoñecida «rotlo»; quizais «rotulo»?"_qs << true;
    QTest::newRow("unknown key, nothing near")
        << baseFiles(Base + u"xyzzyq = 1\n"_qs) << Links{} << u"unidade.toml:21:1"_qs
        << u"clave descoñecida «xyzzyq»"_qs << true;
    // With 40 sections and room for 8, the error points at the header of the ninth section, the
    // line just above `nome = "S9"`.
    QTest::newRow("40 sections")
        << baseFiles(forty) << Links{}
        << QStringLiteral("unidade.toml:%1:1").arg(lineOf(forty, u"nome = \"S9\""_qs) - 1)
        << u"hai 40 seccións, e o deseño ten sitio para 8"_qs << false;
    // The same limit of 8 for videos, reported at the ninth video's header.
    QTest::newRow("9 videos") << baseFiles(videos(9, false)) << Links{}
                              << QStringLiteral("unidade.toml:%1:1")
                                     .arg(lineOf(videos(9, false), u"nome = \"V9\""_qs) - 1)
                              << u"hai 9 vídeos, e o deseño ten sitio para 8"_qs << false;
    // Room for 4 writer buttons, so the error points at the fifth's header.
    QTest::newRow("5 writer buttons")
        << baseFiles(writers(5)) << Links{}
        << QStringLiteral("unidade.toml:%1:1").arg(lineOf(writers(5), u"nome = \"E5\""_qs) - 1)
        << u"hai 5 botóns no menú do escritor, e o deseño ten sitio para 4"_qs << false;
    {
        Files files = baseFiles(Base);
        files[u"primeira.txt"_qs] = QByteArray(5 * 1024 * 1024, 'a');
        // A 5 MiB text is reported where the description names it (20:9), not inside the text. No
        // unit comes out.
        QTest::newRow("5 MB text") << files << Links{} << u"unidade.toml:20:9"_qs
                                   << u"primeira.txt é demasiado grande"_qs << false;
    }
    QTest::newRow("2000-character caption")
        << baseFiles(replaced(u"\"PRIMEIRA\""_qs, u'"' + tooLong + u'"')) << Links{}
        << u"unidade.toml:18:10"_qs << u"«rotulo» é demasiado longo: 2000 caracteres"_qs << false;
    QTest::newRow("control named twice")
        << baseFiles(sections(2).replace(u"\"S2\""_qs, u"\"primeira\""_qs)) << Links{}
        << u"unidade.toml:23:8"_qs << u"o control «primeira» xa está na liña 17"_qs << false;
    // A section may not take a name that one of the window's own controls uses.
    QTest::newRow("a window control's name")
        << baseFiles(replaced(u"\"Primeira\""_qs, u"\"Contido\""_qs)) << Links{}
        << u"unidade.toml:17:8"_qs << u"«Contido» é o nome dun control da xanela"_qs << false;
    QTest::newRow("not a name") << baseFiles(replaced(u"\"Primeira\""_qs, u"\"A B\""_qs)) << Links{}
                                << u"unidade.toml:17:8"_qs << u"«A B» non vale como nome"_qs
                                << false;
    // Names that climb out of the folder or are absolute are refused at the line that names them.
    QTest::newRow("text above the folder")
        << baseFiles(replaced(u"\"primeira.txt\""_qs, u"\"../primeira.txt\""_qs)) << Links{}
        << u"unidade.toml:20:9"_qs << u"../primeira.txt sae do cartafol da unidade"_qs << false;
    QTest::newRow("absolute picture")
        << baseFiles(replaced(u"\"foto.png\""_qs, u"\"/etc/passwd\""_qs)) << Links{}
        << u"unidade.toml:3:8"_qs << u"/etc/passwd é un camiño absoluto"_qs << false;
    {
        Files files = baseFiles(replaced(u"\"primeira.txt\""_qs, u"\"fora.txt\""_qs));
        // Links to `/etc/hostname` and `/dev/zero` are both reported as leading out of the folder,
        // at the line naming them.
        QTest::newRow("link out of the folder")
            << files << Links{{u"fora.txt"_qs, u"/etc/hostname"_qs}} << u"unidade.toml:20:9"_qs
            << u"fora.txt leva fóra do cartafol da unidade"_qs << false;
        files = baseFiles(replaced(u"\"primeira.txt\""_qs, u"\"cero.txt\""_qs));
        QTest::newRow("link to /dev/zero")
            << files << Links{{u"cero.txt"_qs, u"/dev/zero"_qs}} << u"unidade.toml:20:9"_qs
            << u"cero.txt leva fóra do cartafol da unidade"_qs << false;
    }
    {
        Files files = baseFiles(Base);
        files[u"primeira.txt"_qs] = "bo\nmal \xff\xfe\n";
        // A text file that is not valid UTF-8 is reported in that file at its line, 2, with no
        // column.
        QTest::newRow("text not UTF-8")
            << files << Links{} << u"primeira.txt:2"_qs << u"o texto non está en UTF-8"_qs << false;
        files[u"primeira.txt"_qs] = "";
        // An empty text is reported at the line that names it.
        QTest::newRow("empty text") << files << Links{} << u"unidade.toml:20:9"_qs
                                    << u"primeira.txt está baleiro"_qs << false;
        files.remove(u"primeira.txt"_qs);
        files[u"primeiro.txt"_qs] = "x";
        // With the named file missing, the nearest existing name is suggested.
        QTest::newRow("missing text") << files << Links{} << u"unidade.toml:20:9"_qs
                                      << u"non se atopa primeira.txt; hai primeiro.txt"_qs << false;
    }
    {
        Files files = baseFiles(Base);
        files[u"unidade.toml"_qs] = Base.toUtf8() + "autor = \"\xe9\"\n";
        QTest::newRow("description not UTF-8")
            << files << Links{} << u"unidade.toml:21:10"_qs << u"erro de sintaxe"_qs << false;
    }
    // Rows with no line, here and below, expect the message to follow the bare file name and a
    // colon.
    QTest::newRow("empty description") << baseFiles(QString()) << Links{} << u"unidade.toml"_qs
                                       << u"a descrición está baleira"_qs << false;
    QTest::newRow("no description")
        << Files{{u"sobre.txt"_qs, "x"}} << Links{} << u"unidade.toml"_qs
        << u"non se atopa unidade.toml"_qs << false;
    // A missing top-level key is reported against the whole file. A missing section key is
    // reported at that section's header, 16:1.
    QTest::newRow("missing key") << baseFiles(replaced(u"cancion = \"son.ogg\"\n"_qs, {}))
                                 << Links{} << u"unidade.toml"_qs << u"falta a clave «cancion»"_qs
                                 << false;
    QTest::newRow("missing key of a section")
        << baseFiles(replaced(u"rotulo = \"PRIMEIRA\"\n"_qs, {})) << Links{}
        << u"unidade.toml:16:1"_qs << u"falta a clave «rotulo»"_qs << false;
    QTest::newRow("what a section shows")
        << baseFiles(replaced(u"\"contido\""_qs, u"\"contidos\""_qs)) << Links{}
        << u"unidade.toml:19:10"_qs << u"«mostra» ten que ser"_qs << false;
    // Appended after the last `[[seccions]]` header, `con_videos` and `cor` belong to that section
    // under TOML rules. Their values start at columns 14 and 7.
    QTest::newRow("videos with the wrong label")
        << baseFiles(Base + u"con_videos = true\n"_qs) << Links{} << u"unidade.toml:21:14"_qs
        << u"os vídeos só se mostran"_qs << false;
    QTest::newRow("colour") << baseFiles(Base + u"cor = \"vermello\"\n"_qs) << Links{}
                            << u"unidade.toml:21:7"_qs << u"«cor» ten que ser unha cor"_qs << false;
    QTest::newRow("place") << baseFiles(videos(1, false) + u"lugar = [1, 2, 3]\n"_qs) << Links{}
                           << u"unidade.toml:26:9"_qs << u"«lugar» ten que ser"_qs << false;
    // The section now shows the quiz, but the description has no `[avaliacion]` table.
    QTest::newRow("quiz missing") << baseFiles(replaced(u"\"contido\"\ntexto = \"primeira.txt\""_qs,
                                                        u"\"avaliacion\""_qs))
                                  << Links{} << u"unidade.toml"_qs << u"falta [avaliacion]"_qs
                                  << false;
    QTest::newRow("quiz of another kind")
        << baseFiles(Base + u"\n[avaliacion]\nficheiro = \"proba.pdf\"\n"_qs) << Links{}
        << u"unidade.toml:23:12"_qs << u".swf ou un ficheiro de preguntas .gift"_qs << false;
    // `barallar` with a `.swf` quiz is reported at 24:12, but a unit still comes out.
    QTest::newRow("quiz rules of a movie")
        << baseFiles(Base + u"\n[avaliacion]\nficheiro = \"f.swf\"\nbarallar = true\n"_qs)
        << Links{} << u"unidade.toml:24:12"_qs << u"«barallar» só vale para un ficheiro .gift"_qs
        << true;
    QTest::newRow("more right answers than questions")
        << baseFiles(Base +
                     u"\n[avaliacion]\nficheiro = \"p.gift\"\npreguntas = 5\n"
                     "acertos_para_aprobar = 6\n"_qs)
        << Links{} << u"unidade.toml:25:24"_qs << u"non se pode aprobar con 6 acertos de 5"_qs
        << false;
    QTest::newRow("a table for a list")
        << baseFiles(Base + u"\n[videos]\nnome = \"V\"\n"_qs) << Links{} << u"unidade.toml:22:1"_qs
        << u"«videos» ten que ser unha lista de táboas"_qs << false;
}

void TestUnitDescription::badInput() {
    QFETCH(Files, files);
    QFETCH(Links, links);
    QFETCH(QString, where);
    QFETCH(QString, message);
    QFETCH(bool, whole);

    QTemporaryDir dir;
    write(dir.path(), files, links);
    QElapsedTimer timer;
    timer.start();
    const unit::ReadUnit read = unit::readUnitFolder(dir.path());
    const QString problems = listed(read.problems);
    // Every row, including the large text and the `/dev/zero` link, must finish reading in under
    // 10 s.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(problems));
    QVERIFY2(!read.problems.isEmpty(), "no problem reported");
    // Where it is, or the whole file when no line is meant.
    const bool found = std::any_of(read.problems.cbegin(), read.problems.cend(), [&](auto& p) {
        const QString line = unit::describe(p);
        // For example, `unidade.toml:18:19` must be followed by `: `, while `primeira.txt:2` and
        // `unidade.toml` are followed by just `:`.
        return line.startsWith(where + (where.count(u':') == 2 ? u": "_qs : u":"_qs)) &&
               line.contains(message);
    });
    QVERIFY2(found, qPrintable(problems));
    // `whole` separates problems that still let a unit through, such as an unknown key, from those
    // that stop it.
    QCOMPARE(read.unit.has_value(), whole);
}

void TestUnitDescription::findsNames_data() {
    QTest::addColumn<QStringList>("present");  // files of the folder, by path
    QTest::addColumn<Links>("links");
    QTest::addColumn<QString>("name");   // as the description writes it
    QTest::addColumn<QString>("found");  // path in the folder; empty: not found
    QTest::addColumn<QString>("message");

    const QString nfc = u"Peleriño.mp3"_qs;
    const QString nfd = nfc.normalized(QString::NormalizationForm_D);
    // Makes sure the two spellings really differ in code points, so the normalization rows test
    // something.
    QVERIFY(nfc != nfd);

    // A match ignoring case returns the file's own spelling, not the description's.
    QTest::newRow("case") << QStringList{u"retrato.JPG"_qs} << Links{} << u"Retrato.jpg"_qs
                          << u"retrato.JPG"_qs << QString();
    QTest::newRow("name in NFD, file in NFC")
        << QStringList{nfc} << Links{} << nfd << nfc << QString();
    QTest::newRow("name in NFC, file in NFD, other case")
        << QStringList{nfd.toUpper()} << Links{} << nfc << nfd.toUpper() << QString();
    // `c:` maps to `drive_c` and backslashes to subfolders, each part matched ignoring case.
    QTest::newRow("subfolders, drive letter")
        << QStringList{u"drive_c/veltarin/F20.SWF"_qs} << Links{} << u"c:\\Veltarin\\f20.swf"_qs
        << u"drive_c/veltarin/F20.SWF"_qs << QString();
    QTest::newRow("subfolder by slash")
        << QStringList{u"Media/Arco.flv"_qs} << Links{} << u"media/arco.flv"_qs
        << u"Media/Arco.flv"_qs << QString();
    // Two files that both match give a problem naming both, and no path.
    QTest::newRow("two files for one name")
        << QStringList{u"merlo.flv"_qs, u"Merlo.FLV"_qs} << Links{} << u"Merlo.flv"_qs << QString()
        << u"Merlo.flv corresponde a varios ficheiros: Merlo.FLV e merlo.flv"_qs;
    // With no match, the closest name is suggested. In the next row it is found inside a
    // subfolder, differing only in an `O` for a `0`.
    QTest::newRow("nearest name") << QStringList{u"merlos.FLV"_qs, u"arco.flv"_qs} << Links{}
                                  << u"Merlo.flv"_qs << QString()
                                  << u"non se atopa Merlo.flv; hai merlos.FLV"_qs;
    QTest::newRow("nearest in a subfolder")
        << QStringList{u"drive_c/Veltarin/f2O.swf"_qs} << Links{} << u"drive_c/Veltarin/f20.swf"_qs
        << QString() << u"non se atopa drive_c/Veltarin/f20.swf; hai drive_c/Veltarin/f2O.swf"_qs;
    // When nothing is close, the message ends without a suggestion.
    QTest::newRow("nothing near") << QStringList{u"zzz.txt"_qs} << Links{} << u"Arco.flv"_qs
                                  << QString() << u"non se atopa Arco.flv"_qs;
    QTest::newRow("above the folder") << QStringList{} << Links{} << u"a/../../x"_qs << QString()
                                      << u"a/../../x sae do cartafol da unidade"_qs;
    QTest::newRow("absolute")
        << QStringList{} << Links{} << u"/etc/hostname"_qs << QString()
        << u"/etc/hostname é un camiño absoluto: os ficheiros van no cartafol da unidade"_qs;
    QTest::newRow("link leaving") << QStringList{} << Links{{u"x.jpg"_qs, u"/etc/hostname"_qs}}
                                  << u"x.jpg"_qs << QString()
                                  << u"x.jpg leva fóra do cartafol da unidade"_qs;
    QTest::newRow("folder linked out")
        << QStringList{} << Links{{u"fotos"_qs, u"/etc"_qs}} << u"fotos/hostname"_qs << QString()
        << u"fotos/hostname leva fóra do cartafol da unidade"_qs;
    // A link that stays inside the folder is accepted, and the returned path is the link's name,
    // not its target.
    QTest::newRow("link inside") << QStringList{u"a.jpg"_qs} << Links{{u"b.jpg"_qs, u"a.jpg"_qs}}
                                 << u"B.JPG"_qs << u"b.jpg"_qs << QString();
    // A name of only blanks counts as no name.
    QTest::newRow("no name") << QStringList{} << Links{} << u" "_qs << QString()
                             << u"falta o nome do ficheiro"_qs;
}

void TestUnitDescription::findsNames() {
    QFETCH(QStringList, present);
    QFETCH(Links, links);
    QFETCH(QString, name);
    QFETCH(QString, found);
    QFETCH(QString, message);

    QTemporaryDir dir;
    Files files;
    for (const QString& f : present) files.insert(f, "x");
    write(dir.path(), files, links);
    const unit::FoundFile result = unit::findUnitFile(dir.path(), name);
    // With no problem the message compares as empty; with one, the path must be empty.
    QCOMPARE(result.problem ? result.problem->message : QString(), message);
    QCOMPARE(result.path, found.isEmpty() ? QString() : QDir(dir.path()).filePath(found));
}

void TestUnitDescription::checksFiles_data() {
    QTest::addColumn<Files>("media");
    QTest::addColumn<QStringList>("problems");

    // The four media that `Base` names; each row changes one of them.
    const Files all{
        {u"foto.png"_qs, "x"}, {u"nota.png"_qs, "x"}, {u"logo.png"_qs, "x"}, {u"son.ogg"_qs, "x"}};
    QTest::newRow("all there, any case") << Files{{u"FOTO.png"_qs, "x"},
                                                  {u"nota.PNG"_qs, "x"},
                                                  {u"logo.png"_qs, "x"},
                                                  {u"Son.ogg"_qs, "x"}}
                                         << QStringList{};
    Files media = all;
    media.remove(u"son.ogg"_qs);
    media.insert(u"son.oga"_qs, "x");
    QTest::newRow("missing, with the nearest")
        << media << QStringList{u"unidade.toml:6:11: non se atopa son.ogg; hai son.oga"_qs};
    media = all;
    media[u"logo.png"_qs] = "";
    QTest::newRow("empty") << media << QStringList{u"unidade.toml:5:8: logo.png está baleiro"_qs};
    media = all;
    media.insert(u"Foto.PNG"_qs, "y");
    QTest::newRow("two files")
        << media
        << QStringList{
               u"unidade.toml:3:8: foto.png corresponde a varios ficheiros: Foto.PNG e "
               "foto.png"_qs};
    media = all;
    media.remove(u"nota.png"_qs);
    // Writing `nota.png/x` turns `nota.png` into a folder, which is reported at 4:16.
    media.insert(u"nota.png/x"_qs, "y");
    QTest::newRow("a folder in its place")
        << media << QStringList{u"unidade.toml:4:16: nota.png non é un ficheiro"_qs};
}

void TestUnitDescription::checksFiles() {
    QFETCH(Files, media);
    QFETCH(QStringList, problems);

    QTemporaryDir dir;
    write(dir.path(), baseFiles(Base));
    write(dir.path(), media);
    const unit::ReadUnit read = unit::readUnitFolder(dir.path());
    // Reading must succeed with no problems before the media check is compared.
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    // The whole list is compared in order, so exactly the expected problems must come back.
    QCOMPARE(listed(unit::checkUnitFiles(*read.unit, dir.path())), problems.join(u'\n'));
}

void TestUnitDescription::builtInChecksWithoutLines() {
    QTemporaryDir dir;
    write(dir.path(), {{u"Retrato.jpg"_qs, "x"}});
    ::mkfifo(QFile::encodeName(dir.filePath(u"Musicafondo.jpg"_qs)).constData(), 0600);
    const QList<unit::Problem> problems = unit::checkUnitFiles(unit::lumbral(), dir.path());
    const QString text = listed(problems);
    // Every file but the photo, the quiz movie too; the pipe looked at, never opened.
    QCOMPARE(problems.size(), unit::lumbral().files().size());
    QCOMPARE(problems.first().message, u"Musicafondo.jpg non é un ficheiro"_qs);
    QVERIFY2(text.contains(u"non se atopa c:\\Veltarin\\f20.swf"_qs), qPrintable(text));
    for (const unit::Problem& p : problems) {
        // The built-in unit has no description, so its problems have no file, line or column, and
        // `describe` gives the bare message.
        QVERIFY2(p.file.isEmpty() && p.line == 0 && p.column == 0, qPrintable(text));
        QCOMPARE(unit::describe(p), p.message);
    }
}

// A byte-order mark, Windows line ends and the last line's end are the editor's, not the
// text's; leading empty lines and blanks are the text's.
void TestUnitDescription::textsAsAnEditorLeavesThem() {
    QTemporaryDir dir;
    Files files = baseFiles(QString(Base)
                                .replace(u"\n"_qs, u"\r\n"_qs)
                                .replace(u"\"PROBA\""_qs, u"\"\"\"\r\nUN\r\n \r\nDOUS\"\"\""_qs));
    // A UTF-8 byte-order mark, CRLF ends, a leading empty line, indented and trailing blanks, and
    // a final line end.
    files[u"primeira.txt"_qs] = "\xEF\xBB\xBF\r\n  un\r\ndous \r\n";
    write(dir.path(), files);
    const unit::ReadUnit read = unit::readUnitFolder(dir.path());
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    // The break right after the opening quotes is dropped and CRLF becomes LF, but the line
    // holding one blank stays.
    QCOMPARE(read.unit->titleText, u"UN\n \nDOUS"_qs);
    // The byte-order mark and the final line end go, while the leading empty line and the blanks
    // stay.
    QCOMPARE(read.unit->sections.first().text({}), u"\n  un\ndous "_qs);
    QCOMPARE(read.unit->about(u"Linux"_qs), u"Sobre Linux."_qs);
    // With no package, the help names the folder in quotes; with one, it names the package
    // instead.
    QCOMPARE(read.unit->help(u"/usr/bin"_qs, {}), u"Axuda: en \"/usr/bin\"."_qs);
    QCOMPARE(read.unit->help(u"/usr/bin"_qs, u"vlc"_qs),
             u"Axuda: (paquete \"vlc\" da distribución)."_qs);
}

// Without places, the design's own: the section column, Lumbral's grid of videos split once
// more for an eighth, the writer menu's row; tab order after the sections.
void TestUnitDescription::placesWhatTheUnitLeavesOut() {
    QTemporaryDir dir;
    // Eight videos and none has a `lugar`, so every box comes from the defaults.
    write(dir.path(), baseFiles(videos(8, false)));
    const unit::ReadUnit read = unit::readUnitFolder(dir.path());
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    QList<std::tuple<int, int, int, int>> boxes;
    QList<int> tabs;
    for (const unit::Video& v : read.unit->videos) {
        boxes << std::tuple(v.box.left, v.box.top, v.box.width, v.box.height);
        tabs << v.tabIndex;
    }
    const QList<std::tuple<int, int, int, int>> expected{
        {2280, 6360, 2295, 740}, {4800, 6360, 2295, 740}, {7400, 6360, 2415, 735},
        {2280, 7200, 2295, 375}, {2280, 7560, 2295, 375}, {4800, 7200, 2295, 375},
        {4800, 7560, 2295, 375}, {7390, 7200, 2415, 735}};
    QCOMPARE(boxes, expected);
    // One tab index per video, counting up from 2 in list order.
    QCOMPARE(tabs, (QList<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    // No two overlap, but for the pixel the design's own stacked pair shares.
    for (int i = 0; i < boxes.size(); ++i)
        for (int j = i + 1; j < boxes.size(); ++j) {
            const auto [l1, t1, w1, h1] = boxes[i];
            const auto [l2, t2, w2, h2] = boxes[j];
            // Boxes must be apart on one axis, with 15 units of vertical overlap allowed. For
            // example, 7200 + 375 = 7575 <= 7560 + 15 for the stacked pair.
            QVERIFY(l1 + w1 <= l2 || l2 + w2 <= l1 || t1 + h1 <= t2 + 15 || t2 + h2 <= t1 + 15);
        }
    // Seven, as the design has them.
    write(dir.path(), baseFiles(videos(7, false)));
    const unit::ReadUnit seven = unit::readUnitFolder(dir.path());
    QVERIFY(seven.unit);
    for (int i = 0; i < 7; ++i) {
        // Each of the seven default boxes must equal the built-in unit's video at the same
        // position.
        const unit::Box a = seven.unit->videos[i].box, b = unit::lumbral().videos[i].box;
        QCOMPARE(std::tuple(a.left, a.top, a.width, a.height),
                 std::tuple(b.left, b.top, b.width, b.height));
    }
}

void TestUnitDescription::lumbralRoundTrip() {
    const unit::Unit& built = unit::lumbral();
    QTemporaryDir dir;
    // An empty returned string means the export reported no error.
    QCOMPARE(unit::exportUnitFolder(built, dir.path()), QString());
    // Media: the exported folder holds none; stand-ins let the check look at every file.
    Files media{{u"drive_c/Veltarin/f20.swf"_qs, "x"}};
    for (const QString& f : built.files()) media.insert(f, "x");
    write(dir.path(), media);

    QElapsedTimer timer;
    QList<qint64> times;
    unit::ReadUnit read;
    QList<unit::Problem> problems;
    // Twenty-one timed runs. The asserts below use only the last run's `read` and `problems`.
    for (int i = 0; i < 21; ++i) {
        timer.start();
        read = unit::readUnitFolder(dir.path());
        if (read.unit) problems = unit::checkUnitFiles(*read.unit, dir.path());
        times << timer.nsecsElapsed();
    }
    std::sort(times.begin(), times.end());
    qInfo("reading and checking the exported Lumbral: %.2f ms (median of 21)",
          double(times[10]) / 1e6);
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    QVERIFY2(problems.isEmpty(), qPrintable(listed(problems)));
    const unit::Unit& u = *read.unit;

    // Colours compare by their three components.
    auto same = [](unit::Rgb a, unit::Rgb b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    };
    auto box = [](unit::Box b) { return std::tuple(b.left, b.top, b.width, b.height); };
    QCOMPARE(u.windowCaption, built.windowCaption);
    QCOMPARE(u.author, built.author);
    QCOMPARE(u.titleText, built.titleText);
    QCOMPARE(u.photo, built.photo);
    QCOMPARE(u.photoTooltip, built.photoTooltip);
    QCOMPARE(u.musicPicture, built.musicPicture);
    QCOMPARE(u.logo, built.logo);
    QCOMPARE(u.logoTooltip, built.logoTooltip);
    QCOMPARE(u.song, built.song);
    QCOMPARE(u.quizMovie, built.quizMovie);
    QCOMPARE(u.songAtStart, built.songAtStart);
    QVERIFY(same(u.writerFace, built.writerFace));
    QVERIFY(same(u.videoFace, built.videoFace));
    QCOMPARE(u.quizTabIndex, built.quizTabIndex);
    QCOMPARE(u.contidoTabIndex, built.contidoTabIndex);
    QCOMPARE(u.actividadeTabIndex, built.actividadeTabIndex);
    QCOMPARE(u.presentaTabIndex, built.presentaTabIndex);
    QCOMPARE(u.aboutTitle, built.aboutTitle);
    QCOMPARE(u.helpTitle, built.helpTitle);
    QCOMPARE(u.quizRules.secondsPerQuestion, built.quizRules.secondsPerQuestion);
    QCOMPARE(u.quizRules.toPass, built.quizRules.toPass);
    QCOMPARE(u.quizRules.draw, built.quizRules.draw);
    QCOMPARE(u.quizRules.shuffle, built.quizRules.shuffle);

    // The texts as the window composes them: its rule strings, the tail after the body.
    const unit::Rules rules{body::rule(34), body::rule(34) + body::rule(3)};
    // A section may have no text function, and its tail is optional. The comparison is on the
    // composed string, not the pieces.
    auto shown = [&](const unit::Section& s) {
        if (!s.text) return QString();
        return s.text(rules) + (s.tail ? s.tail() : QString());
    };
    QCOMPARE(u.sections.size(), built.sections.size());
    for (int i = 0; i < built.sections.size(); ++i) {
        const unit::Section &a = u.sections[i], &b = built.sections[i];
        QCOMPARE(a.control, b.control);
        QCOMPARE(a.caption, b.caption);
        QCOMPARE(a.tooltip, b.tooltip);
        QVERIFY(same(a.face, b.face));
        QCOMPARE(a.shows, b.shows);
        QCOMPARE(a.withVideos, b.withVideos);
        QCOMPARE(shown(a), shown(b));
    }
    QCOMPARE(u.writerMenu.size(), built.writerMenu.size());
    for (int i = 0; i < built.writerMenu.size(); ++i) {
        const unit::WriterSection &a = u.writerMenu[i], &b = built.writerMenu[i];
        QCOMPARE(a.control, b.control);
        QCOMPARE(a.caption, b.caption);
        QCOMPARE(a.tooltip, b.tooltip);
        QCOMPARE(box(a.box), box(b.box));
        QCOMPARE(a.tabIndex, b.tabIndex);
        QCOMPARE(a.text(), b.text());
    }
    QCOMPARE(u.videos.size(), built.videos.size());
    for (int i = 0; i < built.videos.size(); ++i) {
        const unit::Video &a = u.videos[i], &b = built.videos[i];
        QCOMPARE(a.control, b.control);
        QCOMPARE(a.caption, b.caption);
        QCOMPARE(a.tooltip, b.tooltip);
        QCOMPARE(a.file, b.file);
        QCOMPARE(a.title, b.title);
        QCOMPARE(box(a.box), box(b.box));
        QCOMPARE(a.tabIndex, b.tabIndex);
        QCOMPARE(a.hiddenByWriterMenu, b.hiddenByWriterMenu);
    }
    // The boxes' texts with what they learn at run time, both ways a player is found.
    QCOMPARE(u.about(u"Debian GNU/Linux 12"_qs), built.about(u"Debian GNU/Linux 12"_qs));
    // One folder with a package and one without, so both wordings of the help are checked.
    for (const auto& [folder, package] :
         {std::pair(u"/usr/bin"_qs, u"vlc"_qs), std::pair(u"/opt/vlc"_qs, QString())})
        QCOMPARE(u.help(folder, package), built.help(folder, package));
    // The files the check points at are named where the description names them.
    const QString description = [&] {
        QFile f(dir.filePath(unit::DescriptionFile));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }();
    // `places` records where each file name appears in the description. `Merlo.flv` must point at
    // the line of the exported description that names it.
    QCOMPARE(u.places.value(u"Merlo.flv"_qs).line,
             lineOf(description, u"ficheiro = \"Merlo.flv\""_qs));
}

void TestUnitDescription::shippedUnitsReadClean_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("sections");
    // The folders come from build-time macros, and each row also fixes the number of sections
    // expected.
    QTest::newRow("model") << QStringLiteral(QUELMORIN_UNITS "/modelo") << 4;
    QTest::newRow("sample") << QStringLiteral(QUELMORIN_UNITS "/ermitas") << 5;
    QTest::newRow("the window test's") << QStringLiteral(QUELMORIN_TEST_UNITS "/other") << 2;
}

// What a teacher copies and what the package ships read without a word said.
void TestUnitDescription::shippedUnitsReadClean() {
    QFETCH(QString, folder);
    QFETCH(int, sections);
    const unit::ReadUnit read = unit::readUnitFolder(folder);
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    QCOMPARE(read.unit->sections.size(), sections);
    // Every run-time value named as the boxes know it: nothing left in braces.
    const QString texts = read.unit->about(u"Linux"_qs) + read.unit->help(u"/usr/bin"_qs, {}) +
                          read.unit->help(u"/usr/bin"_qs, u"vlc"_qs);
    // Any brace left over means a `{…}` placeholder that `about` or `help` did not fill.
    QVERIFY2(!texts.contains(u'{') && !texts.contains(u'}'), qPrintable(texts));
}

void TestUnitDescription::shippedUnitsCheckClean_data() {
    QTest::addColumn<QString>("folder");
    // A different macro from the reading rows, so these folders are the ones whose media are
    // present.
    QTest::newRow("model") << QStringLiteral(QUELMORIN_SHIPPED_UNITS "/modelo");
    QTest::newRow("sample") << QStringLiteral(QUELMORIN_SHIPPED_UNITS "/ermitas");
}

// With stand-ins for their media, every file they name is there, once, and not empty.
void TestUnitDescription::shippedUnitsCheckClean() {
    QFETCH(QString, folder);
    const unit::ReadUnit read = unit::readUnitFolder(folder);
    QVERIFY2(read.unit && read.problems.isEmpty(), qPrintable(listed(read.problems)));
    const QList<unit::Problem> problems = unit::checkUnitFiles(*read.unit, folder);
    QVERIFY2(problems.isEmpty(), qPrintable(listed(problems)));
    // The shipped units' quiz must be a `.gift` question file.
    QVERIFY(read.unit->quizMovie.endsWith(u".gift"_qs));
}

// No widget is created here, unlike `TestUnitChoice`, so a main without a GUI is enough.
QTEST_GUILESS_MAIN(TestUnitDescription)
#include "test_unit_description.moc"
