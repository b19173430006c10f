// The quiz view module: the web engine page that runs the Flash emulator. Everything the
// page loads comes from the program's own files through one URL scheme; it reaches no
// network, makes no peer connection, follows no link and opens no window.

#include <QtWebEngineQuick/qtwebenginequickglobal.h>

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWebEngineProfile>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <signal.h>

#include <functional>
#include <map>
#include <utility>

#include "quiz/engine_flags.h"
#include "quiz/quiz_view.h"
#include "unit/unit_file.h"

Q_LOGGING_CATEGORY(quizViewLog, "quelmorin.quiz", QtWarningMsg)

namespace {

const QByteArray Scheme = QByteArrayLiteral("quelmorin-quiz");
const QUrl PageUrl(QStringLiteral("quelmorin-quiz://player/player.html"));
const QUrl MovieUrl(QStringLiteral("quelmorin-quiz://player/movie.swf"));
// A plain name in the emulator's folder: nothing above it, nothing below.
const QRegularExpression PlayerFile(QStringLiteral("^/ruffle/([A-Za-z0-9_-][A-Za-z0-9_.-]*)$"));
// A page is replaced after this many visits, once the quiz has been away this long.
constexpr int PlaysPerPage = 10;
constexpr int RecycleAfterMs = 2000;

// The emulator's largest file, its WebAssembly build, is some 15 MB.
constexpr qint64 MaxPlayerFileBytes = qint64(64) * 1024 * 1024;

// Peer connections go past the page's content policy and the request filter, to any
// host, by UDP and TCP. The engine is told to send no UDP of its own, and to send TCP
// only through a proxy that cannot be reached: a broadcast address, which the system
// refuses for TCP before any packet leaves (and loopback is not exempt).
const QByteArray EngineFlags = QByteArrayLiteral(
    " --force-webrtc-ip-handling-policy=disable_non_proxied_udp"
    " --proxy-server=socks5://255.255.255.255:1 --proxy-bypass-list=<-loopback>");

// Collection on demand, so that a stopped movie gives its memory back. The emulator's
// WebAssembly compiled by the baseline compiler only, and each function when first called:
// the page's process holds some 130 MB instead of 220-270, at no visible cost in speed. A
// heap kept small, which the emulator's scripts, a few calls a frame, do not feel: some
// 20 MB less in a quiz.
const QByteArray V8Flags =
    QByteArrayLiteral("--expose-gc,--wasm-lazy-compilation,--liftoff-only,--optimize-for-size");

// As few processes as the page needs, each of which costs 15-20 MB before it does anything:
// one page, one process, so that a page replaced never leaves a second one behind; the sound
// output in our own process; and no second, unsandboxed, process-maker kept for helpers that
// nothing here starts.
const QByteArray FewProcesses = QByteArrayLiteral(
    " --renderer-process-limit=1 --disable-features=AudioServiceOutOfProcess"
    " --no-unsandboxed-zygote");

// And the page, with each of its frames, loses every peer connection interface before any
// script of its own runs, for good.
const QString NoPeerConnections = QStringLiteral(R"((() => {
    for (const name of Object.getOwnPropertyNames(window))
        if (/^(webkit)?RTC/.test(name))
            Object.defineProperty(window, name,
                                  {value: undefined, writable: false, configurable: false});
})();)");

// The emulator asks for game controllers at every frame, and the engine's first answer
// starts a thread in our process that polls for them for good: the page sees none.
const QString NoGamepads = QStringLiteral(R"((() => {
    Object.defineProperty(Navigator.prototype, "getGamepads",
                          {value: () => [], writable: false, configurable: false});
})();)");

// The page's process ended when the movie in it grows past this (resident, in MB): a quiz
// needs a fraction of it, and a school computer has no more to give.
constexpr qint64 MaxRendererMb = 512;
// A stopped movie whose page does not answer within this is stuck in a script of its own.
constexpr int StopAnswerMs = 500;
// After this long away from the quiz, its page goes, and with it all the page's process held.
constexpr int ReleaseAfterMs = 3 * 60 * 1000;

// Tests wait for it in seconds rather than minutes.
int releaseAfterMs() {
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("QUELMORIN_QUIZ_RELEASE_MS", &ok);
    return ok && ms > 0 ? ms : ReleaseAfterMs;
}

