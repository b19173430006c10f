#include "content/quiz/quiz_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QWindow>

#include "content/flash_movie.h"
#include "content/quiz/quiz_view.h"
#include "content/unit_file.h"

Q_LOGGING_CATEGORY(quizLog, "quelmorin.quiz", QtWarningMsg)

namespace {

// Beside the executable, as the rest of the unit: the view module and the emulator.
const QString ViewModule = QStringLiteral("quelmorin-quiz");
const QString PlayerFolder = QStringLiteral("ruffle");

// A cold start compiles the emulator first: about two seconds here, far more on a busy
// machine. Past this the emulator is taken to have failed.
constexpr int LoadTimeoutMs = 30000;

QString besideProgram(const QString& name) {
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// Why the movie at `path` cannot be played, for the quiz area; empty when it can. Read
// whole and looked through before the emulator gets it: a pipe there would hold the window,
// and the emulator keeps several times what a movie unpacks to, or shows nothing at all
// for one that is cut short.
QString movieRefusal(const QString& path) {
    const UnitFile file = readUnitFile(path, flash::MaxMovieBytes);
    const QString tooLarge = QStringLiteral(
                                 "O cuestionario «%1» é demasiado grande para reproducilo: "
                                 "descomprimido pasa de %2 MB.")
                                 .arg(path)
                                 .arg(flash::MaxMovieBytes >> 20);
    switch (file.status) {
        case UnitFile::Status::Missing:
            return QStringLiteral("Non se atopa o cuestionario: falta o ficheiro «%1».").arg(path);
        case UnitFile::Status::Unreadable:
            return QStringLiteral("Non se pode ler o cuestionario «%1»: %2.").arg(path, file.error);
        case UnitFile::Status::TooLarge:
            return tooLarge;
        case UnitFile::Status::Read:
            break;
    }
    const flash::MovieCheck check = flash::checkMovie(file.bytes);
    if (check.verdict != flash::MovieCheck::Verdict::Playable)
        qCDebug(quizLog) << "movie refused:" << check.detail;
    switch (check.verdict) {
        case flash::MovieCheck::Verdict::NotFlash:
            return QStringLiteral("O ficheiro «%1» non é unha película Flash.").arg(path);
        case flash::MovieCheck::Verdict::TooLarge:
            return tooLarge;
        case flash::MovieCheck::Verdict::Damaged:
            return QStringLiteral(
                       "O cuestionario «%1» está danado ou incompleto: non se pode reproducir.")
                .arg(path);
        case flash::MovieCheck::Verdict::Playable:
            break;
    }
    return {};
}

// The emulator's names for the control's settings; what it does not know it ignores.
QString scaleName(const QString& mode) {
    static const QStringList names = {QStringLiteral("showAll"), QStringLiteral("noBorder"),
                                      QStringLiteral("exactFit"), QStringLiteral("noScale")};
    for (const QString& name : names)
        if (name.compare(mode, Qt::CaseInsensitive) == 0) return name;
    return names.first();
}

QString qualityName(const QString& quality) {
    const QString q = quality.toLower();
    if (q == u"autolow") return QStringLiteral("low");
    if (q == u"autohigh") return QStringLiteral("high");
    return q.isEmpty() ? QStringLiteral("high") : q;
}

}  // namespace

QuizHost::QuizHost(const QByteArray& persistedSettings, const QString& programDir,
                   const QString& moduleSuffix, QWidget* parent)
    : QWidget(parent), m_programDir(programDir), m_moduleSuffix(moduleSuffix) {
    setFocusPolicy(Qt::StrongFocus);
    // The rest waits for the first visit: the window opens no slower for the quiz.
    flash::Decoded decoded = flash::decode(persistedSettings);
    if (decoded.settings)
        m_settings = *decoded.settings;
    else
        m_settingsError = decoded.error;
}

QuizHost::~QuizHost() = default;

QString QuizHost::message() const {
    return m_state == State::Failed ? m_message->text() : QString();
}

void QuizHost::makeArea() {
    if (m_stack) return;
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("quizMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(24);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAutoFillBackground(true);
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_message->setPalette(palette);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_message);

    m_loadTimeout.setSingleShot(true);
    m_loadTimeout.setInterval(LoadTimeoutMs);
    connect(&m_loadTimeout, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("O emulador de Flash non respondeu ao cargar «%1».").arg(m_moviePath));
    });
}

void QuizHost::setState(State state) {
    m_state = state;
}

void QuizHost::fail(const QString& text) {
    m_loadTimeout.stop();
    if (m_view) m_view->stop();
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
    setState(State::Failed);
}

