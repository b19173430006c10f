#include "unit/unit_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

namespace {

UnitFile failed(UnitFile::Status status, const QString& error = {}) {
    UnitFile file;
    file.status = status;
    file.error = error;
    return file;
}

}  // namespace

UnitFile readUnitFile(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // A pipe or a device is not even opened: opening some has effects of its own. What is
    // opened is looked at again through its descriptor, as the name may have changed hands.
    struct stat info;
    if (::stat(name.constData(), &info) != 0) {
        const int error = errno;
        return error == ENOENT || error == ENOTDIR
                   ? failed(UnitFile::Status::Missing)
                   : failed(UnitFile::Status::Unreadable, qt_error_string(error));
    }
    if (!S_ISREG(info.st_mode)) return failed(UnitFile::Status::Missing);
    // Without O_NONBLOCK a pipe put there meanwhile would hold the open until a writer came.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT ? failed(UnitFile::Status::Missing)
                               : failed(UnitFile::Status::Unreadable, qt_error_string(error));
    }
    UnitFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        file.status = UnitFile::Status::Missing;
    } else if (info.st_size > limit) {
        file.status = UnitFile::Status::TooLarge;
    } else {
        // The file may grow while it is read: never more than the limit and one byte.
        const qint64 cap = limit + 1;
        file.bytes.resize(qMin<qint64>(cap, info.st_size + 1));
        qsizetype got = 0;
        for (;;) {
            if (got == file.bytes.size()) {
                if (got >= cap) break;
                file.bytes.resize(qMin<qint64>(cap, qint64(got) * 2));
            }
            const ssize_t n = ::read(fd, file.bytes.data() + got, size_t(file.bytes.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                file.error = qt_error_string(errno);
                break;
            }
            if (n == 0) break;
            got += n;
        }
        file.bytes.resize(got);
        if (!file.error.isEmpty())
            file.status = UnitFile::Status::Unreadable;
        else if (got > limit)
            file.status = UnitFile::Status::TooLarge;
        else
            file.status = UnitFile::Status::Read;
        if (file.status != UnitFile::Status::Read) file.bytes.clear();
    }
    ::close(fd);
    return file;
}