qint64 residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ')[0].toLongLong() >> 10;
    return 0;
}

QByteArray contentType(const QString& fileName) {
    if (fileName.endsWith(u".js")) return QByteArrayLiteral("text/javascript");
    if (fileName.endsWith(u".wasm")) return QByteArrayLiteral("application/wasm");
    if (fileName.endsWith(u".html")) return QByteArrayLiteral("text/html");
    return {};
}

// What the engine wants settled before it first starts, which is at the first view made.
void prepareEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    // Nothing on disk: neither the engine's nor the graphics driver's compiled shaders, nor
    // the page's compiled QML; all of it is read from the environment here, before the engine
    // starts. The engine's own notes (its set-up, a GPU it will not use) are no news to a
    // teacher in a terminal: only its fatal errors show, unless the user's own flags say
    // otherwise.
    QByteArray user = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (user.trimmed().isEmpty()) user = "--log-level=3";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            mergedEngineFlags(user, "--disable-gpu-shader-disk-cache" + EngineFlags + FewProcesses,
                              V8Flags));
    qputenv("QML_DISABLE_DISK_CACHE", "1");
    // No OpenGL at all: the driver and its compiler would take some 30 MB of the program's
    // memory for nothing, as everything here is drawn by the processor. The toolkit reads
    // this at its first use of OpenGL, which is the engine's, unless the user says otherwise.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    qputenv("MESA_SHADER_CACHE_DISABLE", "true");
    qputenv("MESA_GLSL_CACHE_DISABLE", "true");
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    // Drawn by the processor, as it would be through OpenGL on a school computer without a
    // graphics chip: the engine hands its frames over as pictures, and no GL context, nor the
    // driver behind it, is loaded into the program at all.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QtWebEngineQuick::initialize();
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // QT_LOGGING_RULES of the user's own still win.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

// Read whole beforehand: the engine reads what it is given on this thread, where a pipe or a
// file that grows would hold the window.
QIODevice* served(const QByteArray& bytes, QObject* owner) {
    auto* buffer = new QBuffer(owner);
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    return buffer;
}

// Serves the page, the emulator's files and the one movie; every other address fails.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(const QString& playerDir, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_playerDir(playerDir) {}

    // The movie as the host read and checked it; empty when none plays.
    QByteArray movie;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        QIODevice* device = nullptr;
        QByteArray type;
        if (job->requestMethod() != "GET" || url.host() != PageUrl.host()) {
            // nothing here
        } else if (path == u"/player.html" || path == u"/player.js" || path == u"/frames.js") {
            device = new QFile(u":/quiz"_qs + path, job);
            type = contentType(path);
            if (!device->open(QIODevice::ReadOnly)) device = nullptr;
        } else if (path == MovieUrl.path()) {
            if (!movie.isEmpty()) device = served(movie, job);
            type = QByteArrayLiteral("application/x-shockwave-flash");
        } else if (const QRegularExpressionMatch m = PlayerFile.match(path); m.hasMatch()) {
            const UnitFile file =
                readUnitFile(m_playerDir + u'/' + m.captured(1), MaxPlayerFileBytes);
            type = contentType(m.captured(1));
            if (file.status == UnitFile::Status::Read) device = served(file.bytes, job);
        }
        if (!device || type.isEmpty()) {
            qCDebug(quizViewLog) << "refused" << url;
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        job->reply(type, device);
    }

private:
    QString m_playerDir;
};

// Past the page's own content security policy, a second wall: nothing but our scheme.
class RequestFilter : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QByteArray scheme = info.requestUrl().scheme().toLatin1();
        if (scheme != Scheme && scheme != "data" && scheme != "blob") {
            qCDebug(quizViewLog) << "blocked" << info.requestUrl();
            info.block(true);
        }
    }
};

// What a page says, heard on its own object: news of a page that is gone goes with it.
class PageNews : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    std::function<void(const QString&)> onTitle;
    std::function<void(bool)> onLoaded;
    std::function<void()> onEnded;
    std::map<int, std::function<void(const QVariant&)>> answers;

