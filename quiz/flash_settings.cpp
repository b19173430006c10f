/*
 * Builds and reads the quiz control's settings block. The small constructors make typed Values,
 * and designValues lays out the 24-value run the window design stores. encode writes the 16-byte
 * header (magic, version, width, height) and then, for each value, its type code followed by its
 * payload. decode walks a block with Reader and checks each value's type against designValues
 * before taking it. decode reads back exactly what encode writes for a run laid out like
 * designValues, and the Settings accessors pick out the honoured places by index.
 */
#include "quiz/flash_settings.h"

#include <QtEndian>
#include <array>
#include <cstring>

namespace flash {

namespace {

// Where the honoured settings sit in the run (0-based).
constexpr int MovieAt = 1;
// Each index is one less than the 1-based number beside its entry in designValues, so WindowModeAt
// 3 is entry 4, "Window".
constexpr int WindowModeAt = 3;
constexpr int QualityAt = 6;
constexpr int ScaleModeAt = 11;

// Used only in decode's message for a value of the wrong type.
QString typeName(ValueType type) {
    switch (type) {
        case ValueType::Integer:
            return QStringLiteral("an integer");
        case ValueType::String:
            return QStringLiteral("a string");
        case ValueType::Boolean:
            return QStringLiteral("a Boolean");
        case ValueType::Object:
            return QStringLiteral("an object");
    }
    // Reached only for a code outside the four enumerators, which decode rules out with knownType
    // first.
    return {};
}

// Any quint16 converts, since the enum's underlying type is quint16, so the switch alone decides:
// 3 is known, 4 is not.
bool knownType(quint16 code) {
    switch (static_cast<ValueType>(code)) {
        case ValueType::Integer:
        case ValueType::String:
        case ValueType::Boolean:
        case ValueType::Object:
            return true;
    }
    return false;
}

// Appends sizeof(T) little-endian bytes, e.g. put<quint32>(out, 0x0710) appends 10 07 00 00.
template <typename T>
void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads forward through the block and never past its end.
class Reader {
public:
    // Holds a reference, so the block must outlive the Reader.
    explicit Reader(const QByteArray& data) : m_data(data) {}

    qsizetype offset() const { return m_pos; }
    qsizetype left() const { return m_data.size() - m_pos; }

    template <typename T>
    bool read(T* value) {
        // A failed read leaves the position where it was, so offset() still names the byte where
        // decoding stopped, which refuse reports.
        if (left() < qsizetype(sizeof(T))) return false;
        *value = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }

