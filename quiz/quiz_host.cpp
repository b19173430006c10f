#include "quiz/quiz_host.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHideEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QStackedLayout>
#include <QSysInfo>
#include <QTimer>
#include <QWindow>
#include <QtEndian>
#include <memory>

#include "quiz/flash_movie.h"
#include "quiz/gift.h"
#include "quiz/native_quiz.h"
#include "quiz/quiz_file.h"
#include "quiz/quiz_view.h"
#include "unit/unit_file.h"

Q_LOGGING_CATEGORY(quizLog, "quelmorin.quiz", QtWarningMsg)

namespace {

// Beside the executable, as the rest of the unit: the view module and the emulator.
const QString ViewModule = QStringLiteral("quelmorin-quiz");
const QString PlayerFolder = QStringLiteral("ruffle");

// A movie shows its first frame within this, or the quiz area says it did not; an engine
// still starting then, whose page has not loaded yet (well under a second here, far more on
// a busy machine), has the extra time once.
constexpr int FirstFrameMs = 10000;
constexpr int ColdStartMs = 20000;

// The engine is readied ahead only where it leaves this much memory free (MemAvailable, in
// MB): it holds some 60 MB from then on, and a visit some 120 MB more, which a 2 GB school
// computer with a browser open cannot always spare.
constexpr qint64 WarmUpMinAvailableMb = 1536;

qint64 availableMemoryMb() {
    QFile info(QStringLiteral("/proc/meminfo"));
    if (!info.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : info.readAll().split('\n'))
        if (line.startsWith("MemAvailable:"))
            return line.mid(13).trimmed().split(' ')[0].toLongLong() >> 10;
    return 0;
}

// A quiz file is a few kilobytes of text; a teacher's largest, with pictures, far less.
constexpr qint64 MaxQuizFileBytes = qint64(4) << 20;
// Problems of a quiz file listed in the quiz area; the check command lists them all.
constexpr int MaxProblemLines = 12;
// What a movie sends at its end: fscommand("quelmorin_resultado", "right/total") or
// "right/total/needed to pass".
const QString ResultCommand = QStringLiteral("quelmorin_resultado");

// What shows around a movie that paints nothing there: the window's own surface.
const QColor AreaColour(Qt::white);

QString besideProgram(const QString& name) {
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

bool playerInstalled() {
    return QFile::exists(besideProgram(PlayerFolder) + u"/ruffle.js"_qs);
}

// Why the movie at `path` cannot be played, for the quiz area; empty when it can, and then
// `movie` holds it. Read once, whole, and looked through before the emulator gets those very
// bytes: a pipe there would hold the window, a file swapped after the check would reach the
// emulator unchecked, and the emulator keeps several times what a movie unpacks to, or shows
// nothing at all for one that is cut short.
QString movieRefusal(const QString& path, QByteArray* movie) {
    UnitFile file = readUnitFile(path, flash::MaxMovieBytes);
    QString tooLarge = QStringLiteral(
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
    *movie = std::move(file.bytes);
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

// Plain text over the whole quiz area, centred and wrapped, on a ground of its own.
QLabel* areaLine(QWidget* area, const QString& name) {
    auto* label = new QLabel(area);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMargin(24);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    return label;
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

// A program that ends in the middle of an attempt keeps it as left unfinished.
QuizHost::~QuizHost() {
    leave();
}

QString QuizHost::message() const {
    return m_state == State::Failed ? m_message->text() : QString();
}

void QuizHost::makeArea() {
    if (m_stack) return;
    m_message = areaLine(this, QStringLiteral("quizMessage"));
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    palette.setColor(QPalette::WindowText, Qt::black);
    m_message->setPalette(palette);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_message);

    // Over the area until the movie's first frame: the view beneath is blank until then.
    m_loading = areaLine(this, QStringLiteral("quizLoading"));
    m_loading->hide();

    m_loadTimeout.setSingleShot(true);
    connect(&m_loadTimeout, &QTimer::timeout, this, [this] {
        if (m_view && !m_view->pageLoaded() && !std::exchange(m_coldWait, true))
            return m_loadTimeout.start(ColdStartMs);
        fail(QStringLiteral("O cuestionario «%1» non se mostrou: a película non debuxou nada en "
                            "%2 segundos.")
                 .arg(m_moviePath)
                 .arg(FirstFrameMs / 1000));
    });
}

void QuizHost::showLoading(bool cold, const QColor& ground) {
    QPalette palette = m_loading->palette();
    palette.setColor(QPalette::Window, ground);
    palette.setColor(QPalette::WindowText, ground.lightness() < 128 ? Qt::white : Qt::black);
    m_loading->setPalette(palette);
    QString text = QStringLiteral("A cargar o cuestionario…");
    if (cold) text += QStringLiteral("\nO reprodutor ponse en marcha: pode tardar uns segundos.");
    m_loading->setText(text);
    m_loading->setGeometry(rect());
    m_loading->show();
    m_loading->raise();
    // Told to a screen reader as it comes, as a dialog's text would be.
    QAccessibleEvent said(m_loading, QAccessible::Alert);
    QAccessible::updateAccessibility(&said);
}

void QuizHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_loading) m_loading->setGeometry(rect());
}

void QuizHost::setState(State state) {
    m_state = state;
}

void QuizHost::fail(const QString& text) {
    m_loadTimeout.stop();
    m_loading->hide();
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
    if (!m_unitFolder.isEmpty()) {
        const unit::FoundFile found = quiz_file::find(m_settings.movie(), m_unitFolder);
        if (found.problem)
            return fail(u"Non se pode abrir o cuestionario: %1."_qs.arg(found.problem->message));
        m_moviePath = found.path;
    }
    if (isQuizFile()) return playQuizFile();
    m_movieTouched = false;
    QByteArray movie;
    if (const QString refusal = movieRefusal(m_moviePath, &movie); !refusal.isEmpty())
        return fail(refusal);
    if (!playerInstalled())
        return fail(QStringLiteral("Non se atopa o emulador de Flash (Ruffle) en «%1».")
                        .arg(besideProgram(PlayerFolder)));
    if (!m_view && !loadView()) return;
    placeView();

    m_stack->setCurrentWidget(m_view->widget());
    setState(State::Loading);
    const bool cold = !m_view->ready();
    m_coldWait = false;
    m_loadTimeout.start(FirstFrameMs);
    QColor background = movieBackground(movie);
    if (!background.isValid()) background = AreaColour;
    showLoading(cold, background);
    m_view->play(movie, playerOptions(), background);
    if (isVisible()) takeKeyboard();
}

bool QuizHost::hasKeyboard() const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus))) return true;
    return m_view && m_view->receives(QGuiApplication::focusWindow());
}

