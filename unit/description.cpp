// The unit's description file: read into a Unit with every problem at its line, and
// written back from one.

#include "unit/description.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

// Debian's library is built with exceptions; its parse errors come as one.
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

#include "unit/body_text.h"
#include "unit/names.h"
#include "unit/unit_file.h"

namespace unit {

namespace {

// Bounds that no real unit comes near and that keep a wrong file from taking the machine.
constexpr qint64 DescriptionLimit = qint64(1) << 20;
// 256 << 10 is 262144 bytes. Any text file larger than that is refused in Reader::text, whose
// message shows it as TextLimit / 1024 = 256 KB.
constexpr qint64 TextLimit = qint64(256) << 10;
// Applies to control names and to the «mostra» word. Fields::text compares it against the QString
// size after line endings are normalised.
constexpr int NameLength = 40;
constexpr int CaptionLength = 200;
constexpr int TitleLength = 1000;
constexpr int FileNameLength = 255;
// Reader::add keeps at most this many problems. Each further one only increments m_dropped, and
// problems() reports the count as one closing line.
constexpr int MaxProblems = 100;

// What the design has room for: the section column and its badges, the rows of video
// buttons, the writer menu's row.
constexpr int MaxSections = 8;
// Matches the most videoBoxes can lay out: three top boxes, then the halves of left2 and middle2
// and one right2, 3 + 2 + 2 + 1 = 8.
constexpr int MaxVideos = 8;
// The length of WriterBoxes. readWriterMenu stops at this index before it reads WriterBoxes[i], so
// the array is never read past its end.
constexpr int MaxWriterButtons = 4;

// The faces of the section column, from the top, where a unit gives none.
constexpr Rgb SectionFaces[MaxSections] = {{255, 255, 128}, {255, 192, 128}, {128, 255, 128},
                                           {128, 128, 255}, {255, 192, 255}, {255, 128, 128},
                                           {0, 255, 0},     {255, 128, 255}};
// The defaults readUnitDescription uses when the description gives no cor_menu_escritor or
// cor_videos. exportUnitFolder always writes both keys back out.
constexpr Rgb WriterFace{128, 255, 128};
constexpr Rgb VideoFace{255, 128, 128};

// Indexed by the button's position in [[menu_escritor]]. Used only when that table has no «lugar».
constexpr Box WriterBoxes[MaxWriterButtons] = {
    {1920, 0, 1935, 495}, {3960, 0, 2055, 495}, {6120, 0, 2055, 495}, {8280, 0, 1815, 495}};

// Two rows under the activities label, three columns; the buttons of a column split in two
// half-height ones, the middle column first, when there are more than six.
QList<Box> videoBoxes(int count) {
    // The three top-row boxes lead the list for every count, so the first three videos always land
    // in the same places.
    const Box left{2280, 6360, 2295, 740}, middle{4800, 6360, 2295, 740},
        right{7400, 6360, 2415, 735};
    const Box left2{2280, 7200, 2295, 740}, middle2{4800, 7200, 2295, 740},
        right2{7390, 7200, 2415, 735};
    // Splits a box into two of height 375, the second starting 360 below the first. A box at top
    // 7200 gives parts at 7200 and 7560.
    auto halves = [](Box b) {
        return QList<Box>{{b.left, b.top, b.width, 375}, {b.left, b.top + 360, b.width, 375}};
    };
    // Only one of the three additions applies. A count of 6 or less gives 6 boxes, 7 gives 3 + 1 +
    // 2 + 1 = 7, and 8 or more gives 8. readVideos stops at the ninth video before indexing.
    QList<Box> boxes{left, middle, right};
    if (count <= 6) boxes << left2 << middle2 << right2;
    if (count == 7) boxes << left2 << halves(middle2) << right2;
    if (count >= 8) boxes << halves(left2) << halves(middle2) << right2;
    return boxes;
}

// The window's own controls: their names are taken.
const QStringList WindowControls = {u"Form"_qs,     u"Musica"_qs, u"Axuda"_qs,     u"Acercade"_qs,
                                    u"Rematar"_qs,  u"Velk"_qs,   u"Contido"_qs,   u"Actividade"_qs,
                                    u"Presenta"_qs, u"Imaxe"_qs,  u"Preguntas"_qs, u"B1"_qs,
                                    u"B2"_qs,       u"B3"_qs,     u"B4"_qs,        u"B5"_qs,
                                    u"B6"_qs,       u"B7"_qs,     u"B8"_qs};

// The values the About and Help texts take at run time, by the names a text writes them.
const QString SystemName = u"{sistema}"_qs;
// These placeholders appear only in the Help text. fillHelp replaces them, and helpTemplate puts
// them back when exporting.
const QString PlayerFolder = u"{cartafol_reprodutor}"_qs;
const QString PlayerPackage = u"{paquete_reprodutor}"_qs;
const QString WherePlayer = u"{onde_reprodutor}"_qs;

// Builds the sentence that replaces {onde_reprodutor}. With an empty package it names the folder,
// otherwise the package. helpTemplate recognises this exact output to rebuild the placeholder, so
// both must stay in step.
QString wherePlayer(const QString& folder, const QString& package) {
    return package.isEmpty() ? QStringLiteral("en \"%1\"").arg(folder)
                             : QStringLiteral("(paquete \"%1\" da distribución)").arg(package);
}

// In one pass, so that a value never has its own braces filled in.
QString fill(const QString& text, const QList<std::pair<QString, QString>>& values) {
    // Output usually has about the input's length, so space is reserved once.
    QString out;
    out.reserve(text.size());
    // At each '{' the names are tried in list order and the first prefix match wins. A matched
    // name is skipped whole, and its value is appended without being scanned again. Example: "en
    // {sistema}" with "Linux" gives "en Linux", and a '{' that starts no name is copied as it is.
    for (qsizetype i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == u'{') {
            for (const auto& [name, value] : values)
                if (QStringView(text).mid(i).startsWith(name)) {
                    out += value;
                    i += name.size();
                    replaced = true;
                    break;
                }
        }
        if (!replaced) out += text[i++];
    }
    return out;
}

// The About text knows only {sistema}, filled with the platform name given at run time.
QString fillAbout(const QString& text, const QString& platformName) {
    return fill(text, {{SystemName, platformName}});
}

// {onde_reprodutor} expands through wherePlayer. The folder and package placeholders can also be
// written separately. An empty package fills {paquete_reprodutor} with nothing.
QString fillHelp(const QString& text, const QString& folder, const QString& package) {
    return fill(text, {{WherePlayer, wherePlayer(folder, package)},
                       {PlayerFolder, folder},
                       {PlayerPackage, package}});
}

// The position of a problem. Lines and columns from toml++ start at 1, and 0 means no position:
// describe() then leaves them out.
struct Where {
    int line = 0;
    int column = 0;
};

// Only the start of the source region is kept. A problem points at where a key or value begins.
Where whereOf(const toml::source_region& region) {
    return {int(region.begin.line), int(region.begin.column)};
}

QString quotedKey(const QString& key) {
    return QStringLiteral("«%1»").arg(key);
}

// Shared by every Fields of one read. It gathers the problems, records whether any of them keeps
// the unit from loading, and remembers each control name already given so duplicates can cite
// their first line.
class Reader {
public:
    explicit Reader(const QString& folder) : m_folder(folder) {}