public slots:
    void titled(const QString& title) {
        if (onTitle) onTitle(title);
    }
    void loaded(bool ok) {
        if (onLoaded) onLoaded(ok);
    }
    void ended() {
        if (onEnded) onEnded();
    }
    void answered(int token, const QVariant& result) {
        if (auto it = answers.find(token); it != answers.end()) {
            auto answer = std::move(it->second);
            answers.erase(it);
            answer(result);
        }
    }
    void said(const QString& line) { qCDebug(quizViewLog) << line; }
};

// The keys go where the focus is: into the view's window when the view takes the focus (the
// toolkit then leaves no widget with it), and back to the window around it when a widget
// takes it again, which the toolkit does not do by itself.
class KeysBack : public QObject {
public:
    KeysBack(QWidget* container, QWindow* view) : QObject(container), m_view(view) {
        connect(qApp, &QApplication::focusChanged, this, [this, container](QWidget*, QWidget* now) {
            if (now && now != container && QGuiApplication::focusWindow() == m_view &&
                now->window()->windowHandle())
                now->window()->windowHandle()->requestActivate();
        });
    }

    // Once the view's window is on screen: before that the request goes nowhere.
    void intoView() {
        if (m_view->isExposed() && QGuiApplication::focusWindow() != m_view)
            m_view->requestActivate();
    }

private:
    QWindow* m_view;
};

class WebQuizView : public QuizView {
public:
    WebQuizView(QWidget* parent, const QString& playerDir);
    ~WebQuizView() override;

    QWidget* widget() override;
    void play(const QByteArray& movie, const QString& optionsJson,
              const QColor& background) override;
    void stop() override;
    void focusMovie() override;
    void setPaused(bool paused) override;
    bool ready() const override { return m_pageReady && m_warm; }
    bool pageLoaded() const override { return m_pageReady; }
    bool receives(const QObject* target) const override;

private:
    void makePage();
    void freshPage(bool remake = true);
    void endRenderer();
    void rest();
    void watchMemory();
    void recyclePage();
    void loadPage();
    void focusAgain(bool last);
    void start();
    void titleChanged(const QString& title);
    void run(const QString& script, std::function<void(const QVariant&)> answer = {});
    qint64 rendererPid() const;
    bool pageActive() const;
    void setPageActive(bool active);
    // The host may leave either callback unset.
    void reportPlaying() {
        if (playing) playing();
    }
    void reportFailed(const QString& why) {
        if (failed) failed(why);
    }

    QQuickWebEngineProfile* m_profile = nullptr;
    SchemeHandler* m_schemes = nullptr;
    QWidget* m_parent = nullptr;
    // A window of its own inside the host's, made into the window's native child when first
    // shown: the window itself is never made anew, and draws as it did, without OpenGL.
    QQuickView* m_window = nullptr;
    QWidget* m_container = nullptr;  // made when first asked for; owns m_window from then on
    KeysBack* m_keys = nullptr;
    QQmlComponent* m_component = nullptr;
    QQuickItem* m_page = nullptr;
    PageNews* m_news = nullptr;
    int m_token = 0;
    QString m_options;
    QColor m_background = Qt::white;
    int m_attempt = 0;
    bool m_wanted = false;       // a movie should play once the page is ready
    bool m_preparing = false;    // the emulator should load once the page is ready
    bool m_focusWanted = false;  // the movie should have the keys once it is on
    bool m_pageLoading = false;
    bool m_pageReady = false;
    bool m_warm = false;  // the emulator's code is compiled on this page
    QTimer m_giveBack;
    QTimer m_recycle;
    QTimer m_release;
    QTimer m_stopAnswer;
    QTimer m_watch;
    int m_playsOnPage = 0;
};

