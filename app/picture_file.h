#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// One of the unit's pictures read from its file, or, in the user's words, why it cannot
// be shown.
struct PictureFile {
    QImage image;
    QString problem;  // empty when `image` holds the picture
};

PictureFile readPictureFile(const QString& path);

// Whether a JPEG or GIF file runs to its end marker. The decoders fill what is missing
// from a file cut short with grey, or with nothing, and report no error; other formats
// say so themselves.
bool pictureIsWhole(const QByteArray& bytes);