    // A problem that leaves the window less than whole.
    void fail(Where at, const QString& message, const QString& file = DescriptionFile) {
        // The problem may be dropped once MaxProblems is reached. m_whole is still cleared, so a
        // dropped failure still keeps the unit from loading.
        add(at, message, file);
        m_whole = false;
    }
    // One the window can open with.
    void warn(Where at, const QString& message) { add(at, message, DescriptionFile); }

    // True while no fail() has been called. warn() never changes it.
    bool whole() const { return m_whole; }
    // The sort is stable. Problems of the description come first, ordered by line and then column,
    // and problems of text files follow in the order they were added. The "more problems" line is
    // appended after sorting, so it is always last.
    QList<Problem> problems() {
        // The description first, by line; then the texts as they were read.
        std::stable_sort(m_problems.begin(), m_problems.end(),
                         [](const Problem& a, const Problem& b) {
                             const bool ad = a.file == DescriptionFile;
                             const bool bd = b.file == DescriptionFile;
                             if (ad != bd) return ad;
                             if (!ad) return false;
                             return std::pair(a.line, a.column) < std::pair(b.line, b.column);
                         });
        if (m_dropped > 0)
            m_problems << Problem{DescriptionFile, 0, 0,
                                  QStringLiteral("e %1 problemas máis").arg(m_dropped)};
        return m_problems;
    }

    // A text file beside the description, whole and as UTF-8, or nothing.
    std::optional<QString> text(const QString& name, Where at) {
        // pathInFolder returns an empty string for a name it refuses and writes why into refusal.
        // That reason becomes the problem.
        QString refusal;
        if (names::pathInFolder(name, &refusal).isEmpty()) {
            fail(at, refusal);
            return {};
        }
        // A problem reported while finding the file, such as its name or place, is shown at the
        // «texto» key that named it.
        const FoundFile found = findUnitFile(m_folder, name);
        if (found.problem) {
            fail(at, found.problem->message);
            return {};
        }
        // Reads at most TextLimit bytes and reports one of four statuses. Each status other than
        // Read is a failure.
        const UnitFile file = readUnitFile(found.path, TextLimit);
        switch (file.status) {
            case UnitFile::Status::Missing:
                fail(at, QStringLiteral("%1 non é un ficheiro").arg(name));
                return {};
            case UnitFile::Status::TooLarge:
                fail(at, QStringLiteral("%1 é demasiado grande: un texto ten como moito %2 KB")
                             .arg(name)
                             .arg(TextLimit / 1024));
                return {};
            case UnitFile::Status::Unreadable:
                fail(at, QStringLiteral("non se pode ler %1: %2").arg(name, file.error));
                return {};
            case UnitFile::Status::Read:
                break;
        }
        // Copied so that the UTF-8 byte order mark can be stripped. Without that step it would
        // become part of the first line.
        QByteArray bytes = file.bytes;
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
        // A file holding only blanks and line ends counts as empty, just like a zero-byte one.
        if (bytes.trimmed().isEmpty()) {
            fail(at, QStringLiteral("%1 está baleiro").arg(name));
            return {};
        }
        // Each line is decoded separately so a bad byte can be reported at its line of the text
        // file (1-based, column 0). The problem carries the text's own name, so it sorts after
        // those of the description.
        const QList<QByteArray> lines = bytes.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString decoded = decoder(lines[i]);
            if (decoder.hasError()) {
                fail({int(i + 1), 0},
                     QStringLiteral("o texto non está en UTF-8: gárdao coa codificación UTF-8"),
                     name);
                return {};
            }
        }
        // Decoded again as a whole only once every line has passed.
        QString text = QString::fromUtf8(bytes);
        // Lines end as on any system: CR LF, or a CR alone as on old Macintoshes.
        text.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
        // The line feed an editor ends the file with is not a line of the text.
        if (text.endsWith(u'\n')) text.chop(1);
        return text;
    }

    // The control `name` is new, and may be one.
    bool control(const QString& name, Where at) {
        // A Unicode letter first, then letters, digits or underscores. For example "Vida2" passes,
        // while "2Vida" and "Vida-2" fail.
        static const QRegularExpression word(u"^\\p{L}[\\p{L}\\p{N}_]*$"_qs);
        if (!word.match(name).hasMatch()) {
            fail(at, QStringLiteral("«%1» non vale como nome: só letras, cifras e _, e "
                                    "comezando por unha letra")
                         .arg(name));
            return false;
        }
        // Names are compared by names::key, both against the window's own controls and against
        // earlier units' controls. Two spellings with the same key clash.
        const QString key = names::key(name);
        for (const QString& own : WindowControls)
            if (names::key(own) == key) {
                fail(
                    at,
                    QStringLiteral("«%1» é o nome dun control da xanela: escolle outro").arg(name));
                return false;
            }
        // Only names that passed every check are recorded, so a later duplicate cites the line of
        // the first accepted one.
        const auto before = m_controls.constFind(key);
        if (before != m_controls.cend()) {
            fail(at,
                 QStringLiteral("o control «%1» xa está na liña %2").arg(name).arg(before->line));
            return false;
        }
        m_controls.insert(key, at);
        return true;
    }

private:
    void add(Where at, const QString& message, const QString& file) {
        if (m_problems.size() >= MaxProblems) {
            ++m_dropped;
            return;
        }
        m_problems << Problem{file, at.line, at.column, message};
    }

