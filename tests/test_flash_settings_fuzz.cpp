// libFuzzer target for the settings block decoder. Each input is tried twice: as a block
// of its own, and as edits to the stored design block (cut at a length, bytes overwritten
// at an offset), which reaches the checks deep in the run that random bytes never pass.
// Whatever is accepted must encode back to exactly the bytes it came from.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "quiz/flash_settings.h"

namespace {

void check(const QByteArray& block) {
    const flash::Decoded decoded = flash::decode(block);
    if (decoded.settings.has_value() == !decoded.error.isEmpty()) std::abort();
    if (decoded.settings && flash::encode(*decoded.settings) != block) std::abort();
}

const QByteArray& designBlock() {
    static const QByteArray block = [] {
        flash::Settings s;
        s.widthHimetric = 13785;
        s.heightHimetric = 13150;
        s.values = flash::designValues(u"c:\\Veltarin\\f20.swf"_qs);
        return flash::encode(s);
    }();
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    check(input);
    if (size >= 4) {
        QByteArray block = designBlock();
        const qsizetype length = (data[0] | data[1] << 8) % (block.size() + 8);
        const qsizetype at = (data[2] | data[3] << 8) % block.size();
        block.replace(at, qMin(qsizetype(size - 4), block.size() - at), input.mid(4));
        check(block.left(length));
    }
    return 0;
}
