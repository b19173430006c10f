#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/x11/desktop_platform.h"

// The desktop platform's process starts and message boxes, which need no X server.
class TestDesktopPlatform : public QObject {
    Q_OBJECT

private slots:
    void startedProgramHoldsOnlyTheStandardDescriptors();
    void argumentsAndEnvironment();
    void startedProgramIsOurOwnUntilItEnds();
    void yieldingUntilLifted_data();
    void yieldingUntilLifted();
    void heldAWhileAtMost();
    void startFailures_data();
    void startFailures();
    void messageBox_data();
    void messageBox();
};

namespace {

// The descriptors `pid` holds, by number, each with what it leads to.
QMap<int, QByteArray> descriptorsOf(qint64 pid) {
    QMap<int, QByteArray> fds;
    const QDir dir(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString& fd :
         dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length =
            ::readlink(QFile::encodeName(dir.filePath(fd)).constData(), target, sizeof target);
        fds.insert(fd.toInt(), QByteArray(target, length < 0 ? 0 : length));
    }
    return fds;
}

// Whether `pid` waits in the system's sleep call: a started sleep(1) then has done with
// starting, in which the loader and the locale open files one after another.
bool asleep(qint64 pid) {
    QFile call(QStringLiteral("/proc/%1/syscall").arg(pid));
    return call.open(QIODevice::ReadOnly) &&
           call.readAll().split(' ').first().toLong() == SYS_clock_nanosleep;
}

// Waits for the started program to end, as a child of another it cannot be waited for.
bool ended(qint64 pid) {
    const QDeadlineTimer deadline(10000);
    while (QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)) && !deadline.hasExpired())
        QTest::qWait(20);
    return !deadline.hasExpired();
}

// "/autogroup-N nice V", as the system shows a process's autogroup; empty where it has none.
struct Autogroup {
    QByteArray name;
    int nice = 0;
    bool operator==(const Autogroup&) const = default;
};

char* toString(const Autogroup& group) {
    return QTest::toString(group.name + " nice " + QByteArray::number(group.nice));
}

Autogroup autogroupOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/autogroup").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() == 3 ? Autogroup{fields[0], fields[2].toInt()} : Autogroup{};
}

// The process's state letter, as the system shows it: 'T' while stopped.
char stateOf(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QByteArray line = stat.readAll();
    const qsizetype after = line.lastIndexOf(')');  // the name may hold blanks and brackets
    return after >= 0 && after + 2 < line.size() ? line[after + 2] : 0;
}

// sleep(1) for two minutes, started yielding or not.
StartResult startSleep(DesktopPlatform& platform, bool yielding) {
    ProcessStart start;
    start.program = QStringLiteral("/bin/sleep");
    start.arguments = {"120"};
    start.yielding = yielding;
    return platform.startProcess(start);
}

}  // namespace

Q_DECLARE_METATYPE(MessageIcon)

// Whatever we hold, as a web view leaves sockets and files open without close-on-exec,
// stays with us: a player that outlives the program must not keep those alive.
void TestDesktopPlatform::startedProgramHoldsOnlyTheStandardDescriptors() {
    const int file = ::open("/dev/null", O_RDONLY);
    int pipeEnds[2] = {-1, -1};
    int sockets[2] = {-1, -1};
    QVERIFY(file >= 0 && ::pipe(pipeEnds) == 0 &&
            ::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets) == 0);
    const int cloexec = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // A number far above the others, where a loop up to the lowest free one would stop.
    const int high = ::fcntl(file, F_DUPFD, 900);
    QVERIFY(cloexec >= 0 && high >= 900);
    auto closeAll = qScopeGuard([&] {
        for (int fd : {file, pipeEnds[0], pipeEnds[1], sockets[0], sockets[1], cloexec, high})
            ::close(fd);
    });

    DesktopPlatform platform;
    ProcessStart start;
    start.program = QStringLiteral("/bin/sleep");
    start.arguments = {"30"};
    const StartResult started = platform.startProcess(start);
    QVERIFY2(started.started, qPrintable(started.error));
    auto stop = qScopeGuard([&] { ::kill(pid_t(started.pid), SIGKILL); });

    QTRY_VERIFY_WITH_TIMEOUT(asleep(started.pid), 5000);
    const QMap<int, QByteArray> fds = descriptorsOf(started.pid);
    const QMap<int, QByteArray> ours = descriptorsOf(QCoreApplication::applicationPid());
    QCOMPARE(fds.keys(), (QList<int>{0, 1, 2}));
    QCOMPARE(fds[0], QByteArray("/dev/null"));
    QCOMPARE(fds[1], ours[1]);
    QCOMPARE(fds[2], ours[2]);
}

