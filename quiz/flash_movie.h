#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What the quiz host looks at in a Flash movie before the emulator gets it: the header
// (signature, version, the movie's length unpacked, 32-bit little-endian), the body
// unpacked within a bound, and the run of tags, each of which must fit.
namespace flash {

// The largest movie played, unpacked and as a file: a real quiz is a few megabytes; the
// emulator holds several times a movie's size for as long as it plays.
inline constexpr qint64 MaxMovieBytes = 50 * 1024 * 1024;

struct MovieCheck {
    enum class Verdict {
        Playable,
        NotFlash,  // no Flash signature
        TooLarge,  // declares, holds or unpacks to more than MaxMovieBytes
        Damaged,   // shorter than its header says, does not unpack, or a tag runs past its end
    };
    Verdict verdict = Verdict::Playable;
    QString detail;  // where and why, for the developer
};

MovieCheck checkMovie(const QByteArray& file);

}  // namespace flash