    QString m_folder;
    QList<Problem> m_problems;
    int m_dropped = 0;
    bool m_whole = true;
    QHash<QString, Where> m_controls;
};

// One table of the description: its values by key, each looked for once, and every key it
// holds that no one looked for reported.
class Fields {
public:
    // table may be null: then every key reads as absent. A required key then reports "missing" at
    // the table's position m_at.
    Fields(Reader& reader, const toml::table* table, Where at)
        : m_reader(&reader), m_table(table), m_at(at) {}

    Where at() const { return m_at; }
    // Falls back to the table's own position when the key is absent. Problems about a missing or
    // defaulted key then point at its table.
    Where at(const char* key) const {
        const toml::node* n = m_table ? m_table->get(key) : nullptr;
        return n ? whereOf(n->source()) : m_at;
    }
    // Marks the key as known without reading it. Callers use it to tell "absent" from "present but
    // already reported as wrong", so no second message is produced. finish() also won't call the
    // key unknown.
    bool has(const char* key) {
        m_known << QString::fromUtf8(key);
        return m_table && m_table->contains(key);
    }

    // Yields a value only when it is present, is a string and fits. Any other case either reports
    // the problem or, for an optional key, just returns nothing.
    std::optional<QString> text(const char* key, bool required, int maxLength) {
        const toml::node* n = node(key, required);
        if (!n) return {};
        if (!n->is_string()) return wrong(n, key, u"un texto entre comiñas"_qs);
        QString value = QString::fromStdString(n->as_string()->get());
        // Line endings are unified before the length check. A "\r\n" therefore counts as one
        // character towards maxLength.
        value.replace(u"\r\n"_qs, u"\n"_qs).replace(u'\r', u'\n');
        if (value.size() > maxLength) {
            m_reader->fail(whereOf(n->source()),
                           QStringLiteral("%1 é demasiado longo: %2 caracteres, e o máximo son %3")
                               .arg(quotedKey(QString::fromUtf8(key)))
                               .arg(value.size())
                               .arg(maxLength));
            return {};
        }
        return value;
    }

    std::optional<bool> flag(const char* key) {
        const toml::node* n = node(key, false);
        if (!n) return {};
        if (!n->is_boolean()) return wrong(n, key, u"true ou false"_qs);
        return n->as_boolean()->get();
    }

    // Both bounds are inclusive and compared on the 64-bit value. A huge integer is rejected
    // before the cast to int.
    std::optional<int> number(const char* key, bool required, int least, int most) {
        const toml::node* n = node(key, required);
        if (!n) return {};
        if (!n->is_integer()) return wrong(n, key, u"un número enteiro"_qs);
        const std::int64_t value = n->as_integer()->get();
        if (value < least || value > most) {
            m_reader->fail(whereOf(n->source()), QStringLiteral("%1 ten que estar entre %2 e %3")
                                                     .arg(quotedKey(QString::fromUtf8(key)))
                                                     .arg(least)
                                                     .arg(most));
            return {};
        }
        return int(value);
    }

    std::optional<Rgb> colour(const char* key) {
        const toml::node* n = node(key, false);
        if (!n) return {};
        // Exactly '#' and six hex digits, in either case. "#FF8080" and "#ff8080" both give {255,
        // 128, 128}, while "#f80" or a non-string gives the same "wrong" message.
        static const QRegularExpression rgb(
            u"^#([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$"_qs);
        const auto match = n->is_string() ? rgb.match(QString::fromStdString(n->as_string()->get()))
                                          : QRegularExpressionMatch();
        if (!match.hasMatch())
            return wrong(n, key, u"unha cor como \"#ff8080\" (vermello, verde, azul)"_qs);
        return Rgb{match.captured(1).toInt(nullptr, 16), match.captured(2).toInt(nullptr, 16),
                   match.captured(3).toInt(nullptr, 16)};
    }

    // A place in twips: [left, top, width, height], inside what a screen can hold.
    std::optional<Box> box(const char* key) {
        const toml::node* n = node(key, false);
        if (!n) return {};
        const toml::array* a = n->as_array();
        int v[4] = {};
        bool good = a && a->size() == 4;
        for (std::size_t i = 0; good && i < 4; ++i) {
            const toml::node& e = *a->get(i);
            good = e.is_integer() && e.as_integer()->get() >= 0 && e.as_integer()->get() <= 30000 &&
                   (i < 2 || e.as_integer()->get() > 0);
            if (good) v[i] = int(e.as_integer()->get());
        }
        if (!good)
            return wrong(n, key,
                         u"[esquerda, arriba, largo, alto]: catro números enteiros de twips"_qs);
        return Box{v[0], v[1], v[2], v[3]};
    }

    // The nested Fields shares this Reader and carries the sub-table's position, so its missing
    // keys are reported there.
    std::optional<Fields> table(const char* key, bool required) {
        const toml::node* n = node(key, required);
        if (!n) return {};
        if (!n->is_table()) return wrong(n, key, QStringLiteral("unha táboa [%1]").arg(key));
        return Fields(*m_reader, n->as_table(), whereOf(n->source()));
    }

    // An absent key gives an empty list silently. Callers use has() to tell that apart from a
    // wrongly typed key, which is reported here.
    QList<Fields> tables(const char* key) {
        const toml::node* n = node(key, false);
        if (!n) return {};
        const toml::array* a = n->as_array();
        if (!a || !a->is_array_of_tables()) {
            wrong(n, key, QStringLiteral("unha lista de táboas [[%1]]").arg(key));
            return {};
        }
        QList<Fields> list;
        for (const toml::node& e : *a) list << Fields(*m_reader, e.as_table(), whereOf(e.source()));
        return list;
    }

