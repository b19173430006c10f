#include "app/picture_file.h"

#include <QBuffer>
#include <QImageReader>

#include "unit/unit_file.h"

namespace {

// A photo of the unit is well under this; a bigger file is not read at all.
constexpr qint64 MaxPictureBytes = qint64(32) * 1024 * 1024;

quint8 at(const QByteArray& bytes, qsizetype i) {
    return quint8(bytes[i]);
}

// Segments by their lengths up to each scan, the scan's data up to the next marker, and
// so on to the end-of-image marker. A thumbnail inside a segment is passed over whole.
bool jpegIsWhole(const QByteArray& b) {
    qsizetype i = 2;  // after the start-of-image marker
    while (i + 1 < b.size()) {
        if (at(b, i) != 0xFF) {  // stray bytes between segments, passed over as decoders do
            ++i;
            continue;
        }
        const quint8 marker = at(b, i + 1);
        i += 2;
        if (marker == 0xFF) {  // fill byte
            --i;
            continue;
        }
        if (marker == 0xD9) return true;
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;
        if (i + 1 >= b.size()) return false;
        i += (qsizetype(at(b, i)) << 8) | at(b, i + 1);
        if (marker != 0xDA) continue;
        // Entropy-coded data: 0xFF is followed by 0 (a stuffed byte) or a restart marker.
        while (i + 1 < b.size() && !(at(b, i) == 0xFF && at(b, i + 1) != 0 &&
                                     !(at(b, i + 1) >= 0xD0 && at(b, i + 1) <= 0xD7)))
            ++i;
    }
    return false;
}

// Blocks to the trailer. A file that ends right after a whole image lacks only the trailer,
// which decoders do without.
bool gifIsWhole(const QByteArray& b) {
    const auto skipSubBlocks = [&b](qsizetype i) {
        while (i < b.size() && at(b, i) != 0) i += 1 + at(b, i);
        return i < b.size() ? i + 1 : qsizetype(-1);
    };
    if (b.size() < 13) return false;
    qsizetype i = 13;
    if (at(b, 10) & 0x80) i += 3 * (qsizetype(2) << (at(b, 10) & 7));
    bool image = false;
    while (i >= 0 && i < b.size()) {
        const quint8 kind = at(b, i);
        if (kind == 0x3B) return true;
        if (kind == 0x21) {
            i = i + 2 > b.size() ? -1 : skipSubBlocks(i + 2);
        } else if (kind == 0x2C) {
            if (i + 10 >= b.size()) return false;
            const quint8 flags = at(b, i + 9);
            i += 10;
            if (flags & 0x80) i += 3 * (qsizetype(2) << (flags & 7));
            i = skipSubBlocks(i + 1);  // after the LZW code size
            image = i >= 0;
            if (i == b.size()) return image;
        } else {
            return false;
        }
    }
    return false;
}

// The format its first bytes name, for the formats a unit's pictures come in; empty for
// any other, which the reader then works out itself. Named, it loads only that format's
// decoder rather than asking every one installed whether the file is theirs.
QByteArray formatOf(const QByteArray& b) {
    if (b.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("jpeg");
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a")) return QByteArrayLiteral("gif");
    if (b.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("png");
    return {};
}

}  // namespace

bool pictureIsWhole(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8")) return jpegIsWhole(bytes);
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return gifIsWhole(bytes);
    return true;
}

PictureFile readPictureFile(const QString& path) {
    PictureFile picture;
    UnitFile file = readUnitFile(path, MaxPictureBytes);
    switch (file.status) {
        case UnitFile::Status::Missing:
            picture.problem = QStringLiteral("o ficheiro non existe");
            return picture;
        case UnitFile::Status::TooLarge:
            picture.problem =
                QStringLiteral("é demasiado grande (máis de %1 MB)").arg(MaxPictureBytes >> 20);
            return picture;
        case UnitFile::Status::Unreadable:
            picture.problem = QStringLiteral("non se pode ler (%1)").arg(file.error);
            return picture;
        case UnitFile::Status::Read:
            break;
    }
    const auto unreadable = [](const QString& why) {
        return QStringLiteral("non é unha imaxe que se poida ler (%1)").arg(why);
    };
    if (!pictureIsWhole(file.bytes)) {
        picture.problem = unreadable(QStringLiteral("está incompleta"));
        return picture;
    }
    QBuffer buffer(&file.bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = formatOf(file.bytes);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(format.isEmpty());
    picture.image = reader.read();
    if (picture.image.isNull()) picture.problem = unreadable(reader.errorString());
    return picture;
}
