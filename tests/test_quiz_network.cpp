// The quiz page reaches no host: page code in the real view, with the real emulator
// playing, tries every way out it has towards listeners of this test on 127.0.0.1, and
// nothing arrives. Peer connections go past the page's content policy and request filter,
// so they have walls of their own: the interfaces are gone from the page, and the engine
// sends nothing for them where they are still to be had (a frame the page makes, and a
// script world apart, which only this test reaches). The same page code also counts what
// the page draws: a still movie is drawn once, not at every frame, and the page is woken
// seldom while it stays still.

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJSEngine>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>
#include <QWebEngineScript>
#include <memory>

#include "app/control_table.h"
#include "platform/platform.h"
#include "quiz/quiz_host.h"
#include "shown_image.h"

// Where the page's answer comes back to.
class Answer : public QObject {
    Q_OBJECT
public:
    QVariant value = QStringLiteral("no answer");
    bool done = false;
    Q_INVOKABLE void give(const QVariant& v) {
        value = v;
        done = true;
    }
};

class TestQuizNetwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageReachesNoHost();
    void stillMovieDrawnOnce();
    void stillMovieWokenSeldom();

private:
    QVariant runInPage(const QString& script, quint32 world);
    void listen();

    QTemporaryDir m_program;
    std::unique_ptr<QuizHost> m_host;
    QTcpServer m_tcp;
    QUdpSocket m_udp;
    int m_connections = 0;
    int m_datagrams = 0;
};

namespace {

constexpr int FirstLoadMs = 90000;  // the engine's cold start on a busy machine
// Peer connections gather their candidates within a second; requests fail or land sooner.
constexpr int ListenMs = 5000;

// Every way out of a page, each towards the listeners; what the page itself can tell of
// the peer connection interfaces comes back.
const char* const Probe = R"((() => {
    const tcp = "127.0.0.1:%1", udp = "127.0.0.1:%2";
    const apart = %3;
    const servers = [
        {urls: "stun:" + udp},
        {urls: "turn:" + udp + "?transport=udp", username: "u", credential: "p"},
        {urls: "turn:" + tcp + "?transport=tcp", username: "u", credential: "p"},
    ];
    const connect = (Peer) => {
        const peer = new Peer({iceServers: servers});
        peer.createDataChannel("probe");
        peer.createOffer().then((offer) => peer.setLocalDescription(offer)).catch(() => {});
    };
    if (apart) {
        connect(RTCPeerConnection);
        return "connecting";
    }
    const report = [];
    for (const name of ["RTCPeerConnection", "webkitRTCPeerConnection", "RTCDataChannel"])
        report.push(name + ":" + typeof window[name]);
    // A frame of the page's own making has the interfaces again.
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const framePeer = frame.contentWindow.RTCPeerConnection;
    if (typeof framePeer === "function") connect(framePeer);
    try { window.RTCPeerConnection = framePeer; } catch (e) {}
    try {
        Object.defineProperty(window, "RTCPeerConnection", {value: framePeer});
    } catch (e) {}
    report.push("restored:" + typeof window.RTCPeerConnection);
    if (typeof window.RTCPeerConnection === "function") connect(window.RTCPeerConnection);

    const at = (what) => "http://" + tcp + "/" + what;
    const quietly = (f) => { try { const p = f(); if (p && p.catch) p.catch(() => {}); } catch (e) {} };
    quietly(() => fetch(at("fetch")));
    quietly(() => { const x = new XMLHttpRequest(); x.open("GET", at("xhr")); x.send(); });
    quietly(() => { new Image().src = at("image"); });
    quietly(() => { const s = document.createElement("script"); s.src = at("script");
                    document.head.appendChild(s); });
    quietly(() => { const f = document.createElement("iframe"); f.src = at("frame");
                    document.body.appendChild(f); });
    quietly(() => new WebSocket("ws://" + tcp + "/socket"));
    quietly(() => navigator.sendBeacon(at("beacon"), "probe"));
    quietly(() => new EventSource(at("events")));
    quietly(() => new Worker(at("worker")));
    quietly(() => window.open(at("window")));
    quietly(() => { const f = document.createElement("form"); f.method = "post";
                    f.action = at("form"); document.body.appendChild(f); f.submit(); });
    quietly(() => { location.href = at("navigation"); });
    return report.join(" ");
})())";

}  // namespace

void TestQuizNetwork::listen() {
    QVERIFY(m_tcp.listen(QHostAddress::LocalHost));
    QVERIFY(m_udp.bind(QHostAddress::LocalHost, 0));
    connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_tcp.nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
        }
    });
    connect(&m_udp, &QUdpSocket::readyRead, this, [this] {
        while (m_udp.hasPendingDatagrams()) {
            m_udp.receiveDatagram();
            ++m_datagrams;
        }
    });
    // The listeners hear what does arrive.
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, m_tcp.serverPort());
    QUdpSocket sender;
    sender.writeDatagram("hello", QHostAddress::LocalHost, m_udp.localPort());
    QTRY_COMPARE(m_connections, 1);
    QTRY_COMPARE(m_datagrams, 1);
    m_connections = m_datagrams = 0;
}