    // Every key no one asked for, with the known one it was likely meant to be.
    void finish() {
        // m_known holds every key asked for, found or not. Only keys never queried are warned
        // about, and each nested Fields checks its own table.
        if (!m_table) return;
        for (const auto& [key, value] : *m_table) {
            const QString name = QString::fromUtf8(key.data(), qsizetype(key.length()));
            if (m_known.contains(name)) continue;
            QString message = QStringLiteral("clave descoñecida %1").arg(quotedKey(name));
            // names::nearest looks for a suggestion among the keys this table asked for. When it
            // returns an empty string, no suggestion is added.
            const QString near = names::nearest(name, m_known);
            if (!near.isEmpty()) message += QStringLiteral("; quizais %1?").arg(quotedKey(near));
            // A warning only: an unknown key does not stop the unit from loading.
            m_reader->warn(whereOf(key.source()), message);
        }
    }

private:
    // The key is recorded before the lookup. A key whose value turns out wrong is therefore never
    // also called unknown by finish().
    const toml::node* node(const char* key, bool required) {
        m_known << QString::fromUtf8(key);
        const toml::node* n = m_table ? m_table->get(key) : nullptr;
        if (!n && required)
            m_reader->fail(
                m_at, QStringLiteral("falta a clave %1").arg(quotedKey(QString::fromUtf8(key))));
        return n;
    }

    // Returns nullopt so that any std::optional getter can end with `return wrong(...)`.
    std::nullopt_t wrong(const toml::node* n, const char* key, const QString& what) {
        m_reader->fail(
            whereOf(n->source()),
            QStringLiteral("%1 ten que ser %2").arg(quotedKey(QString::fromUtf8(key)), what));
        return std::nullopt;
    }

    Reader* m_reader;
    const toml::table* m_table;
    Where m_at;
    QStringList m_known;
};

// A file the unit plays or shows, by its name as written, kept with where it was written.
std::optional<QString> fileName(Reader& reader, Fields& fields, const char* key, bool required,
                                Unit& unit) {
    // The name is length-checked as text, then checked by pathInFolder so it must stay inside the
    // unit's folder.
    std::optional<QString> name = fields.text(key, required, FileNameLength);
    if (!name) return {};
    QString refusal;
    if (names::pathInFolder(*name, &refusal).isEmpty()) {
        reader.fail(fields.at(key), refusal);
        return {};
    }
    const Where at = fields.at(key);
    // If the same file is named twice, unit.places keeps where it was first written.
    if (!unit.places.contains(*name)) unit.places.insert(*name, {at.line, at.column});
    return name;
}

// The file name's problems are reported at the key. The file's own problems carry the text file's
// name and line.
std::optional<QString> textFile(Reader& reader, Fields& fields, const char* key, bool required) {
    const std::optional<QString> name = fields.text(key, required, FileNameLength);
    if (!name) return {};
    return reader.text(*name, fields.at(key));
}

// exportUnitFolder writes these words from its own array indexed by int(Shows). Both lists use
// this order.
const std::pair<const char*, Shows> ShowsNames[] = {
    {"contido", Shows::Contido},
    {"actividade", Shows::Actividade},
    {"menu_escritor", Shows::WriterMenu},
    {"avaliacion", Shows::Quiz},
};

// Requires at least one [[seccions]]. Each table is read into a Section even when some of its keys
// fail, and whether the unit loads is left to Reader::whole().
void readSections(Reader& reader, Fields& root, Unit& unit) {
    const QList<Fields> tables = root.tables("seccions");
    // The key exists but tables() returned nothing: it was not a usable list of tables and has
    // already been reported.
    if (tables.isEmpty() && root.has("seccions")) return;
    if (tables.isEmpty()) {
        reader.fail({}, u"a unidade non ten ningunha sección: falta [[seccions]]"_qs);
        return;
    }
    for (int i = 0; i < tables.size(); ++i) {
        Fields f = tables[i];
        // The ninth table is reported at its own position, and it and every later one are skipped.
        if (i == MaxSections) {
            reader.fail(f.at(), QStringLiteral("hai %1 seccións, e o deseño ten sitio para %2")
                                    .arg(tables.size())
                                    .arg(MaxSections));
            return;
        }
        Section s;
        const auto name = f.text("nome", true, NameLength);
        // Control stays empty when the name is missing, malformed or taken. The failure already
        // recorded keeps the unit from loading.
        if (name && reader.control(*name, f.at("nome"))) s.control = *name;
        s.caption = f.text("rotulo", true, CaptionLength).value_or(QString());
        s.tooltip = f.text("axuda", false, CaptionLength).value_or(QString());
        // Without «cor», the face comes from the section's position: the first section gets
        // SectionFaces[0].
        s.face = f.colour("cor").value_or(SectionFaces[i]);
        const auto shows = f.text("mostra", true, NameLength);
        bool known = false;
        // shows is an optional, and an absent one never equals a word. known then stays false, and
        // only the "missing key" failure is reported.
        for (const auto& [word, value] : ShowsNames)
            if (shows == QString::fromUtf8(word)) {
                s.shows = value;
                known = true;
            }
        if (shows && !known)
            reader.fail(f.at("mostra"),
                        u"«mostra» ten que ser \"contido\", \"actividade\", \"menu_escritor\" "
                        "ou \"avaliacion\""_qs);
        const bool showsText = s.shows == Shows::Contido || s.shows == Shows::Actividade;
        if (known && showsText) {
            // The closure ignores its Rules argument and returns the text as read.
            if (const auto text = textFile(reader, f, "texto", true))
                s.text = [text = *text](const Rules&) { return text; };
        } else if (f.has("texto") && known) {
            reader.fail(
                f.at("texto"),
                QStringLiteral("unha sección que mostra «%1» non leva «texto»").arg(*shows));
        }
        s.withVideos = f.flag("con_videos").value_or(false);
        // Videos are only allowed with "actividade". The check waits for a known «mostra» so an
        // unknown word is not reported twice.
        if (known && s.withVideos && s.shows != Shows::Actividade)
            reader.fail(f.at("con_videos"),
                        u"os vídeos só se mostran cunha sección que mostra \"actividade\""_qs);
        // Runs before the section is appended, so unknown keys are reported per table at their own
        // lines.
        f.finish();
        unit.sections << s;
    }
}

