#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One of the unit's files read whole, the way every file of the unit is read: only a
// regular file, never waiting on a pipe or a device that stands in its place, and never
// more than the caller can use.
struct UnitFile {
    enum class Status {
        Read,        // `bytes` holds the whole file
        Missing,     // nothing there, or something that is not a file (folder, pipe, device)
        TooLarge,    // bigger than the limit: nothing read
        Unreadable,  // there, but the system would not give it: `error` says why
    };
    Status status = Status::Missing;
    QByteArray bytes;
    QString error;
};

UnitFile readUnitFile(const QString& path, qint64 limit);
