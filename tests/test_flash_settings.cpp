/*
 * Tests the codec for a quiz control's stored settings block, a 312-byte run of a header and 24
 * typed values built from a movie path and a control size. The block must match a layout written
 * out piece by piece, decode to the expected values and re-encode byte for byte. Every truncated
 * or corrupted copy must be refused with an error naming the fault. documentedBlock gives each
 * value's offset, designBlockTiles proves the pieces abut, and the corruption rows patch single
 * fields at those offsets.
 */
#include <QTest>
#include <QtEndian>

#include "quiz/flash_settings.h"

class TestFlashSettings : public QObject {
    Q_OBJECT
private slots:
    void designBlockLayout_data();
    void designBlockLayout();
    void designBlockTiles();
    void roundTrip();
    void everyTruncationRefused();
    void corruptionRefused_data();
    void corruptionRefused();
};

namespace {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

// Four bytes, lowest first, as this test writes widths, heights and text lengths.
QByteArray le32(quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// A string value as stored: type 8, byte length with the terminator, UTF-16LE text.
QByteArray storedString(const QString& text) {
    QByteArray bytes;
    // Each UTF-16 code unit goes low byte first; a character above U+00FF, such as the euro sign
    // used in roundTrip, keeps a nonzero high byte.
    for (QChar c : text) bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    bytes += QByteArray(2, '\0');
    // The length counts text and terminator: "Window" gives 12 + 2 = 14 bytes, so the value takes
    // 2 + 4 + 14 = 20, from 116 to 136.
    return hex("0800") + le32(quint32(bytes.size())) + bytes;
}

// An empty string still holds its two-byte terminator, eight bytes in all; the null string at 268
// has length 0 and no terminator, six bytes.
const QByteArray Empty =
    hex("0800"
        "02000000"
        "0000");
const QByteArray False =
    hex("0b00"
        "0000");
// True as all sixteen bits set; value 19 keeps a plain 1, which roundTrip must carry through
// unchanged.
const QByteArray True =
    hex("0b00"
        "ffff");

struct Piece {
    const char* name;
    int offset;
    QByteArray bytes;
};

// The block as the window design stores it, piece by piece, from its documented layout.
QList<Piece> documentedBlock() {
    // 19 characters make 40 bytes with the terminator and 46 with type and length, so value 2 at
    // 24 ends where its copy at 70 begins.
    const QByteArray movie = storedString(QStringLiteral("c:\\Veltarin\\f20.swf"));
    return {
        {"magic", 0, QByteArray("gUfU")},
        {"version 1808", 4, hex("10070000")},
        {"width 13785 HIMETRIC", 8, le32(13785)},
        {"height 13150 HIMETRIC", 12, le32(13150)},
        {"1 empty", 16, Empty},
        {"2 movie", 24, movie},
        {"3 movie again", 70, movie},
        {"4 Window", 116, storedString(QStringLiteral("Window"))},
        {"5 false", 136, False},
        {"6 true", 140, True},
        {"7 High", 144, storedString(QStringLiteral("High"))},
        {"8 empty", 160, Empty},
        {"9 true", 168, True},
        {"10 empty", 172, Empty},
        {"11 empty", 180, Empty},
        {"12 ShowAll", 188, storedString(QStringLiteral("ShowAll"))},
        {"13 false", 210, False},
        {"14 false", 214, False},
        {"15 empty", 218, Empty},
        {"16 empty", 226, Empty},
        {"17 empty", 234, Empty},
        {"18 no object", 242, hex("0d00") + QByteArray(16, '\0')},
        {"19 true stored as 1", 260,
         hex("0b00"
             "0100")},
        {"20 false", 264, False},
        {"21 null string", 268,
         hex("0800"
             "00000000")},
        {"22 integer 0", 274,
         hex("0300"
             "00000000")},
        {"23 all", 280, storedString(QStringLiteral("all"))},
        {"24 false as text", 294, storedString(QStringLiteral("false"))},
    };
}

// Taken by value so each corruption row patches its own copy; replacing as many bytes as are given
// keeps the block's size.
QByteArray patched(QByteArray block, int offset, const QByteArray& bytes) {
    block.replace(offset, bytes.size(), bytes);
    return block;
}

// The block the window design stores: the unit's movie in a quiz control of 7815 x 7455
// twips.
QByteArray designBlock() {
    // At 2540/1440 HIMETRIC per twip, 7815 twips come to 13784.8 and 7455 to 13149.8, which the
    // layout expects rounded to 13785 and 13150.
    return flash::designBlock(u"c:\\Veltarin\\f20.swf"_qs, 7815, 7455);
}

}  // namespace

void TestFlashSettings::designBlockLayout_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    for (const Piece& p : documentedBlock()) QTest::newRow(p.name) << p.offset << p.bytes;
}