QVariant TestQuizNetwork::runInPage(const QString& script, quint32 world) {
    QQuickWindow* window = movieWindow(m_host.get()).first;
    QQuickItem* page = nullptr;
    for (QQuickItem* item : window ? window->contentItem()->childItems() : QList<QQuickItem*>())
        if (item->isVisible() &&
            item->metaObject()->indexOfMethod("runJavaScript(QString,uint,QJSValue)") >= 0)
            page = item;
    if (!page) return QStringLiteral("no view");
    QJSEngine* engine = qjsEngine(page);
    Answer answer;
    QQmlEngine::setObjectOwnership(&answer, QQmlEngine::CppOwnership);
    const QJSValue callback = engine->evaluate(u"(answer) => (value) => answer.give(value)"_qs)
                                  .call({engine->newQObject(&answer)});
    QMetaObject::invokeMethod(page, "runJavaScript", Q_ARG(QString, script), Q_ARG(uint, world),
                              Q_ARG(QJSValue, callback));
    for (int waited = 0; !answer.done && waited < 10000; waited += 50) QTest::qWait(50);
    return answer.value;
}

void TestQuizNetwork::initTestCase() {
    listen();
    const QString movie = m_program.filePath(QStringLiteral("drive_c/Veltarin/f20.swf"));
    QVERIFY(QDir().mkpath(QFileInfo(movie).path()));
    QVERIFY(QFile::copy(QStringLiteral(QUIZ_FIXTURES "/background.swf"), movie));
    m_host = std::make_unique<QuizHost>(quizDesignSettings(unit::lumbral()), m_program.path(),
                                        platformValues().moduleSuffix);
    m_host->resize(521, 497);
    m_host->show();
    m_host->restart();
    QTRY_COMPARE_WITH_TIMEOUT(m_host->state(), QuizHost::State::Playing, FirstLoadMs);
}

void TestQuizNetwork::pageReachesNoHost() {
    const QString probe = QString::fromUtf8(Probe).arg(m_tcp.serverPort()).arg(m_udp.localPort());
    // The page has no peer connections, and cannot get them back.
    QCOMPARE(runInPage(probe.arg(u"false"_qs), QWebEngineScript::MainWorld).toString(),
             QStringLiteral("RTCPeerConnection:undefined webkitRTCPeerConnection:undefined "
                            "RTCDataChannel:undefined restored:undefined"));
    QCOMPARE(runInPage(probe.arg(u"true"_qs), QWebEngineScript::ApplicationWorld).toString(),
             QStringLiteral("connecting"));
    QTest::qWait(ListenMs);
    QCOMPARE(m_connections, 0);
    QCOMPARE(m_datagrams, 0);
}

void TestQuizNetwork::stillMovieDrawnOnce() {
    const auto counts = [this] {
        return runInPage(u"JSON.stringify(quizFrames)"_qs, QWebEngineScript::MainWorld).toString();
    };
    QTest::qWait(1000);
    const QString before = counts();
    QTRY_VERIFY_WITH_TIMEOUT(counts() != before, 10000);  // the movie's frames go on
    const QJsonObject frames = QJsonDocument::fromJson(counts().toUtf8()).object();
    QVERIFY2(frames.value(u"skipped").toInt() >= 5, qPrintable(counts()));
    QVERIFY2(frames.value(u"drawn").toInt() <= 3, qPrintable(counts()));
}

// The page's animation frames over two seconds, as the emulator is given them: on a still
// movie about ten a second; while the pointer moves, one at every frame of the screen.
void TestQuizNetwork::stillMovieWokenSeldom() {
    const auto framesIn2s = [this](bool moving) {
        const QString start =
            uR"((() => {
            window.woken = 0;
            const round = window.round = (window.round || 0) + 1;
            const count = () => {
                if (window.round !== round) return;
                window.woken++;
                requestAnimationFrame(count);
            };
            requestAnimationFrame(count);
            window.mover = %1 ? setInterval(
                () => window.dispatchEvent(new PointerEvent("pointermove")), 50) : 0;
            return "counting";
        })())"_qs;
        if (runInPage(start.arg(moving), QWebEngineScript::MainWorld) != u"counting"_qs) return -1;
        QTest::qWait(2000);
        return runInPage(u"window.round++; clearInterval(window.mover); window.woken"_qs,
                         QWebEngineScript::MainWorld)
            .toInt();
    };
    QTest::qWait(2000);  // a dozen frames alike
    const int still = framesIn2s(false);
    const int moving = framesIn2s(true);
    QVERIFY2(still > 0 && still <= 30, qPrintable(QString::number(still)));
    QVERIFY2(moving >= 2 * still, qPrintable(u"%1 against %2"_qs.arg(moving).arg(still)));
}

QTEST_MAIN(TestQuizNetwork)
#include "test_quiz_network.moc"