// The writer menu is optional. Unlike sections, an absent list is not a problem.
void readWriterMenu(Reader& reader, Fields& root, Unit& unit) {
    const QList<Fields> tables = root.tables("menu_escritor");
    for (int i = 0; i < tables.size(); ++i) {
        Fields f = tables[i];
        if (i == MaxWriterButtons) {
            reader.fail(f.at(),
                        QStringLiteral("hai %1 botóns no menú do escritor, e o deseño ten sitio "
                                       "para %2")
                            .arg(tables.size())
                            .arg(MaxWriterButtons));
            return;
        }
        WriterSection w;
        const auto name = f.text("nome", true, NameLength);
        if (name && reader.control(*name, f.at("nome"))) w.control = *name;
        w.caption = f.text("rotulo", true, CaptionLength).value_or(QString());
        w.tooltip = f.text("axuda", false, CaptionLength).value_or(QString());
        w.box = f.box("lugar").value_or(WriterBoxes[i]);
        // -1 means no order given. readTabOrder later gives such buttons numbers after all the
        // given ones.
        w.tabIndex = f.number("tabulacion", false, 0, 999).value_or(-1);
        if (const auto text = textFile(reader, f, "texto", true))
            w.text = [text = *text] { return text; };
        f.finish();
        unit.writerMenu << w;
    }
}

void readVideos(Reader& reader, Fields& root, Unit& unit) {
    const QList<Fields> tables = root.tables("videos");
    // Boxes depend on how many videos there are in total. With 7, the middle bottom box is split,
    // and with 8, the left one is split too.
    const QList<Box> boxes = videoBoxes(int(tables.size()));
    for (int i = 0; i < tables.size(); ++i) {
        Fields f = tables[i];
        if (i == MaxVideos) {
            reader.fail(f.at(), QStringLiteral("hai %1 vídeos, e o deseño ten sitio para %2")
                                    .arg(tables.size())
                                    .arg(MaxVideos));
            return;
        }
        Video v;
        const auto name = f.text("nome", true, NameLength);
        if (name && reader.control(*name, f.at("nome"))) v.control = *name;
        v.caption = f.text("rotulo", true, CaptionLength).value_or(QString());
        v.tooltip = f.text("axuda", false, CaptionLength).value_or(QString());
        v.file = fileName(reader, f, "ficheiro", true, unit).value_or(QString());
        // Without «titulo», the video's title is its caption.
        v.title = f.text("titulo", false, CaptionLength).value_or(v.caption);
        v.box = f.box("lugar").value_or(boxes[i]);
        v.tabIndex = f.number("tabulacion", false, 0, 999).value_or(-1);
        v.hiddenByWriterMenu = f.flag("oculto_polo_menu").value_or(false);
        f.finish();
        unit.videos << v;
    }
}

void readQuiz(Reader& reader, Fields& root, Unit& unit) {
    // Reads unit.sections, so readSections must have run first.
    const bool asked = std::any_of(unit.sections.cbegin(), unit.sections.cend(),
                                   [](const Section& s) { return s.shows == Shows::Quiz; });
    std::optional<Fields> f = root.table("avaliacion", false);
    if (!f) {
        // If [avaliacion] exists but is not a table, table() has already reported it. has()
        // prevents a second message.
        if (asked && !root.has("avaliacion"))
            reader.fail({}, u"hai unha sección que mostra \"avaliacion\", e falta [avaliacion]"_qs);
        return;
    }
    const auto file = fileName(reader, *f, "ficheiro", true, unit);
    if (file) {
        unit.quizMovie = *file;
        // The extension decides the kind, ignoring case. Any other extension fails, but the rules
        // below are still read and checked.
        const bool movie = file->endsWith(u".swf"_qs, Qt::CaseInsensitive);
        const bool gift = file->endsWith(u".gift"_qs, Qt::CaseInsensitive);
        if (!movie && !gift)
            reader.fail(f->at("ficheiro"),
                        u"a avaliación é unha película .swf ou un ficheiro de preguntas .gift"_qs);
        static const char* const rules[] = {"segundos_por_pregunta",
                                            "acertos_para_aprobar",
                                            "barallar",
                                            "preguntas",
                                            "mais_tempo",
                                            "pedir_nome",
                                            "cartafol_resultados"};
        // A movie keeps its own rules, so each quiz rule written for it gets a warning. The values
        // are still read below and stored.
        if (movie)
            for (const char* rule : rules)
                if (f->has(rule))
                    reader.warn(f->at(rule),
                                QStringLiteral("%1 só vale para un ficheiro .gift: unha "
                                               "película .swf leva as súas propias regras")
                                    .arg(quotedKey(QString::fromUtf8(rule))));
    }
    QuizRules& r = unit.quizRules;
    // Defaults: 30 seconds per question, no pass mark (-1), no shuffling, and draw 0.
    r.secondsPerQuestion = f->number("segundos_por_pregunta", false, 0, 3600).value_or(30);
    r.toPass = f->number("acertos_para_aprobar", false, 1, 1000).value_or(-1);
    r.shuffle = f->flag("barallar").value_or(false);
    r.draw = f->number("preguntas", false, 0, 1000).value_or(0);
    r.moreTime = f->flag("mais_tempo").value_or(false);
    r.askName = f->flag("pedir_nome").value_or(false);
    r.resultsFolder = f->text("cartafol_resultados", false, FileNameLength).value_or(QString());
    // Only when both are given: drawing 10 questions with a pass mark of 12 fails. A toPass of -1
    // or a draw of 0 skips the check.
    if (r.draw > 0 && r.toPass > r.draw)
        reader.fail(f->at("acertos_para_aprobar"),
                    QStringLiteral("non se pode aprobar con %1 acertos de %2 preguntas")
                        .arg(r.toPass)
                        .arg(r.draw));
    f->finish();
    // An [avaliacion] that no section shows is only a warning.
    if (!asked)
        reader.warn(f->at(), u"[avaliacion] non se usa: ningunha sección mostra \"avaliacion\""_qs);
}

// The About and Help boxes: a title and a text that may name what is known only at run time.
void readBoxes(Reader& reader, Fields& root, Unit& unit) {
    // Both tables are required. The closures keep the text with its placeholders and fill them
    // each time the window asks.
    if (std::optional<Fields> f = root.table("acercade", true)) {
        unit.aboutTitle = f->text("titulo", true, CaptionLength).value_or(QString());
        if (const auto text = textFile(reader, *f, "texto", true))
            unit.about = [text = *text](const QString& platformName) {
                return fillAbout(text, platformName);
            };
        f->finish();
    }
    if (std::optional<Fields> f = root.table("axuda", true)) {
        unit.helpTitle = f->text("titulo", true, CaptionLength).value_or(QString());
        if (const auto text = textFile(reader, *f, "texto", true))
            unit.help = [text = *text](const QString& folder, const QString& package) {
                return fillHelp(text, folder, package);
            };
        f->finish();
    }
}

