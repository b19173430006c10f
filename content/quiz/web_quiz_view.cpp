// The quiz view module: the web engine page that runs the Flash emulator. Everything the
// page loads comes from the program's own files through one URL scheme; it reaches no
// network, follows no link and opens no window.

#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <unistd.h>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include "content/quiz/quiz_view.h"

Q_LOGGING_CATEGORY(quizViewLog, "quelmorin.quiz", QtWarningMsg)

namespace {

const QByteArray Scheme = QByteArrayLiteral("quelmorin-quiz");
const QUrl PageUrl(QStringLiteral("quelmorin-quiz://player/player.html"));
const QUrl MovieUrl(QStringLiteral("quelmorin-quiz://player/movie.swf"));
// A plain name in the emulator's folder: nothing above it, nothing below.
const QRegularExpression PlayerFile(QStringLiteral("^/ruffle/([A-Za-z0-9_-][A-Za-z0-9_.-]*)$"));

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
    // The GL context the engine shares with the window; set up now rather than with the
    // application, as start-up would otherwise pay for it.
    QtWebEngineQuick::initialize();
    QWebEngineUrlScheme scheme(Scheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
    // The engine's sandbox cannot start for root, and would take the quiz down with it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine's own notes (its set-up, a GPU it will not use) are no news to a teacher
    // in a terminal; only its fatal errors show. QT_LOGGING_RULES and flags of the user's
    // own still win.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--log-level=3");
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

// Serves the page, the emulator's files and the one movie; every other address fails.
class SchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    SchemeHandler(const QString& playerDir, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent), m_playerDir(playerDir) {}

    QString movie;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        const QUrl url = job->requestUrl();
        const QString path = url.path();
        QString file;
        QByteArray type;
        if (job->requestMethod() != "GET" || url.host() != PageUrl.host()) {
            // nothing here
        } else if (path == u"/player.html" || path == u"/player.js") {
            file = u":/quiz"_qs + path;
            type = contentType(path);
        } else if (path == MovieUrl.path()) {
            file = movie;
            type = QByteArrayLiteral("application/x-shockwave-flash");
        } else if (const QRegularExpressionMatch m = PlayerFile.match(path); m.hasMatch()) {
            file = m_playerDir + u'/' + m.captured(1);
            type = contentType(m.captured(1));
        }
        auto* device = new QFile(file, job);
        if (file.isEmpty() || type.isEmpty() || !device->open(QIODevice::ReadOnly)) {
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

// Stays on its one page: no links followed, no windows, no dialogs.
class Page : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return isMainFrame && url == PageUrl;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override {
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                  const QString& source) override {
        qCDebug(quizViewLog) << source << line << message;
    }
};

class WebQuizView : public QuizView {
public:
    WebQuizView(QWidget* parent, const QString& playerDir);
    ~WebQuizView() override;

    QWidget* widget() override { return m_view; }
    void play(const QString& moviePath, const QString& optionsJson) override;
    void stop() override;

private:
    void start();
    void titleChanged(const QString& title);
    void report(const std::function<void()>& news) {
        if (news) news();
    }

    QWebEngineProfile* m_profile = nullptr;
    SchemeHandler* m_schemes = nullptr;
    Page* m_page = nullptr;
    QWebEngineView* m_view = nullptr;
    QString m_options;
    int m_attempt = 0;
    bool m_wanted = false;  // a movie should play once the page is ready
    bool m_pageLoading = false;
    bool m_pageReady = false;
};

WebQuizView::WebQuizView(QWidget* parent, const QString& playerDir) {
    prepareEngine();
    // Off the record: the quiz leaves nothing on disk between runs.
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_profile->setSpellCheckEnabled(false);
    m_schemes = new SchemeHandler(playerDir, m_profile);
    m_profile->installUrlSchemeHandler(Scheme, m_schemes);
    m_profile->setUrlRequestInterceptor(new RequestFilter(m_profile));

    m_page = new Page(m_profile);
    QWebEngineSettings* s = m_page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::HyperlinkAuditingEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);
    s->setAttribute(QWebEngineSettings::ScreenCaptureEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

    QObject::connect(m_page, &QWebEnginePage::loadFinished, m_page, [this](bool ok) {
        m_pageLoading = false;
        m_pageReady = ok;
        if (!m_wanted) return;
        if (ok)
            start();
        else
            report([this] { failed(u"the player page did not load"_qs); });
    });
    QObject::connect(m_page, &QWebEnginePage::titleChanged, m_page,
                     [this](const QString& title) { titleChanged(title); });
    QObject::connect(m_page, &QWebEnginePage::renderProcessTerminated, m_page, [this] {
        m_pageReady = m_pageLoading = false;
        report([this] { failed(u"the page's process ended"_qs); });
    });

    m_view = new QWebEngineView(parent);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setAcceptDrops(false);
}

// The page goes before the profile it was made with.
WebQuizView::~WebQuizView() {
    m_page->disconnect();
    delete m_view;
    delete m_page;
    delete m_profile;
}

void WebQuizView::play(const QString& moviePath, const QString& optionsJson) {
    ++m_attempt;
    m_wanted = true;
    m_schemes->movie = moviePath;
    m_options = optionsJson;
    if (m_pageReady) {
        start();
    } else if (!m_pageLoading) {
        m_pageLoading = true;
        m_view->load(PageUrl);
    }
}

void WebQuizView::stop() {
    ++m_attempt;
    m_wanted = false;
    if (m_pageReady) m_page->runJavaScript(QStringLiteral("quiz.stop();"));
}

void WebQuizView::start() {
    m_page->runJavaScript(QStringLiteral("quiz.play(%1, \"%2\", %3);")
                              .arg(m_attempt)
                              .arg(MovieUrl.toString(), m_options));
}

// The page reports "<attempt> playing" or "<attempt> failed <why>".
void WebQuizView::titleChanged(const QString& title) {
    static const QRegularExpression news(u"^(\\d+) (playing|failed)(?: (.*))?$"_qs);
    const QRegularExpressionMatch m = news.match(title);
    if (!m.hasMatch() || m.captured(1).toInt() != m_attempt) return;
    if (m.captured(2) == u"playing")
        report(playing);
    else
        report([this, why = m.captured(3)] { failed(why); });
}

}  // namespace

extern "C" Q_DECL_EXPORT QuizView* quelmorin_create_quiz_view(QWidget* parent,
                                                              const QString& playerDir) {
    return new WebQuizView(parent, playerDir);
}