    bool read(qsizetype n, QByteArrayView* bytes) {
        // A negative count is refused as well as one past the end.
        if (n < 0 || left() < n) return false;
        *bytes = QByteArrayView(m_data.constData() + m_pos, n);
        m_pos += n;
        return true;
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

}  // namespace

Value string(const QString& text) {
    Value v;
    v.type = ValueType::String;
    v.text = text;
    return v;
}

Value nullString() {
    Value v;
    v.type = ValueType::String;
    return v;
}

Value boolean(bool on) {
    // True is stored as 0xFFFF; booleanStoredAs carries other non-zero patterns, such as entry
    // 19's 1, which encode writes unchanged.
    return booleanStoredAs(on ? 0xFFFF : 0);
}

Value booleanStoredAs(quint16 bits) {
    Value v;
    v.type = ValueType::Boolean;
    v.booleanBits = bits;
    return v;
}

Value integer(qint32 value) {
    Value v;
    v.type = ValueType::Integer;
    v.integer = value;
    return v;
}

Value noObject() {
    Value v;
    v.type = ValueType::Object;
    return v;
}

QList<Value> designValues(const QString& movie) {
    // The order and types here are the only layout decode accepts.
    return {
        string({}),             //  1
        string(movie),          //  2 the movie to load
        string(movie),          //  3 the movie to load, second copy
        string(u"Window"_qs),   //  4 window mode
        boolean(false),         //  5
        boolean(true),          //  6
        string(u"High"_qs),     //  7 rendering quality
        string({}),             //  8
        boolean(true),          //  9
        string({}),             // 10
        string({}),             // 11
        string(u"ShowAll"_qs),  // 12 scale mode
        boolean(false),         // 13
        boolean(false),         // 14
        string({}),             // 15
        string({}),             // 16
        string({}),             // 17
        noObject(),             // 18
        booleanStoredAs(1),     // 19
        boolean(false),         // 20
        nullString(),           // 21
        integer(0),             // 22
        string(u"all"_qs),      // 23
        string(u"false"_qs),    // 24
    };
}

QByteArray designBlock(const QString& movie, int widthTwips, int heightTwips) {
    Settings settings;
    settings.widthHimetric = himetricFromTwips(widthTwips);
    settings.heightHimetric = himetricFromTwips(heightTwips);
    settings.values = designValues(movie);
    return encode(settings);
}

qint32 himetricFromTwips(int twips) {
    // Rounds to the nearest unit: 100 twips gives (254000 + 720) / 1440 = 176, from 176.39. The
    // 64-bit product keeps large twip counts from overflowing int.
    return qint32((qint64(twips) * 2540 + 720) / 1440);
}

QString Settings::movie() const {
    // QList::value yields a default Value (a null string) past the end, so a short run, like a
    // null string, gives an empty QString.
    return values.value(MovieAt).text.value_or(QString());
}
QString Settings::windowMode() const {
    return values.value(WindowModeAt).text.value_or(QString());
}
QString Settings::quality() const {
    return values.value(QualityAt).text.value_or(QString());
}
QString Settings::scaleMode() const {
    return values.value(ScaleModeAt).text.value_or(QString());
}

QByteArray encode(const Settings& settings) {
    // 4 magic bytes plus three 4-byte fields make HeaderSize, 16.
    QByteArray out(Magic, 4);
    put<quint32>(out, BlockVersion);
    put<qint32>(out, settings.widthHimetric);
    put<qint32>(out, settings.heightHimetric);
    for (const Value& v : settings.values) {
        put<quint16>(out, quint16(v.type));
        switch (v.type) {
            case ValueType::String:
                if (!v.text) {
                    put<quint32>(out, 0);
                } else {
                    // The byte length counts the terminator: "High" gives (4 + 1) * 2 = 10. An
                    // empty string writes 2, unlike the null string's 0.
                    put<quint32>(out, quint32(v.text->size() + 1) * 2);
                    // Writes UTF-16 units, so a character outside the BMP takes two.
                    for (QChar c : *v.text) put<quint16>(out, c.unicode());
                    put<quint16>(out, 0);
                }
                break;
            case ValueType::Boolean:
                put<quint16>(out, v.booleanBits);
                break;
            case ValueType::Integer:
                put<qint32>(out, v.integer);
                break;
            case ValueType::Object:
                out.append(ObjectSize, '\0');
                break;
        }
    }
    return out;
}

Decoded decode(const QByteArray& block) {
    Reader in(block);
    Settings settings;
    // Reports the offset at the moment of refusal, i.e. just after the last successful read.
    auto refuse = [&](const QString& why) {
        return Decoded{std::nullopt, QStringLiteral("at byte %1: %2").arg(in.offset()).arg(why)};
    };

    QByteArrayView magic;
    if (!in.read(4, &magic)) return refuse(u"too short for the magic"_qs);
    if (magic != QByteArrayView(Magic, 4)) return refuse(u"not a settings block (no \"gUfU\")"_qs);
    quint32 version = 0;
    if (!in.read(&version) || !in.read(&settings.widthHimetric) ||
        !in.read(&settings.heightHimetric))
        return refuse(u"the header is cut short"_qs);
    if (version != BlockVersion)
        return refuse(QStringLiteral("unknown layout version %1").arg(version));

    // Built once; only its types are compared, so the empty movie name does not matter.
    static const QList<Value> layout = designValues({});
    for (qsizetype i = 0; i < layout.size(); ++i) {
        const QString which = QStringLiteral("value %1").arg(i + 1);
        quint16 code = 0;
        if (!in.read(&code)) return refuse(which + u" is missing"_qs);
        if (!knownType(code))
            return refuse(which + QStringLiteral(": unknown type code %1").arg(code));
        const auto type = static_cast<ValueType>(code);
        if (type != layout[i].type)
            return refuse(QStringLiteral("%1 is %2 where %3 belongs")
                              .arg(which, typeName(type), typeName(layout[i].type)));
        Value v;
        v.type = type;
        switch (type) {
            case ValueType::String: {
                quint32 length = 0;
                if (!in.read(&length)) return refuse(which + u": its length is cut short"_qs);
                // So a length of 2 is the empty, non-null string.
                if (length == 0) break;  // the null string
                if (length % 2 != 0 || length < 2)
                    return refuse(which + QStringLiteral(": odd text length %1").arg(length));
                if (length > quint32(in.left()))
                    return refuse(
                        which + QStringLiteral(": text of %1 bytes runs past the end").arg(length));
                QByteArrayView bytes;
                // Cannot fail: the length was checked against what is left.
                in.read(qsizetype(length), &bytes);
                // Units exclude the terminator: 10 bytes give 4 characters, with the terminator in
                // bytes 8 and 9.
                const qsizetype units = bytes.size() / 2 - 1;
                if (qFromLittleEndian<quint16>(bytes.data() + units * 2) != 0)
                    return refuse(which + u": text without its terminator"_qs);
                QString text(units, Qt::Uninitialized);
                for (qsizetype k = 0; k < units; ++k)
                    text[k] = QChar(qFromLittleEndian<quint16>(bytes.data() + k * 2));
                v.text = text;
                break;
            }
            case ValueType::Boolean:
                if (!in.read(&v.booleanBits)) return refuse(which + u" is cut short"_qs);
                break;
            case ValueType::Integer:
                if (!in.read(&v.integer)) return refuse(which + u" is cut short"_qs);
                break;
            case ValueType::Object: {
                QByteArrayView bytes;
                if (!in.read(ObjectSize, &bytes)) return refuse(which + u" is cut short"_qs);
                // Only the all-zero "no object" reference is taken.
                for (char b : bytes)
                    if (b != 0) return refuse(which + u": an object the quiz cannot take"_qs);
                break;
            }
        }
        settings.values.append(v);
    }
    // Trailing bytes are refused, so an accepted block is exactly as long as its values.
    if (in.left() != 0)
        return refuse(QStringLiteral("%1 bytes after the last value").arg(in.left()));
    return Decoded{settings, {}};
}

}  // namespace flash