// The keyboard's order: given ones kept, the rest after them in the order of the window.
void readTabOrder(Reader& reader, Fields& root, Unit& unit) {
    // Must run after sections, writer menu and videos, since it numbers their controls.
    if (std::optional<Fields> f = root.table("tabulacion", false)) {
        // The quiz button defaults to 0. The other three default to -1, meaning no order given.
        unit.quizTabIndex = f->number("preguntas", false, 0, 999).value_or(0);
        unit.presentaTabIndex = f->number("presenta", false, 0, 999).value_or(-1);
        unit.actividadeTabIndex = f->number("actividade", false, 0, 999).value_or(-1);
        unit.contidoTabIndex = f->number("contido", false, 0, 999).value_or(-1);
        f->finish();
    }
    QHash<int, QString> taken;
    // A negative index is skipped. A repeated index keeps the first control and warns about the
    // second.
    auto take = [&](int index, const QString& control) {
        if (index < 0) return;
        if (taken.contains(index))
            reader.warn({}, QStringLiteral("«%1» e «%2» teñen a mesma orde de tabulación, %3")
                                .arg(taken.value(index), control)
                                .arg(index));
        else
            taken.insert(index, control);
    };
    take(unit.quizTabIndex, u"Preguntas"_qs);
    // Sections take 1, 2, 3 … in order. A given index equal to one of these produces the duplicate
    // warning.
    for (int i = 0; i < unit.sections.size(); ++i) take(i + 1, unit.sections[i].control);
    take(unit.presentaTabIndex, u"Presenta"_qs);
    take(unit.actividadeTabIndex, u"Actividade"_qs);
    take(unit.contidoTabIndex, u"Contido"_qs);
    for (const WriterSection& w : std::as_const(unit.writerMenu)) take(w.tabIndex, w.control);
    for (const Video& v : std::as_const(unit.videos)) take(v.tabIndex, v.control);
    // Controls without an index are numbered after the highest index used, videos first and then
    // the writer menu. Example: quiz 0 and three sections give next 4, so two unnumbered videos
    // become 4 and 5.
    int next = taken.isEmpty() ? 1 : *std::max_element(taken.keyBegin(), taken.keyEnd()) + 1;
    for (Video& v : unit.videos)
        if (v.tabIndex < 0) v.tabIndex = next++;
    for (WriterSection& w : unit.writerMenu)
        if (w.tabIndex < 0) w.tabIndex = next++;
}

// A TOML basic string; one of several lines as a multi-line one, as a teacher would write it.
QString tomlString(const QString& text) {
    // A text with a line feed becomes a multi-line string. TOML drops the line feed right after
    // the opening delimiter, so the text round-trips. Quotes are escaped one by one, so three in a
    // row cannot close the string early.
    const bool lines = text.contains(u'\n');
    QString out = lines ? u"\"\"\"\n"_qs : u"\""_qs;
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c == u'\n')
            out += lines ? u"\n"_qs : u"\\n"_qs;
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + (lines ? u"\"\"\""_qs : u"\""_qs);
}

QString tomlColour(Rgb c) {
    // Lowercase, zero-padded hex: {255, 128, 0} gives "#ff8000", the same form colour() reads.
    return QStringLiteral("\"#%1%2%3\"")
        .arg(c.red, 2, 16, QChar(u'0'))
        .arg(c.green, 2, 16, QChar(u'0'))
        .arg(c.blue, 2, 16, QChar(u'0'));
}

QString tomlBox(const Box& b) {
    return QStringLiteral("[%1, %2, %3, %4]").arg(b.left).arg(b.top).arg(b.width).arg(b.height);
}

// Builds the description in memory. Each value ends its own line, and each header is preceded by
// an empty line.
class Writer {
public:
    void comment(const QString& text) { m_out += u"# "_qs + text + u'\n'; }
    void header(const QString& name) { m_out += u'\n' + name + u'\n'; }
    void value(const char* key, const QString& literal) {
        m_out += QString::fromUtf8(key) + u" = "_qs + literal + u'\n';
    }
    void text(const char* key, const QString& text) { value(key, tomlString(text)); }
    void number(const char* key, int n) { value(key, QString::number(n)); }
    void flag(const char* key, bool b) { value(key, b ? u"true"_qs : u"false"_qs); }
    QString toml() const { return m_out; }

private:
    QString m_out;
};

// The About and Help texts with their run-time values as the names a text writes them: the
// functions are called with markers no text holds, and the result checked against them.
std::optional<QString> aboutTemplate(const Unit& unit) {
    // A private-use character stands in for the platform name. Once it is replaced by {sistema},
    // refilling with two real names must reproduce unit.about. A text that varies with the name in
    // any other way gives nullopt.
    const QString marker = QStringLiteral("\uE000");
    QString text = unit.about(marker);
    text.replace(marker, SystemName);
    for (const QString& name : {u"Linux"_qs, u"Windows"_qs})
        if (fillAbout(text, name) != unit.about(name)) return {};
    return text;
}

std::optional<QString> helpTemplate(const Unit& unit) {
    // The folder marker is passed with an empty package. The whole wherePlayer sentence is turned
    // back into {onde_reprodutor} first, and any other marker into the folder placeholder.
    const QString marker = QStringLiteral("\uE001");
    QString text = unit.help(marker, {});
    text.replace(wherePlayer(marker, {}), WherePlayer);
    text.replace(marker, PlayerFolder);
    // The package case is checked too. A text that shows the package other than through
    // wherePlayer would differ here and gives nullopt.
    for (const auto& [folder, package] :
         {std::pair(u"/usr/bin"_qs, QString()), std::pair(u"/usr/bin"_qs, u"vlc"_qs),
          std::pair(u"C:\\VLC"_qs, QString())})
        if (fillHelp(text, folder, package) != unit.help(folder, package)) return {};
    return text;
}