void QuizHost::restart() {
    makeArea();
    if (!m_settingsError.isEmpty())
        return fail(QStringLiteral("Os axustes gardados do cuestionario non son válidos (%1).")
                        .arg(m_settingsError));
    // Looked for afresh at every visit: the file may have been put in place meanwhile.
    m_moviePath = quizLocalPath(m_settings.movie(), m_programDir);
    if (const QString refusal = movieRefusal(m_moviePath); !refusal.isEmpty()) return fail(refusal);
    if (!QFile::exists(besideProgram(PlayerFolder) + u"/ruffle.js"_qs))
        return fail(QStringLiteral("Non se atopa o emulador de Flash (Ruffle) en «%1».")
                        .arg(besideProgram(PlayerFolder)));
    if (!makeView()) return;

    m_stack->setCurrentWidget(m_view->widget());
    setState(State::Loading);
    m_loadTimeout.start();
    m_view->play(m_moviePath, playerOptions());
}

// The engine, loaded after the application is made, notes that it would rather have been
// set up before; it copes, and its notes on every first visit would only be noise.
static QtMessageHandler previousHandler = nullptr;
static void quietEngineNotes(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    static const QStringList notes = {
        QStringLiteral("Qt WebEngine seems to be initialized from a plugin"),
        QStringLiteral("QtWebEngineQuick::initialize() called with QCoreApplication"),
        QStringLiteral("Attribute Qt::AA_ShareOpenGLContexts must be set before"),
    };
    if (type == QtWarningMsg)
        for (const QString& note : notes)
            if (text.startsWith(note)) return;
    previousHandler(type, context, text);
}

bool QuizHost::makeView() {
    if (m_view) return true;
    previousHandler = qInstallMessageHandler(quietEngineNotes);
    QLibrary module(besideProgram(ViewModule + m_moduleSuffix));
    const auto create = reinterpret_cast<CreateQuizView>(module.resolve(CreateQuizViewSymbol));
    if (create) m_view.reset(create(this, besideProgram(PlayerFolder)));
    qInstallMessageHandler(previousHandler);
    if (!create) {
        fail(QStringLiteral("Non se puido cargar o reprodutor do cuestionario: %1.")
                 .arg(module.errorString()));
        return false;
    }
    m_view->playing = [this] {
        if (m_state != State::Loading) return;
        m_loadTimeout.stop();
        setState(State::Playing);
    };
    m_view->failed = [this](const QString& why) {
        if (m_state != State::Loading && m_state != State::Playing) return;
        qCDebug(quizLog) << "the emulator failed:" << why;
        fail(QStringLiteral("O emulador de Flash non puido reproducir «%1».").arg(m_moviePath));
    };
    m_stack->addWidget(m_view->widget());
    setFocusProxy(m_view->widget());
    keepWindowState();
    return true;
}

// The web view makes Qt recreate the window's native window, which a window manager then
// maps afresh, unmaximized: the window is asked again for the state it had.
void QuizHost::keepWindowState() {
    QWidget* top = window();
    const Qt::WindowStates states = top->windowState();
    if (!(states & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
    QTimer::singleShot(0, top, [top, states] {
        if (QWindow* native = top->windowHandle()) {
            native->setWindowStates(Qt::WindowNoState);
            native->setWindowStates(states);
        }
    });
}

QString QuizHost::playerOptions() const {
    const QJsonObject options{
        {u"quality"_qs, qualityName(m_settings.quality())},
        {u"scale"_qs, scaleName(m_settings.scaleMode())},
        {u"wmode"_qs, m_settings.windowMode().toLower()},
        {u"autoplay"_qs, u"on"_qs},
        {u"unmuteOverlay"_qs, u"hidden"_qs},
        {u"splashScreen"_qs, false},
        {u"letterbox"_qs, u"on"_qs},
        {u"contextMenu"_qs, u"off"_qs},
        {u"menu"_qs, false},
        {u"allowNetworking"_qs, u"none"_qs},
        {u"openUrlMode"_qs, u"deny"_qs},
        {u"allowFullscreen"_qs, false},
        {u"warnOnUnsupportedContent"_qs, false},
        {u"showSwfDownload"_qs, false},
        {u"upgradeToHttps"_qs, false},
    };
    return QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact));
}

// Clicks inside the quiz belong to the quiz, never to the window behind it.
void QuizHost::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void QuizHost::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

QString quizLocalPath(const QString& moviePath, const QString& programDir) {
    QString path = moviePath;
    path.replace(u'\\', u'/');
    QString base;
    if (path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 128 && path[1] == u':') {
        base = programDir + u"/drive_"_qs + path[0].toLower();
        path = path.mid(2);
    } else if (path.startsWith(u'/')) {
        base = QStringLiteral("/");
    } else {
        base = programDir;
    }
    // Each name as written when it exists, else the one entry that differs only in case.
    QString result = base;
    for (const QString& name : path.split(u'/', Qt::SkipEmptyParts)) {
        QString found = name;
        const QDir dir(result);
        if (!dir.exists(name)) {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot);
            for (const QString& entry : entries)
                if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                    found = entry;
                    break;
                }
        }
        result += (result.endsWith(u'/') ? QString() : QStringLiteral("/")) + found;
    }
    return result;
}
