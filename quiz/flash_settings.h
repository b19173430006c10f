#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The quiz control's persisted settings block: a 16-byte header and a run of typed
// values, all little-endian. The window design stores it; the quiz host reads it back.
namespace flash {

inline constexpr char Magic[] = "gUfU";
inline constexpr quint32 BlockVersion = 0x0710;
inline constexpr int HeaderSize = 16;
inline constexpr int ObjectSize = 16;  // an object reference: here always "no object"

enum class ValueType : quint16 {
    Integer = 3,   // 32-bit signed
    String = 8,    // 32-bit byte length, UTF-16LE text with its terminator; 0 = null
    Boolean = 11,  // 16 bits
    Object = 13,   // 16 bytes
};

struct Value {
    ValueType type = ValueType::String;
    std::optional<QString> text;  // String: nullopt for the null string
    qint32 integer = 0;           // Integer
    quint16 booleanBits = 0;      // Boolean: stored as is, 0 is false

    bool boolean() const { return booleanBits != 0; }
    bool operator==(const Value&) const = default;
};

Value string(const QString& text);
Value nullString();
Value boolean(bool on);
Value booleanStoredAs(quint16 bits);  // a true that is not the usual 0xFFFF
Value integer(qint32 value);
Value noObject();

struct Settings {
    qint32 widthHimetric = 0;
    qint32 heightHimetric = 0;
    QList<Value> values;

    // The settings the quiz host honours, by their place in the run.
    QString movie() const;
    QString windowMode() const;
    QString quality() const;
    QString scaleMode() const;

    bool operator==(const Settings&) const = default;
};

// The 24 values as the window design holds them, for the quiz movie `movie`.
QList<Value> designValues(const QString& movie);

// 1 inch is 1440 twips and 2540 HIMETRIC units (hundredths of a millimetre).
qint32 himetricFromTwips(int twips);

QByteArray encode(const Settings& settings);

struct Decoded {
    std::optional<Settings> settings;
    QString error;  // why the block was refused; empty on success
};

// The block the window design stores for a quiz control of that size playing `movie`.
QByteArray designBlock(const QString& movie, int widthTwips, int heightTwips);

// Accepts only a block of exactly the stored layout: the magic, the version, then the
// values with the type the design gives each place, every length inside the block and
// nothing after the last value.
Decoded decode(const QByteArray& block);

}  // namespace flash