// The parser's own words, in English, said as a teacher needs them; the rarer ones kept.
QString syntaxError(const QString& detail) {
    // Matched as case-insensitive substrings of the parser's message. The first entry that matches
    // wins, so its order matters. Anything else keeps the parser's words in parentheses.
    static const std::pair<const char*, const char*> known[] = {
        {"utf-8", "o ficheiro non está en UTF-8: gárdao coa codificación UTF-8"},
        {"expected '='", "falta o = entre a clave e o seu valor"},
        {"could not determine value type",
         "este valor non se entende: un texto vai entre comiñas, un número sen elas, e true "
         "ou false tal cal"},
        {"cannot redefine",
         "isto xa está máis arriba: cada clave e cada táboa [nome] van unha soa vez"},
        {"escape sequence",
         "unha \\ nun texto entre comiñas dobres vai dobrada (\\\\), ou usa comiñas simples"},
        {"parsing string", "falta pechar as comiñas do texto"},
        {"table header", "a cabeceira da táboa vai pechada así: [nome] ou [[nome]]"},
        {"parsing array", "falta pechar a lista con ]"},
        {"expected a comment or whitespace", "sobra algo despois do valor, na mesma liña"},
    };
    for (const auto& [english, galician] : known)
        if (detail.contains(QLatin1StringView(english), Qt::CaseInsensitive))
            return u"erro de sintaxe: "_qs + QString::fromUtf8(galician);
    return QStringLiteral("erro de sintaxe: a descrición non se entende aquí (%1)").arg(detail);
}

}  // namespace

QString describe(const Problem& problem) {
    QString where = problem.file;
    if (problem.line > 0) {
        where += u':' + QString::number(problem.line);
        if (problem.column > 0) where += u':' + QString::number(problem.column);
    }
    return where.isEmpty() ? problem.message : where + u": "_qs + problem.message;
}

ReadUnit readUnitDescription(const QByteArray& description, const QString& folder) {
    ReadUnit read;
    Reader reader(folder);
    // Empty or whitespace-only input stops at once: one problem and no unit.
    if (description.trimmed().isEmpty()) {
        read.problems << Problem{DescriptionFile, 0, 0, u"a descrición está baleira"_qs};
        return read;
    }
    toml::table document;
    try {
        document =
            toml::parse(std::string_view(description.constData(), size_t(description.size())),
                        DescriptionFile.toStdString());
    } catch (const toml::parse_error& error) {
        // A syntax error ends the read with this single problem. No key is checked after it.
        const Where at = whereOf(error.source());
        read.problems << Problem{
            DescriptionFile, at.line, at.column,
            syntaxError(QString::fromUtf8(error.description().data(),
                                          qsizetype(error.description().size())))};
        return read;
    }

    Unit unit;
    unit.folder = QFileInfo(folder).absoluteFilePath();
    Fields root(reader, &document, {});
    unit.windowCaption = root.text("titulo", true, CaptionLength).value_or(QString());
    unit.author = root.text("autor", false, CaptionLength).value_or(QString());
    unit.titleText = root.text("texto_titulo", true, TitleLength).value_or(QString());
    unit.photo = fileName(reader, root, "foto", true, unit).value_or(QString());
    unit.photoTooltip = root.text("foto_axuda", false, CaptionLength).value_or(QString());
    unit.musicPicture = fileName(reader, root, "imaxe_musica", true, unit).value_or(QString());
    unit.logo = fileName(reader, root, "logo", true, unit).value_or(QString());
    unit.logoTooltip = root.text("logo_axuda", false, CaptionLength).value_or(QString());
    unit.song = fileName(reader, root, "cancion", true, unit).value_or(QString());
    unit.songAtStart = root.flag("musica_ao_comezar").value_or(true);
    unit.writerFace = root.colour("cor_menu_escritor").value_or(WriterFace);
    unit.videoFace = root.colour("cor_videos").value_or(VideoFace);
    // The order matters: readQuiz looks at the sections, and readTabOrder numbers the sections,
    // writer menu and videos, so both come after those readers.
    readSections(reader, root, unit);
    readWriterMenu(reader, root, unit);
    readVideos(reader, root, unit);
    readQuiz(reader, root, unit);
    readBoxes(reader, root, unit);
    readTabOrder(reader, root, unit);
    // Runs after every reader has asked for its root keys, so only root keys that none of them use
    // are reported.
    root.finish();

    const bool menuShown =
        std::any_of(unit.sections.cbegin(), unit.sections.cend(),
                    [](const Section& s) { return s.shows == Shows::WriterMenu; });
    if (!unit.writerMenu.isEmpty() && !menuShown)
        reader.warn(root.at("menu_escritor"),
                    u"o menú do escritor non se ve: ningunha sección mostra \"menu_escritor\""_qs);

    read.problems = reader.problems();
    // Warnings still let the unit load. Any fail() leaves read.unit empty while keeping every
    // problem.
    if (reader.whole()) read.unit = std::move(unit);
    return read;
}

ReadUnit readUnitFolder(const QString& folder) {
    // Each failure to find or read the description becomes a single problem without a position.
    // Only a successful read goes on to parsing.
    const FoundFile found = findUnitFile(folder, DescriptionFile);
    if (found.problem) return {{}, {Problem{DescriptionFile, 0, 0, found.problem->message}}};
    const UnitFile file = readUnitFile(found.path, DescriptionLimit);
    QString message;
    switch (file.status) {
        case UnitFile::Status::Read:
            return readUnitDescription(file.bytes, folder);
        case UnitFile::Status::Missing:
            message = QStringLiteral("%1 non é un ficheiro").arg(DescriptionFile);
            break;
        case UnitFile::Status::TooLarge:
            message = QStringLiteral("a descrición é demasiado grande: como moito %1 KB")
                          .arg(DescriptionLimit / 1024);
            break;
        case UnitFile::Status::Unreadable:
            message = QStringLiteral("non se pode ler %1: %2").arg(DescriptionFile, file.error);
            break;
    }
    return {{}, {Problem{DescriptionFile, 0, 0, message}}};
}

}  // namespace unit