void QuizHost::takeKeyboard() {
    if (m_native && m_stack->currentWidget() == m_native) return m_native->focusFirst();
    if (m_view && (m_state == State::Loading || m_state == State::Playing))
        m_view->focusMovie();
    else
        setFocus(Qt::OtherFocusReason);
}

// Only for a Flash movie, and only where the memory the engine holds is to spare: otherwise
// the first visit loads it, and says so.
void QuizHost::prepare() {
    if (isQuizFile()) return;
    if (m_view || m_state != State::Idle || !m_settingsError.isEmpty()) return;
    if (!m_settings.movie().endsWith(u".swf"_qs, Qt::CaseInsensitive)) return;
    if (availableMemoryMb() < WarmUpMinAvailableMb || !playerInstalled()) return;
    makeArea();
    loadView();
}

// Every showing starts the quiz afresh, so nothing plays while it is hidden. A minimised
// window hides it too, but only for a while: that leaves the movie as it is.
void QuizHost::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) leave();
    if (event->spontaneous() || !m_view) return;
    if (m_state == State::Loading || m_state == State::Playing) {
        m_loadTimeout.stop();
        m_loading->hide();
        m_view->stop();
        setState(State::Idle);
    }
}

// The engine, loaded after the application is made, notes that it would rather have been
// set up before, and that it has no OpenGL, as it is told; it copes, and its notes on every
// first visit would only be noise.
static QtMessageHandler previousHandler = nullptr;
static void quietEngineNotes(QtMsgType type, const QMessageLogContext& context,
                             const QString& text) {
    static const QStringList notes = {
        QStringLiteral("Qt WebEngine seems to be initialized from a plugin"),
        QStringLiteral("QtWebEngineQuick::initialize() called with QCoreApplication"),
        QStringLiteral("Attribute Qt::AA_ShareOpenGLContexts must be set before"),
        // It is told to draw without OpenGL, and does.
        QStringLiteral("QXcbIntegration: Cannot create platform OpenGL context"),
        QStringLiteral("No suitable graphics backend found"),
        // The engine's QML types, registered as it loads: notes for their authors.
        QStringLiteral("QWebEngineCertificateError is neither a QObject"),
        QStringLiteral("QWebEngineFullScreenRequest is neither a QObject"),
        QStringLiteral("QWebEngineLoadingInfo is neither a QObject"),
    };
    if (type == QtWarningMsg)
        for (const QString& note : notes)
            if (text.startsWith(note)) return;
    previousHandler(type, context, text);
}