// Arguments go over whole, blanks and all; the extra entries lie over our environment.
void TestDesktopPlatform::argumentsAndEnvironment() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath("out");
    qputenv("QUELMORIN_INHERITED", "herdado");
    qputenv("QUELMORIN_REPLACED", "vello");
    DesktopPlatform platform;
    ProcessStart start;
    start.program = QStringLiteral("sh");  // looked up on the PATH
    start.arguments = {"-c",
                       "printf '%s\\n' \"$1\" \"$2\" \"$QUELMORIN_INHERITED\" "
                       "\"$QUELMORIN_REPLACED\" \"$QUELMORIN_ADDED\" > \"$3\"",
                       "sh",
                       "Peleriño 1.mp3",
                       "",
                       out};
    start.environment = {"QUELMORIN_REPLACED=novo", "QUELMORIN_ADDED=a=b"};
    const StartResult started = platform.startProcess(start);
    QVERIFY2(started.started, qPrintable(started.error));
    QVERIFY(started.pid > 0);
    QVERIFY(ended(started.pid));

    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("Peleriño 1.mp3\n\nherdado\nnovo\na=b\n"));
}

// The program is our child, in a session of its own away from our terminal's signals; once
// it has ended it is reaped, and leaves no zombie behind.
void TestDesktopPlatform::startedProgramIsOurOwnUntilItEnds() {
    DesktopPlatform platform;
    ProcessStart start;
    start.program = QStringLiteral("/bin/sh");
    start.arguments = {"-c", "read line"};  // until its standard input ends, at once
    const StartResult started = platform.startProcess(start);
    QVERIFY2(started.started, qPrintable(started.error));
    QFile stat(QStringLiteral("/proc/%1/stat").arg(started.pid));
    QVERIFY(stat.open(QIODevice::ReadOnly));
    // "pid (name) state ppid pgrp session ..."
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    QVERIFY(fields.size() > 3);
    QCOMPARE(fields[1].toLongLong(), QCoreApplication::applicationPid());
    QCOMPARE(fields[3].toLongLong(), started.pid);
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(started.pid)),
                             10000);
}

void TestDesktopPlatform::yieldingUntilLifted_data() {
    QTest::addColumn<bool>("yielding");
    QTest::addColumn<int>("started");  // its autogroup's nice value before the lift
    QTest::newRow("yielding") << true << 10;
    QTest::newRow("at normal priority") << false << 0;
}

// A program started yielding gives way in an autogroup of its own until the lift; ours
// stays as it was throughout.
void TestDesktopPlatform::yieldingUntilLifted() {
    QFETCH(bool, yielding);
    QFETCH(int, started);
    const qint64 self = QCoreApplication::applicationPid();
    const Autogroup ours = autogroupOf(self);
    if (ours.name.isEmpty()) QSKIP("the system has no autogroups");

    DesktopPlatform platform;
    const StartResult result = startSleep(platform, yielding);
    QVERIFY2(result.started, qPrintable(result.error));
    auto stop = qScopeGuard([&] { ::kill(pid_t(result.pid), SIGKILL); });

    // Held still until the lift.
    if (yielding)
        QTRY_COMPARE(stateOf(result.pid), 'T');
    else
        QVERIFY(stateOf(result.pid) != 'T');
    const Autogroup its = autogroupOf(result.pid);
    QVERIFY(its.name != ours.name);
    QCOMPARE(its.nice, started);
    QCOMPARE(autogroupOf(self), ours);
    platform.liftYielding();
    // At once, well before the hold's own end.
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(result.pid) != 'T', 1000);
    // Unprivileged, refused at first: the start's own change was moments ago.
    QTRY_COMPARE_WITH_TIMEOUT(autogroupOf(result.pid), (Autogroup{its.name, 0}), 10000);
    QCOMPARE(autogroupOf(self), ours);
}

