#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/single_instance.h"
#include "platform/recording/recording_platform.h"

// The meeting point of two starts: where it lies, what counts as the same display, and
// who is obeyed there. A first instance in this very process never answers while the
// second waits, as a frozen one would not.
class TestSingleInstance : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneDisplayHowEverWritten_data();
    void oneDisplayHowEverWritten();
    void nameInAFolderOfTheUsersOwn_data();
    void nameInAFolderOfTheUsersOwn();
    void nameTakenByAnotherUser();
    void nameLeftByAnEndedRun();
    void frozenFirstIsReported();

private:
    std::unique_ptr<QTemporaryDir> m_runtime;
    QByteArray m_savedRuntime, m_savedDisplay;
};

namespace {

constexpr uid_t Nobody = 65534;

// In a child that has become `nobody`: a socket listening at `path`, until the child is
// killed. Its pid, or -1.
pid_t listenAsNobody(const QString& path) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    const QByteArray name = QFile::encodeName(path);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0 || fd < 0 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(fd, 8) != 0)
            ::_exit(1);
        [[maybe_unused]] const ssize_t written = ::write(ready[1], "r", 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool listening = child > 0 && ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (child > 0 && !listening) ::waitpid(child, nullptr, 0);
    return listening ? child : -1;
}

uint ownerOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uint(-1);
}

}  // namespace

void TestSingleInstance::init() {
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_savedDisplay = qgetenv("DISPLAY");
    m_runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(m_runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
    qputenv("DISPLAY", ":7");
}

void TestSingleInstance::cleanup() {
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    qputenv("DISPLAY", m_savedDisplay);
}

void TestSingleInstance::oneDisplayHowEverWritten_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("sameAs");
    QTest::newRow("screen 0") << ":0.0"
                              << ":0";
    QTest::newRow("another screen") << ":0.1"
                                    << ":0";
    QTest::newRow("local by name") << "unix:0"
                                   << ":0";
    QTest::newRow("a host's screen") << "aula:10.0"
                                     << "aula:10";
}

// One server, one instance, however its screens are named; the other displays differ.
void TestSingleInstance::oneDisplayHowEverWritten() {
    QFETCH(QString, display);
    QFETCH(QString, sameAs);
    const auto nameOn = [](const QString& d) {
        qputenv("DISPLAY", d.toLocal8Bit());
        return SingleInstance::serverName();
    };
    QCOMPARE(nameOn(display), nameOn(sameAs));
    QVERIFY(nameOn(display) != nameOn(QStringLiteral(":1")));
    QVERIFY(nameOn(display) != nameOn(QStringLiteral("outra:0")));
}

void TestSingleInstance::nameInAFolderOfTheUsersOwn_data() {
    QTest::addColumn<bool>("named");  // whether the session names a runtime folder
    QTest::addColumn<int>("mode");    // of the folder it names
    QTest::newRow("no runtime folder named") << false << 0;
    QTest::newRow("one others may write") << true << 0777;
}

// Never a name in a folder others may write, where they could take it first.
void TestSingleInstance::nameInAFolderOfTheUsersOwn() {
    QFETCH(bool, named);
    QFETCH(int, mode);
    if (named)
        QVERIFY(::chmod(QFile::encodeName(m_runtime->path()).constData(), mode_t(mode)) == 0);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    const QString name = SingleInstance::serverName();
    QVERIFY(!name.isEmpty());
    const QFileInfo folder(QFileInfo(name).absolutePath());
    QVERIFY2(folder.canonicalFilePath() != m_runtime->path(), qPrintable(name));
    QVERIFY2(folder.canonicalFilePath() != QDir(QDir::tempPath()).canonicalPath(),
             qPrintable(name));
    QCOMPARE(ownerOf(folder.filePath()), uint(::geteuid()));
    QCOMPARE(folder.permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadUser | QFile::WriteUser |
                                                QFile::ExeUser);
}

// Another user listening at the name is not obeyed: the start goes on and takes the name.
// The name is hers as if she had bound it there herself.
void TestSingleInstance::nameTakenByAnotherUser() {
    if (::geteuid() != 0) QSKIP("Only root can be another user here.");
    QTemporaryDir hers;
    QVERIFY(::chmod(QFile::encodeName(hers.path()).constData(), 0777) == 0);
    const QString bound = hers.filePath(QStringLiteral("s"));
    const pid_t squatter = listenAsNobody(bound);
    QVERIFY(squatter > 0);
    const auto stop = qScopeGuard([squatter] {
        ::kill(squatter, SIGKILL);
        ::waitpid(squatter, nullptr, 0);
    });
    const QString name = SingleInstance::serverName();
    QVERIFY(QFile::rename(bound, name));
    QCOMPARE(ownerOf(name), uint(Nobody));

    RecordingPlatform platform;
    SingleInstance second;
    QCOMPARE(second.handOver(platform), std::nullopt);
    QVERIFY(platform.messages.isEmpty());
    QWidget window;
    QVERIFY(second.listen(&window));
    QCOMPARE(ownerOf(name), uint(::geteuid()));
}

// A crashed run leaves its socket behind with nobody listening: the next start is the first.
void TestSingleInstance::nameLeftByAnEndedRun() {
    const QString name = SingleInstance::serverName();
    const QByteArray path = QFile::encodeName(name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, path.constData(), sizeof address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(name));

    RecordingPlatform platform;
    SingleInstance first;
    QCOMPARE(first.handOver(platform), std::nullopt);
    QWidget window;
    QVERIFY(first.listen(&window));
}

// The first instance takes the connection but never answers: the second says so, in a box
// and on the console, and ends with a failure instead of silently.
void TestSingleInstance::frozenFirstIsReported() {
    QWidget window;
    SingleInstance first;
    QVERIFY(first.listen(&window));

    RecordingPlatform platform;
    SingleInstance second;
    QElapsedTimer waited;
    waited.start();
    const std::optional<int> code = second.handOver(platform);
    QVERIFY(code.has_value());
    QVERIFY(*code != 0);
    QVERIFY2(waited.elapsed() >= 1500, "gave up before the first could answer");
    QCOMPARE(platform.messages.size(), 1);
    QCOMPARE(platform.messages[0].icon, MessageIcon::Warning);
    QVERIFY2(platform.messages[0].text.contains(QStringLiteral("non responde")),
             qPrintable(platform.messages[0].text));
}

QTEST_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