WebQuizView::WebQuizView(QWidget* parent, const QString& playerDir) : m_parent(parent) {
    prepareEngine();
    // Off the record: the quiz leaves nothing on disk between runs.
    m_profile = new QQuickWebEngineProfile();
    m_profile->setHttpCacheType(QQuickWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_schemes = new SchemeHandler(playerDir, m_profile);
    m_profile->installUrlSchemeHandler(Scheme, m_schemes);
    m_profile->setUrlRequestInterceptor(new RequestFilter(m_profile));
    // Each before any script of the page's own, in every frame.
    for (const auto& [name, source] : {std::pair{u"no-peer-connections"_qs, NoPeerConnections},
                                       std::pair{u"no-gamepads"_qs, NoGamepads}}) {
        QWebEngineScript script;
        script.setName(name);
        script.setSourceCode(source);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(true);
        QMetaObject::invokeMethod(reinterpret_cast<QObject*>(m_profile->userScripts()), "insert",
                                  Q_ARG(QWebEngineScript, script));
    }

    m_window = new QQuickView();
    // Inside the window from the start, not a window of the program's own, even to a screen
    // reader, until the host places it.
    if (QWindow* top = parent ? parent->window()->windowHandle() : nullptr)
        m_window->setParent(top);
    m_window->setResizeMode(QQuickView::SizeRootObjectToView);
    m_window->setColor(Qt::white);
    m_component = new QQmlComponent(m_window->engine(), QUrl(u"qrc:/quiz/page.qml"_qs),
                                    QQmlComponent::PreferSynchronous, m_window);
    if (m_component->isError()) qCWarning(quizViewLog) << m_component->errorString();
    // The page takes its part of the window away when hidden: no timers, no sound output.
    QObject::connect(m_window, &QWindow::visibleChanged, m_profile, [this](bool visible) {
        if (!visible) rest();
    });
    // No page until a movie is wanted: a page has a process of its own, with the emulator
    // some 100 MB, which a pupil who never opens the evaluation would pay for nothing.
    // The engine itself is up from here on.

    // The engine takes a focus given while the view's window had none for no focus at all:
    // given again once the window has it, the page has the keys.
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, m_profile, [this](QWindow* now) {
        if (now != m_window || !m_page) return;
        m_page->setFocus(false);
        m_page->forceActiveFocus(Qt::ActiveWindowFocusReason);
        if (m_pageReady && m_wanted) run(QStringLiteral("quiz.focus();"));
    });

    m_recycle.setSingleShot(true);
    m_recycle.setInterval(RecycleAfterMs);
    QObject::connect(&m_recycle, &QTimer::timeout, m_profile, [this] { recyclePage(); });
    m_release.setSingleShot(true);
    QObject::connect(&m_release, &QTimer::timeout, m_profile, [this] {
        if (m_wanted) return;
        freshPage(false);
        m_giveBack.start();
    });
    m_stopAnswer.setSingleShot(true);
    m_stopAnswer.setInterval(StopAnswerMs);
    QObject::connect(&m_stopAnswer, &QTimer::timeout, m_profile, [this] {
        qCDebug(quizViewLog) << "the page did not answer: its process is ended";
        endRenderer();
    });
    // Often: a movie can take a gigabyte within a second.
    m_watch.setInterval(250);
    QObject::connect(&m_watch, &QTimer::timeout, m_profile, [this] { watchMemory(); });
    // Once the engine has let go of the movie: its frames and the page's process go
    // over a few rounds of the event loop.
    m_giveBack.setSingleShot(true);
    m_giveBack.setInterval(1000);
    QObject::connect(&m_giveBack, &QTimer::timeout, m_profile, [] {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

void WebQuizView::makePage() {
    m_news = new PageNews(m_window);
    m_news->onTitle = [this](const QString& title) { titleChanged(title); };
    m_news->onLoaded = [this](bool ok) {
        m_pageLoading = false;
        m_pageReady = ok;
        if (ok && m_preparing && !m_wanted) run(QStringLiteral("quiz.prepare();"));
        m_preparing = false;
        if (!m_wanted) return;
        if (ok)
            start();
        else
            reportFailed(u"the player page did not load"_qs);
    };
    m_news->onEnded = [this] {
        m_pageReady = m_pageLoading = m_warm = false;
        m_watch.stop();
        if (m_wanted) reportFailed(u"the page's process ended"_qs);
    };
    QObject* made = m_component->createWithInitialProperties(
        {{u"bridge"_qs, QVariant::fromValue<QObject*>(m_news)},
         {u"home"_qs, PageUrl},
         {u"profile"_qs, QVariant::fromValue<QObject*>(m_profile)},
         {u"backgroundColor"_qs, m_background},
         // Hidden until a movie is wanted: the engine freezes no page that shows.
         {u"visible"_qs, m_wanted}},
        m_window->engine()->rootContext());
    m_page = qobject_cast<QQuickItem*>(made);
    if (!m_page) {
        qCWarning(quizViewLog) << "the quiz page could not be made:" << m_component->errorString();
        delete made;
        m_page = new QQuickItem;
    }
    m_page->setParent(m_news);
    m_page->setParentItem(m_window->contentItem());
}

// A window container for the host's layout, the first time it is asked for.
QWidget* WebQuizView::widget() {
    if (!m_container) {
        m_container = QWidget::createWindowContainer(m_window, m_parent);
        m_container->setFocusPolicy(Qt::StrongFocus);
        m_container->setAcceptDrops(false);
        m_keys = new KeysBack(m_container, m_window);
    }
    return m_container;
}

bool WebQuizView::receives(const QObject* target) const {
    for (const QObject* o = target; o; o = o->parent())
        if (o == m_window || o == m_container) return true;
    return false;
}

// The page goes before the profile it was made with.
WebQuizView::~WebQuizView() {
    if (m_news) {
        m_news->disconnect();
        m_news->answers.clear();
        delete m_news;
    }
    if (m_container)
        delete m_container;
    else
        delete m_window;
    delete m_profile;
}

// A page of nothing in place of the one there, or none at all until one is wanted (an empty
// page has a process of its own too): the old page's process goes with it.
void WebQuizView::freshPage(bool remake) {
    m_recycle.stop();
    m_release.stop();
    m_stopAnswer.stop();
    m_watch.stop();
    m_playsOnPage = 0;
    PageNews* old = std::exchange(m_news, nullptr);
    if (old) {
        old->onTitle = nullptr;
        old->onLoaded = nullptr;
        old->onEnded = nullptr;
        old->answers.clear();
        m_page->setParentItem(nullptr);
    }
    m_page = nullptr;
    if (remake) makePage();
    delete old;
    m_pageReady = m_pageLoading = m_preparing = m_warm = false;
}

qint64 WebQuizView::rendererPid() const {
    return m_page ? m_page->property("renderProcessPid").toLongLong() : 0;
}

bool WebQuizView::pageActive() const {
    return !m_page || m_page->property("lifecycleState").toInt() == 0;
}

// Frozen, the hidden page runs no timers and keeps no sound output open.
void WebQuizView::setPageActive(bool active) {
    if (m_page) m_page->setProperty("lifecycleState", active ? 0 : 1);
}

// The page's process, stuck in a movie's script or grown too large, ends at once rather
// than when it pleases; a movie still wanted starts again on a fresh page.
void WebQuizView::endRenderer() {
    const qint64 pid = rendererPid();
    if (m_news) m_news->onEnded = nullptr;
    if (pid > 0) ::kill(pid_t(pid), SIGKILL);
    freshPage();
    m_giveBack.start();
    if (m_wanted) loadPage();
}

void WebQuizView::rest() {
    if (!m_page || m_wanted || !m_pageReady || m_stopAnswer.isActive() || !pageActive()) return;
    // Seen by the engine as hidden first: it freezes no page on show.
    m_page->setVisible(false);
    setPageActive(false);
}

void WebQuizView::watchMemory() {
    if (!m_wanted) return m_watch.stop();
    const qint64 mb = residentMb(rendererPid());
    if (mb <= MaxRendererMb) return;
    qCDebug(quizViewLog) << "the page's process holds" << mb << "MB: it is ended";
    ++m_attempt;
    m_wanted = false;
    m_schemes->movie.clear();
    endRenderer();
    if (outgrown) outgrown(MaxRendererMb);
}

// The page's process keeps some of what every movie held, whatever the page does (some
// 0.3 MB a visit): a page that has played is replaced by one in a process of its own,
// which loads unseen.
void WebQuizView::recyclePage() {
    m_recycle.stop();
    if (m_wanted) return;
    freshPage();
    m_preparing = true;
    loadPage();
    m_giveBack.start();
}

void WebQuizView::loadPage() {
    if (m_pageReady || m_pageLoading) return;
    m_pageLoading = true;
    if (!m_page) makePage();
    m_page->setProperty("url", PageUrl);
}

void WebQuizView::play(const QByteArray& movie, const QString& optionsJson,
                       const QColor& background) {
    ++m_attempt;
    m_wanted = true;
    m_recycle.stop();
    m_release.stop();
    m_watch.start();
    if (!m_page) makePage();
    if (!pageActive()) setPageActive(true);
    m_page->setVisible(true);
    m_schemes->movie = movie;
    m_options = optionsJson;
    m_background = background;
    m_window->setColor(background);
    m_page->setProperty("backgroundColor", background);
    if (m_pageReady)
        start();
    else
        loadPage();
}

void WebQuizView::stop() {
    ++m_attempt;
    m_wanted = false;
    m_watch.stop();
    m_schemes->movie.clear();
    m_release.start(releaseAfterMs());
    if (!m_pageReady) return;
    m_stopAnswer.start();
    run(QStringLiteral("quiz.stop(); true;"), [this](const QVariant&) {
        m_stopAnswer.stop();
        rest();
    });
    // The first movie on a fresh page starts some 0.2 s later than the next ones: one visit
    // in ten pays that, once the quiz has been away for a moment, or straight away should
    // the pupil keep coming back at once.
    if (++m_playsOnPage >= 2 * PlaysPerPage)
        recyclePage();
    else if (m_playsOnPage >= PlaysPerPage)
        m_recycle.start();
    // What the engine frees as the movie goes lies scattered among what it keeps, and
    // the allocator would hold on to those pages for good: some 1 MB at every visit.
    m_giveBack.start();
}

void WebQuizView::run(const QString& script, std::function<void(const QVariant&)> answer) {
    if (!m_page) return;
    const int token = answer ? ++m_token : 0;
    if (answer) m_news->answers[token] = std::move(answer);
    QMetaObject::invokeMethod(m_page, "run", Q_ARG(QVariant, script),
                              Q_ARG(QVariant, int(QWebEngineScript::MainWorld)),
                              Q_ARG(QVariant, token));
}

void WebQuizView::focusMovie() {
    m_focusWanted = true;
    widget()->setFocus(Qt::OtherFocusReason);
    m_keys->intoView();
    if (m_page) m_page->forceActiveFocus(Qt::OtherFocusReason);
    if (m_pageReady) run(QStringLiteral("quiz.focus();"));
}

// A view that took the focus before its page was there has the focus in the toolkit but
// not in the engine: it is given again once the page is there, and once the movie is on.
void WebQuizView::focusAgain(bool last) {
    if (!m_focusWanted || !m_container) return;
    if (last) m_focusWanted = false;
    // No widget's once the view's window has it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != m_container) return;
    if (!focus && QGuiApplication::focusWindow() != m_window)
        m_container->setFocus(Qt::OtherFocusReason);
    m_keys->intoView();
    if (m_page) m_page->forceActiveFocus(Qt::OtherFocusReason);
    run(QStringLiteral("quiz.focus();"));
}

void WebQuizView::setPaused(bool paused) {
    if (m_pageReady && m_wanted)
        run(QStringLiteral("quiz.pause(%1);").arg(paused ? u"true" : u"false"));
}

void WebQuizView::start() {
    focusAgain(false);
    run(QStringLiteral("quiz.play(%1, \"%2\", %3);")
            .arg(m_attempt)
            .arg(MovieUrl.toString(), m_options));
}

// The page reports "<attempt> loaded", "<attempt> playing", "<attempt> failed <why>", or
// what the movie asks through fscommand, "<attempt> command <name> <arguments>".
void WebQuizView::titleChanged(const QString& title) {
    if (title == u"prepared") {
        m_warm = true;
        return rest();
    }
    static const QRegularExpression news(u"^(\\d+) (loaded|playing|failed|command)(?: (.*))?$"_qs);
    const QRegularExpressionMatch m = news.match(title);
    if (!m.hasMatch() || m.captured(1).toInt() != m_attempt) return;
    if (m.captured(2) == u"loaded") {
        m_warm = true;
    } else if (m.captured(2) == u"playing") {
        m_warm = true;
        focusAgain(true);
        reportPlaying();
    } else if (m.captured(2) == u"command") {
        if (command) command(m.captured(3).section(u' ', 0, 0), m.captured(3).section(u' ', 1));
    } else
        reportFailed(m.captured(3));
}

}  // namespace

extern "C" Q_DECL_EXPORT QuizView* quelmorin_create_quiz_view(QWidget* parent,
                                                              const QString& playerDir) {
    return new WebQuizView(parent, playerDir);
}

#include "web_quiz_view.moc"