// Without a lift, a program started yielding is held a couple of seconds, then goes on.
void TestDesktopPlatform::heldAWhileAtMost() {
    DesktopPlatform platform;
    const StartResult result = startSleep(platform, true);
    QVERIFY2(result.started, qPrintable(result.error));
    auto stop = qScopeGuard([&] { ::kill(pid_t(result.pid), SIGKILL); });
    QTRY_COMPARE(stateOf(result.pid), 'T');
    QTRY_VERIFY_WITH_TIMEOUT(stateOf(result.pid) != 'T', 15000);
}

void TestDesktopPlatform::startFailures_data() {
    QTest::addColumn<QString>("program");  // a name in a folder of the test's own
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("permissions");  // -1: a folder
    QTest::addColumn<QString>("reason");

    const QString missing = QStringLiteral("o programa non existe");
    const QString notRunnable = QStringLiteral("o programa non se pode executar");
    QTest::newRow("missing") << "vlc" << QByteArray() << 0 << missing;
    QTest::newRow("without leave to run")
        << "vlc" << QByteArray("#!/bin/sh\n") << 0644 << notRunnable;
    QTest::newRow("a folder") << "vlc" << QByteArray() << -1 << notRunnable;
    // Runnable by its mode, but nothing the system can start.
    QTest::newRow("not a program") << "vlc"
                                   << QByteArray(
                                          "\x7f"
                                          "ELF garbage")
                                   << 0755 << QStringLiteral("produciuse un erro ao inicialo");
    QTest::newRow("not on the PATH")
        << "" << QByteArray() << 0 << missing;  // no folder: the name alone
}

// Each reason is one the message to the user can end with, in the user's language.
void TestDesktopPlatform::startFailures() {
    QFETCH(QString, program);
    QFETCH(QByteArray, content);
    QFETCH(int, permissions);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path =
        program.isEmpty() ? QStringLiteral("quelmorin-no-such-program") : dir.filePath(program);
    if (permissions < 0) {
        QVERIFY(QDir(dir.path()).mkdir(program));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        file.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(permissions)) == 0);
    }

    DesktopPlatform platform;
    ProcessStart start;
    start.program = path;
    const StartResult result = platform.startProcess(start);
    QVERIFY(!result.started);
    QCOMPARE(result.error.left(reason.size()), reason);
    // Anything after the reason is in brackets, and the whole stays on one line.
    if (result.error.size() > reason.size())
        QVERIFY(result.error.mid(reason.size()).startsWith(" ("));
    QVERIFY(!result.error.contains(u'\n'));
}

void TestDesktopPlatform::messageBox_data() {
    QTest::addColumn<MessageIcon>("icon");
    QTest::addColumn<QMessageBox::Icon>("shown");
    QTest::newRow("question") << MessageIcon::Question << QMessageBox::Question;
    QTest::newRow("warning") << MessageIcon::Warning << QMessageBox::Warning;
}

// One button, in Galician, and the text as it was given, markup and all.
void TestDesktopPlatform::messageBox() {
    QFETCH(MessageIcon, icon);
    QFETCH(QMessageBox::Icon, shown);

    // Read while the box is up; a failed check in there would leave it up for good.
    struct Seen {
        bool modal = false;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title, text;
        Qt::TextFormat format = Qt::AutoText;
        QStringList buttons;
    } seen;
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {true, box->icon(), box->windowTitle(), box->text(), box->textFormat(), {}};
        for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
        box->buttons().first()->click();
    });
    const QString title = QStringLiteral("ACERCA  DE ....");
    const QString text = QStringLiteral("<b>Lumbral</b>\nsegunda liña");
    DesktopPlatform platform;
    platform.showMessage(nullptr, icon, title, text);

    QVERIFY2(seen.modal, "no modal message box");
    QCOMPARE(seen.icon, shown);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("Aceptar")});
}

QTEST_MAIN(TestDesktopPlatform)
#include "test_desktop_platform.moc"