void TestFlashSettings::designBlockLayout() {
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    // Compared as spaced hex so a mismatch shows which byte differs.
    QCOMPARE(designBlock().mid(offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

// The pieces follow one another without a gap and cover the whole block.
void TestFlashSettings::designBlockTiles() {
    QByteArray whole;
    for (const Piece& p : documentedBlock()) {
        QCOMPARE(p.offset, whole.size());
        whole += p.bytes;
    }
    // The last value, "false", starts at 294 and takes 2 + 4 + 12 = 18 bytes, ending at 312.
    QCOMPARE(whole.size(), 312);
    QCOMPARE(designBlock(), whole);
}

void TestFlashSettings::roundTrip() {
    const QByteArray block = designBlock();
    const flash::Decoded decoded = flash::decode(block);
    QVERIFY2(decoded.settings, qPrintable(decoded.error));
    const flash::Settings& s = *decoded.settings;
    QCOMPARE(s.widthHimetric, 13785);
    QCOMPARE(s.heightHimetric, 13150);
    QCOMPARE(s.values, flash::designValues(u"c:\\Veltarin\\f20.swf"_qs));
    QCOMPARE(s.movie(), QStringLiteral("c:\\Veltarin\\f20.swf"));
    QCOMPARE(s.windowMode(), QStringLiteral("Window"));
    QCOMPARE(s.quality(), QStringLiteral("High"));
    QCOMPARE(s.scaleMode(), QStringLiteral("ShowAll"));
    // values counts from zero, so values[20] is piece 21 and values[18] is piece 19.
    QVERIFY(!s.values[20].text.has_value());  // the null string stays null
    QVERIFY(s.values[0].text.has_value());    // and the empty one empty
    QCOMPARE(s.values[18].booleanBits, quint16(1));
    QCOMPARE(flash::encode(s), block);

    // Other texts, other sizes: what is read is what was written.
    flash::Settings other = s;
    // A negative width and a path with non-Latin-1 text exercise the sign and the high bytes.
    other.widthHimetric = -1;
    other.values[1] = flash::string(QStringLiteral("d:\\Probas\\ñandú €.swf"));
    other.values[21] = flash::integer(-123456);
    const flash::Decoded again = flash::decode(flash::encode(other));
    QVERIFY2(again.settings, qPrintable(again.error));
    QCOMPARE(*again.settings, other);
}

void TestFlashSettings::everyTruncationRefused() {
    const QByteArray block = designBlock();
    // Every proper prefix, the empty one included; only the whole block may decode.
    for (int n = 0; n < block.size(); ++n) {
        const flash::Decoded d = flash::decode(block.left(n));
        QVERIFY2(!d.settings, qPrintable(QStringLiteral("accepted %1 bytes").arg(n)));
        QVERIFY(!d.error.isEmpty());
    }
}

void TestFlashSettings::corruptionRefused_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("error");
    const QByteArray good = designBlock();

    QTest::newRow("other magic") << patched(good, 0, "gUfV") << "no \"gUfU\"";
    QTest::newRow("other version") << patched(good, 4, hex("11070000")) << "version 1809";
    QTest::newRow("unknown type code")
        << patched(good, 16, hex("0700")) << "value 1: unknown type code 7";
    // 136 is value 5's type code; 0x0003 is the integer type, which value 22 holds legitimately.
    QTest::newRow("known type in the wrong place")
        << patched(good, 136, hex("0300")) << "value 5 is an integer where a Boolean belongs";
    // 26 is value 2's length field, after its type at 24; an odd byte count cannot be whole UTF-16
    // units.
    QTest::newRow("odd text length") << patched(good, 26, le32(41)) << "odd text length 41";
    // 296 is value 24's length field; 0x7FFFFFFE is even but far past 312, while 0xFFFFFFFF is odd
    // and must fail on that first.
    QTest::newRow("text past the end")
        << patched(good, 296, le32(0x7FFFFFFE)) << "runs past the end";
    QTest::newRow("largest length")
        << patched(good, 296, le32(0xFFFFFFFF)) << "value 24: odd text length";
    // Value 24's text runs from 300 to 309, so 310 is the first byte of its terminator.
    QTest::newRow("no terminator") << patched(good, 310, "x\0") << "without its terminator";
    // 250 lies among the sixteen zero bytes after value 18's type code at 242; one nonzero byte
    // there makes it an object.
    QTest::newRow("an object") << patched(good, 250, "\x01") << "value 18: an object";
    QTest::newRow("bytes after the end") << good + '\0' << "1 bytes after the last value";
}

void TestFlashSettings::corruptionRefused() {
    QFETCH(QByteArray, block);
    QFETCH(QString, error);
    const flash::Decoded d = flash::decode(block);
    QVERIFY(!d.settings);
    // Only contained, so the decoder may add context around the expected words.
    QVERIFY2(d.error.contains(error), qPrintable(d.error));
}

QTEST_GUILESS_MAIN(TestFlashSettings)
#include "test_flash_settings.moc"