void QuizHost::placeView() {
    if (m_viewPlaced) return;
    m_viewPlaced = true;
    // A window of its own over the view's: a plain widget would be drawn under it.
    m_loading->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_loading->setAttribute(Qt::WA_NativeWindow);
    m_stack->addWidget(m_view->widget());
    setFocusProxy(m_view->widget());
}

bool QuizHost::eventFilter(QObject* watched, QEvent* event) {
    // A key or a click that reaches the movie: from then on, leaving loses an attempt. The
    // event's type is looked at first: this sees every object's events, some of them sent
    // while the object is being destroyed, when it may no longer be asked anything.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
        m_state == State::Playing && m_viewPlaced && !m_movieTouched) {
        QWidget* view = m_view->widget();
        if (watched->isWidgetType()) {
            auto* target = static_cast<QWidget*>(watched);
            if (target == view || view->isAncestorOf(target)) m_movieTouched = true;
        } else if (m_view->receives(watched)) {
            m_movieTouched = true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool QuizHost::loadView() {
    // For the rest of the run: the engine also has its say a moment after it is made.
    [[maybe_unused]] static const bool quiet = [] {
        previousHandler = qInstallMessageHandler(quietEngineNotes);
        return true;
    }();
    QLibrary module(besideProgram(ViewModule + m_moduleSuffix));
    const auto create = reinterpret_cast<CreateQuizView>(module.resolve(CreateQuizViewSymbol));
    if (create) m_view.reset(create(this, besideProgram(PlayerFolder)));
    if (!create) {
        fail(QStringLiteral("Non se puido cargar o reprodutor do cuestionario: %1.")
                 .arg(module.errorString()));
        return false;
    }
    m_view->playing = [this] {
        if (m_state != State::Loading) return;
        m_loadTimeout.stop();
        m_loading->hide();
        setState(State::Playing);
        m_movieStarted = QDateTime::currentDateTime();
        if (m_paused) m_view->setPaused(true);
    };
    m_view->command = [this](const QString& command, const QString& args) {
        movieCommand(command, args);
    };
    QCoreApplication::instance()->installEventFilter(this);
    m_view->outgrown = [this](qint64 limitMb) {
        if (m_state != State::Loading && m_state != State::Playing) return;
        fail(QStringLiteral("O cuestionario «%1» precisou máis de %2 MB de memoria e detívose "
                            "para non esgotar a do ordenador.")
                 .arg(m_moviePath)
                 .arg(limitMb));
    };
    m_view->failed = [this](const QString& why) {
        if (m_state != State::Loading && m_state != State::Playing) return;
        qCDebug(quizLog) << "the emulator failed:" << why;
        fail(QStringLiteral("O emulador de Flash non puido reproducir «%1».").arg(m_moviePath));
    };
    return true;
}

QString QuizHost::playerOptions() const {
    const QJsonObject options{
        {u"quality"_qs, qualityName(m_settings.quality())},
        {u"scale"_qs, scaleName(m_settings.scaleMode())},
        {u"wmode"_qs, m_settings.windowMode().toLower()},
        {u"autoplay"_qs, u"on"_qs},
        {u"unmuteOverlay"_qs, u"hidden"_qs},
        {u"splashScreen"_qs, false},
        // As the control did: the movie's own background and whatever it draws beyond its
        // stage fill the rest of the area, never black bars.
        {u"letterbox"_qs, u"off"_qs},
        // Its own address, for what the movie resolves against it.
        {u"base"_qs, u"quelmorin-quiz://player/"_qs},
        {u"contextMenu"_qs, u"off"_qs},
        {u"menu"_qs, false},
        // The emulator hands a movie's fscommand (its score, at the end) to the page only with
        // networking and script access allowed. The page's own walls still hold: its content
        // policy, request filter and engine switches let nothing leave the program's files,
        // and no page or window is opened for the movie.
        {u"allowNetworking"_qs, u"all"_qs},
        {u"allowScriptAccess"_qs, true},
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

QColor movieBackground(const QByteArray& movie) {
    if (movie.size() < 8) return {};
    QByteArray body;
    if (movie.startsWith("FWS")) {
        body = movie.mid(8);
    } else if (movie.startsWith("CWS")) {
        // zlib after the 8-byte header; qUncompress wants the expected size in front.
        const quint32 length = qFromLittleEndian<quint32>(movie.constData() + 4);
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(length > 8 ? length - 8 : 0, sized.data());
        body = qUncompress(sized + movie.mid(8));
    }
    if (body.isEmpty()) return {};
    // The stage rectangle (5 bits of field width, four fields), frame rate and count.
    const int bits = quint8(body[0]) >> 3;
    qsizetype at = (5 + 4 * bits + 7) / 8 + 4;
    // The first tags, up to the first frame: the colour comes before anything is shown.
    while (at + 2 <= body.size()) {
        const quint16 head = qFromLittleEndian<quint16>(body.constData() + at);
        const int code = head >> 6;
        qsizetype length = head & 0x3F;
        at += 2;
        if (length == 0x3F) {
            if (at + 4 > body.size()) return {};
            length = qFromLittleEndian<quint32>(body.constData() + at);
            at += 4;
        }
        if (code == 9 && length >= 3 && at + 3 <= body.size())
            return QColor(quint8(body[at]), quint8(body[at + 1]), quint8(body[at + 2]));
        if (code == 0 || code == 1) return {};  // the end, or the first frame shown
        at += length;
    }
    return {};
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

void QuizHost::setQuizRules(const unit::QuizRules& rules, const QString& unitTitle) {
    m_rules = rules;
    m_unitTitle = unitTitle;
}

bool QuizHost::isQuizFile() const {
    return m_settingsError.isEmpty() &&
           m_settings.movie().endsWith(u".gift"_qs, Qt::CaseInsensitive);
}

// Read once a visit, and never by the web engine, which a quiz file does without.
void QuizHost::playQuizFile() {
    const UnitFile file = readUnitFile(m_moviePath, MaxQuizFileBytes);
    switch (file.status) {
        case UnitFile::Status::Missing:
            return fail(QStringLiteral("Non se atopa o cuestionario: falta o ficheiro «%1».")
                            .arg(m_moviePath));
        case UnitFile::Status::Unreadable:
            return fail(QStringLiteral("Non se pode ler o cuestionario «%1»: %2.")
                            .arg(m_moviePath, file.error));
        case UnitFile::Status::TooLarge:
            return fail(QStringLiteral("O cuestionario «%1» é demasiado grande: pasa de %2 MB.")
                            .arg(m_moviePath)
                            .arg(MaxQuizFileBytes >> 20));
        case UnitFile::Status::Read:
            break;
    }
    const gift::Quiz quiz = gift::parse(file.bytes);
    QStringList notes;
    for (const gift::Problem& problem : quiz.problems)
        notes << (problem.line > 0
                      ? QStringLiteral("Liña %1: %2").arg(problem.line).arg(problem.message)
                      : problem.message);
    if (quiz.questions.isEmpty()) {
        QStringList lines{QStringLiteral("O cuestionario «%1» non ten ningunha pregunta que se "
                                         "poida facer.")
                              .arg(m_moviePath)};
        if (!notes.isEmpty()) lines << QString() << notes.mid(0, MaxProblemLines);
        if (notes.size() > MaxProblemLines)
            lines << QStringLiteral("(e %1 problemas máis)").arg(notes.size() - MaxProblemLines);
        return fail(lines.join(u'\n'));
    }
    if (!m_native) {
        m_native = new NativeQuiz(this);
        m_native->setAccessibleName(accessibleName());
        m_stack->addWidget(m_native);
        connect(m_native, &NativeQuiz::attemptEnded, this, &QuizHost::keep);
    }
    m_native->leave();
    m_native->setQuiz(m_unitTitle, quiz.questions, m_rules, notes);
    m_native->setPaused(m_paused);
    m_stack->setCurrentWidget(m_native);
    setState(State::Playing);
    if (isVisible()) takeKeyboard();
}

bool QuizHost::inAttempt() const {
    if (m_native && m_stack->currentWidget() == m_native) return m_native->inAttempt();
    return m_view && m_state == State::Playing && m_movieTouched;
}

void QuizHost::leave() {
    if (m_native) m_native->leave();
    m_movieTouched = false;
}

void QuizHost::setPaused(bool paused) {
    m_paused = paused;
    if (m_native) m_native->setPaused(paused);
    if (m_view && m_state == State::Playing) m_view->setPaused(paused);
}

void QuizHost::keep(const results::Attempt& attempt) {
    if (m_rules.resultsFolder.isEmpty()) return;
    const QString error = results::append(m_rules.resultsFolder, attempt);
    if (!error.isEmpty()) qCWarning(quizLog) << "result not kept:" << error;
    if (m_native && sender() == m_native) m_native->setKeptNote(error);
}

// The movie's score is kept as a finished attempt, as a quiz file's is.
void QuizHost::movieCommand(const QString& command, const QString& args) {
    if (command != ResultCommand || m_state != State::Playing) return;
    const QStringList parts = args.split(u'/');
    bool scored = parts.size() == 2 || parts.size() == 3, totalled = false, needs = true;
    const int score = scored ? parts[0].trimmed().toInt(&scored) : 0;
    const int total = scored ? parts[1].trimmed().toInt(&totalled) : 0;
    const int needed = parts.size() == 3     ? parts[2].trimmed().toInt(&needs)
                       : m_rules.toPass >= 0 ? m_rules.toPass
                                             : (total + 1) / 2;
    if (!scored || !totalled || !needs || total <= 0 || score < 0 || score > total) {
        qCDebug(quizLog) << "the movie sent a result that is none:" << args;
        return;
    }
    m_movieTouched = false;
    results::Attempt attempt;
    attempt.started = m_movieStarted.isValid() ? m_movieStarted : QDateTime::currentDateTime();
    attempt.computer = QSysInfo::machineHostName();
    attempt.unit = m_unitTitle;
    attempt.score = score;
    attempt.total = total;
    attempt.finished = true;
    attempt.passed = score >= needed;
    attempt.seconds = attempt.started.secsTo(QDateTime::currentDateTime());
    keep(attempt);
}
