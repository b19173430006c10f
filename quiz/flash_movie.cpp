#include "quiz/flash_movie.h"

#include <lzma.h>
#include <zlib.h>

#include <QtEndian>

namespace flash {

namespace {

constexpr int HeaderBytes = 8;        // signature, version, length
constexpr int LzmaHeaderBytes = 17;   // ... then the packed length and the coder's 5 bytes
constexpr qsizetype Chunk = 1 << 16;  // unpacked at a time
// Some tools pad a movie after its end tag; more than this is not padding.
constexpr qsizetype EndSlack = 16;

using Verdict = MovieCheck::Verdict;

MovieCheck verdict(Verdict v, const QString& detail) {
    return {v, detail};
}

// A body unpacked no further than `cap` bytes: `over` when there was more.
struct Unpacked {
    QByteArray bytes;
    bool over = false;
};

Unpacked inflateBody(QByteArrayView packed, qsizetype cap) {
    Unpacked out;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    int status = Z_OK;
    while (status == Z_OK && out.bytes.size() <= cap) {
        const qsizetype done = out.bytes.size();
        out.bytes.resize(done + Chunk);
        z.next_out = reinterpret_cast<Bytef*>(out.bytes.data() + done);
        z.avail_out = uInt(Chunk);
        status = inflate(&z, Z_NO_FLUSH);
        out.bytes.resize(done + Chunk - qsizetype(z.avail_out));
    }
    inflateEnd(&z);
    out.over = out.bytes.size() > cap;
    return out;
}

// The movie's LZMA stream carries the coder's five bytes but no unpacked size: given the
// classic header with the size unknown, the stream is read to its end as the emulator does.
Unpacked unpackLzma(const QByteArray& file, qsizetype cap) {
    Unpacked out;
    QByteArray stream = file.mid(12, 5) + QByteArray(8, char(0xff));
    stream += file.mid(LzmaHeaderBytes);
    lzma_stream z = LZMA_STREAM_INIT;
    // A dictionary bigger than the largest movie is never needed.
    if (lzma_alone_decoder(&z, quint64(MaxMovieBytes) + (1 << 20)) != LZMA_OK) return out;
    z.next_in = reinterpret_cast<const uint8_t*>(stream.constData());
    z.avail_in = size_t(stream.size());
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK && out.bytes.size() <= cap) {
        const qsizetype done = out.bytes.size();
        out.bytes.resize(done + Chunk);
        z.next_out = reinterpret_cast<uint8_t*>(out.bytes.data() + done);
        z.avail_out = size_t(Chunk);
        status = lzma_code(&z, LZMA_RUN);
        const bool drained = z.avail_in == 0 && z.avail_out > 0;
        out.bytes.resize(done + Chunk - qsizetype(z.avail_out));
        if (drained) break;
    }
    lzma_end(&z);
    out.over = out.bytes.size() > cap;
    return out;
}

// The frame header (stage rectangle, rate, count) and then tags to the end tag, each
// within the body.
MovieCheck walkTags(QByteArrayView body) {
    const auto byte = [&](qsizetype at) { return quint8(body[at]); };
    const int bits = byte(0) >> 3;
    qsizetype at = (5 + 4 * bits + 7) / 8 + 4;
    if (at > body.size())
        return verdict(Verdict::Damaged, u"the frame header runs past the end"_qs);
    while (body.size() - at >= 2) {
        const quint16 head = qFromLittleEndian<quint16>(body.data() + at);
        const int code = head >> 6;
        qint64 length = head & 0x3F;
        const qsizetype tagAt = at;
        at += 2;
        if (length == 0x3F) {
            if (body.size() - at < 4)
                return verdict(Verdict::Damaged, u"tag at %1 cut short"_qs.arg(tagAt));
            length = qFromLittleEndian<quint32>(body.data() + at);
            at += 4;
        }
        if (length > body.size() - at)
            return verdict(Verdict::Damaged,
                           u"tag %1 at %2 runs past the end"_qs.arg(code).arg(tagAt));
        at += qsizetype(length);
        if (code == 0) {
            if (body.size() - at > EndSlack)
                return verdict(Verdict::Damaged,
                               u"%1 bytes after the end tag"_qs.arg(body.size() - at));
            break;
        }
    }
    return verdict(Verdict::Playable, {});
}

}  // namespace

MovieCheck checkMovie(const QByteArray& file) {
    const QByteArray signature = file.left(3);
    if (file.size() < HeaderBytes ||
        (signature != "FWS" && signature != "CWS" && signature != "ZWS"))
        return verdict(Verdict::NotFlash, u"no Flash signature"_qs);
    const qint64 declared = qFromLittleEndian<quint32>(file.constData() + 4);
    if (declared > MaxMovieBytes)
        return verdict(Verdict::TooLarge, u"declares %1 bytes"_qs.arg(declared));
    if (file.size() > MaxMovieBytes)
        return verdict(Verdict::TooLarge, u"a file of %1 bytes"_qs.arg(file.size()));
    const qsizetype bodySize = qsizetype(declared) - HeaderBytes;
    if (bodySize < 5) return verdict(Verdict::Damaged, u"declares %1 bytes"_qs.arg(declared));

    // Everything after the header, unpacked, and no more than the bound allows.
    const qsizetype cap = MaxMovieBytes - HeaderBytes;
    QByteArrayView body;
    Unpacked unpacked;
    if (signature == "FWS") {
        body = QByteArrayView(file).sliced(HeaderBytes);
    } else {
        if (signature == "ZWS") {
            if (file.size() < LzmaHeaderBytes)
                return verdict(Verdict::Damaged, u"LZMA header cut short"_qs);
            unpacked = unpackLzma(file, cap);
        } else {
            unpacked = inflateBody(QByteArrayView(file).sliced(HeaderBytes), cap);
        }
        if (unpacked.over)
            return verdict(Verdict::TooLarge, u"unpacks to more than %1 bytes"_qs.arg(cap));
        body = unpacked.bytes;
    }
    if (body.size() < bodySize)
        return verdict(Verdict::Damaged,
                       u"%1 of the %2 bytes its header declares"_qs.arg(body.size()).arg(bodySize));
    return walkTags(body.first(bodySize));
}

}  // namespace flash