namespace unit {

// Returns an empty string on success, or the reason it could not export. Every check runs before
// the folder is made, so a unit that fails writes nothing.
QString exportUnitFolder(const Unit& unit, const QString& folder) {
    // The texts as the window composes them, with its rule strings.
    const Rules rules{body::rule(34), body::rule(37)};
    QList<std::pair<QString, QString>> texts;  // file name, text
    Writer w;
    w.comment(u"Descrición dunha unidade de Quelmorin. Cada clave está explicada"_qs);
    w.comment(u"na unidade modelo, unidades/modelo/unidade.toml."_qs);
    w.text("titulo", unit.windowCaption);
    if (!unit.author.isEmpty()) w.text("autor", unit.author);
    w.text("texto_titulo", unit.titleText);
    w.text("foto", unit.photo);
    w.text("foto_axuda", unit.photoTooltip);
    w.text("imaxe_musica", unit.musicPicture);
    w.text("logo", unit.logo);
    w.text("logo_axuda", unit.logoTooltip);
    w.text("cancion", unit.song);
    w.flag("musica_ao_comezar", unit.songAtStart);
    w.value("cor_menu_escritor", tomlColour(unit.writerFace));
    w.value("cor_videos", tomlColour(unit.videoFace));

    // [tabulacion] is always written, with the quiz index. The other three indices appear only
    // when given.
    w.header(u"[tabulacion]"_qs);
    w.number("preguntas", unit.quizTabIndex);
    if (unit.presentaTabIndex >= 0) w.number("presenta", unit.presentaTabIndex);
    if (unit.actividadeTabIndex >= 0) w.number("actividade", unit.actividadeTabIndex);
    if (unit.contidoTabIndex >= 0) w.number("contido", unit.contidoTabIndex);

    if (!unit.quizMovie.isEmpty()) {
        w.header(u"[avaliacion]"_qs);
        w.text("ficheiro", unit.quizMovie);
        // A .swf movie gets no quiz rules, matching readQuiz, which warns about them for a movie.
        if (!unit.quizMovie.endsWith(u".swf"_qs, Qt::CaseInsensitive)) {
            const QuizRules& r = unit.quizRules;
            w.number("segundos_por_pregunta", r.secondsPerQuestion);
            if (r.toPass >= 0) w.number("acertos_para_aprobar", r.toPass);
            w.flag("barallar", r.shuffle);
            w.number("preguntas", r.draw);
            w.flag("mais_tempo", r.moreTime);
            w.flag("pedir_nome", r.askName);
            if (!r.resultsFolder.isEmpty()) w.text("cartafol_resultados", r.resultsFolder);
        }
    }

    // Both closures are needed for the templates. Without them nothing is written.
    if (!unit.about || !unit.help) return u"a unidade non ten os textos de Acerca de e Axuda"_qs;
    const std::optional<QString> about = aboutTemplate(unit);
    const std::optional<QString> help = helpTemplate(unit);
    if (!about || !help)
        return u"os textos de Acerca de e Axuda dependen do sistema dun xeito que a descrición "
               "non pode escribir"_qs;
    w.header(u"[acercade]"_qs);
    w.text("titulo", unit.aboutTitle);
    w.text("texto", u"acercade.txt"_qs);
    texts.append({u"acercade.txt"_qs, *about});
    w.header(u"[axuda]"_qs);
    w.text("titulo", unit.helpTitle);
    w.text("texto", u"axuda.txt"_qs);
    texts.append({u"axuda.txt"_qs, *help});

    for (const Section& s : unit.sections) {
        // Indexed by int(s.shows), in the same order as ShowsNames.
        static const char* const shows[] = {"contido", "actividade", "menu_escritor", "avaliacion"};
        w.header(u"[[seccions]]"_qs);
        w.text("nome", s.control);
        w.text("rotulo", s.caption);
        w.text("axuda", s.tooltip);
        w.value("cor", tomlColour(s.face));
        w.text("mostra", QString::fromUtf8(shows[int(s.shows)]));
        if (s.shows == Shows::Contido || s.shows == Shows::Actividade) {
            if (!s.text) return QStringLiteral("a sección %1 non ten texto").arg(s.control);
            // Each text is written to a file named after its control, for example "Contidos" gives
            // "Contidos.txt".
            const QString file = s.control + u".txt"_qs;
            w.text("texto", file);
            // The exported text is the composed text plus the section's tail when it has one.
            texts.append({file, s.text(rules) + (s.tail ? s.tail() : QString())});
        }
        if (s.withVideos) w.flag("con_videos", true);
    }
    for (const WriterSection& m : unit.writerMenu) {
        if (!m.text) return QStringLiteral("o botón %1 non ten texto").arg(m.control);
        const QString file = m.control + u".txt"_qs;
        w.header(u"[[menu_escritor]]"_qs);
        w.text("nome", m.control);
        w.text("rotulo", m.caption);
        w.text("axuda", m.tooltip);
        w.text("texto", file);
        w.value("lugar", tomlBox(m.box));
        if (m.tabIndex >= 0) w.number("tabulacion", m.tabIndex);
        texts.append({file, m.text()});
    }
    for (const Video& v : unit.videos) {
        w.header(u"[[videos]]"_qs);
        w.text("nome", v.control);
        w.text("rotulo", v.caption);
        w.text("axuda", v.tooltip);
        w.text("ficheiro", v.file);
        w.text("titulo", v.title);
        w.value("lugar", tomlBox(v.box));
        if (v.tabIndex >= 0) w.number("tabulacion", v.tabIndex);
        if (v.hiddenByWriterMenu) w.flag("oculto_polo_menu", true);
    }

    if (!QDir().mkpath(folder))
        return QStringLiteral("non se pode facer o cartafol %1").arg(folder);
    // Added first so the description is written before the texts.
    texts.prepend({DescriptionFile, w.toml()});
    for (const auto& [name, text] : std::as_const(texts)) {
        QSaveFile file(QDir(folder).filePath(name));
        // Every text ends its last line, as an editor leaves it; reading takes that away.
        const QByteArray bytes = (name == DescriptionFile ? text : text + u'\n').toUtf8();
        // Each file is replaced through QSaveFile only on commit. Files committed before a failing
        // one stay written.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return QStringLiteral("non se pode escribir %1: %2")
                .arg(file.fileName(), file.errorString());
    }
    return {};
}

}  // namespace unit
