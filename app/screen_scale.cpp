#include "app/screen_scale.h"

#include <QtGui/private/qhighdpiscaling_p.h>
#include <qpa/qplatformscreen.h>
#include <qpa/qplatformwindow.h>
#include <qpa/qwindowsysteminterface.h>

#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/control_table.h"
#include "app/main_window.h"

namespace scale {

namespace {

std::optional<double> commandLineFactor;

// How long the factors stay unchanged before the window counts as settled: the window
// manager's answers come within moments of each other.
constexpr int SettledMs = 1000;

// How long a window manager may take to quit once it has let the window go.
constexpr int FillCheckMs = 100;
constexpr int FillChecks = 30;

bool sensible(QSize size) {
    return size.width() > 0 && size.height() > 0 && size.width() < 1'000'000 &&
           size.height() < 1'000'000;
}

}  // namespace

double fitFactor(QSize screen, QSize client) {
    if (!sensible(screen) || !sensible(client)) return 1;
    if (screen.width() <= DesignScreen.width() && screen.height() <= DesignScreen.height())
        return 1;
    const double fit = std::min(double(client.width()) / DesignExtent.width(),
                                double(client.height()) / DesignExtent.height());
    // Rounded down, so that rounding the window's size to whole pixels never cuts the design.
    return std::clamp(std::floor(fit * 1000) / 1000, 1.0, MaxFactor);
}

double heldFactor(double asked, QSize client) {
    if (!sensible(client)) return asked;
    const double fit = std::min(double(client.width()) / DesignExtent.width(),
                                double(client.height()) / DesignExtent.height());
    if (asked <= fit) return asked;
    // Rounded down, so that the window's whole pixels never cut the design.
    return std::max(1.0, std::floor(fit * 100) / 100);
}

QString lowerScaleNotice(double asked, double held, QSize screen) {
    const QLocale galician(QLocale::Galician, QLocale::Spain);
    const auto number = [&galician](double v) {
        return galician.toString(v, 'g', QLocale::FloatingPointShortest);
    };
    return u"quelmorin: a escala %1 non cabe nesta pantalla (%2x%3); úsase %4."_qs.arg(
        number(asked), QString::number(screen.width()), QString::number(screen.height()),
        number(held));
}

void requestFactor(double factor) {
    commandLineFactor = factor;
}

bool parseFactor(const QString& text, double* factor) {
    const QString t = text.trimmed();
    if (t.compare(u"auto"_qs, Qt::CaseInsensitive) == 0) {
        *factor = 0;
        return true;
    }
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok || !(value >= 1 && value <= MaxFactor)) return false;
    *factor = value;
    return true;
}

double requestedFactor() {
    if (commandLineFactor) return *commandLineFactor;
    const QString value = qEnvironmentVariable("QUELMORIN_SCALE");
    double factor = 0;
    if (!value.isEmpty() && !parseFactor(value, &factor))
        qWarning(
            "QUELMORIN_SCALE=%s: non é «auto» nin un factor de 1 a %g; a escala axústase "
            "á pantalla.",
            qUtf8Printable(value), MaxFactor);
    return factor;
}

ScreenScaler::ScreenScaler(MainWindow& window, double requested) : m_window(window) {
    m_window.installEventFilter(this);
    connect(&m_window, &MainWindow::firstFrameSent, this, &ScreenScaler::keepFilling);
    const bool qtScaled = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
                          qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS");
    // The design's own size is Qt's unscaled one: nothing to set.
    if (requested == 1 || (requested == 0 && qtScaled)) return;
    m_fixed = requested;
    m_automatic = requested == 0;

    m_settled.setSingleShot(true);
    m_settled.setInterval(SettledMs);
    connect(&m_settled, &QTimer::timeout, this, &ScreenScaler::tellLowered);

    connect(qApp, &QGuiApplication::screenAdded, this, &ScreenScaler::watch);
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

ScreenScaler::~ScreenScaler() = default;

double ScreenScaler::factorOf(const QScreen* screen) {
    return screen ? QHighDpiScaling::factor(screen) : 1.0;
}

void ScreenScaler::watch(QScreen* screen) {
    // Queued: a new factor changes the screen's scaled geometry, and with it these signals.
    for (auto signal : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
        connect(
            screen, signal, this, [this, screen] { fit(screen); }, Qt::QueuedConnection);
    fit(screen);
}

void ScreenScaler::fit(QScreen* screen) {
    const QPlatformScreen* platform = screen->handle();
    if (!platform) return;
    // In the screen's own pixels: the scaled ones change with the factor.
    const QSize client = platform->availableGeometry().size().shrunkBy(m_frame);
    if (m_automatic) {
        setFactor(screen, fitFactor(platform->geometry().size(), client));
        return;
    }
    const double held = heldFactor(m_fixed, client);
    setFactor(screen, held);
    if (held < m_fixed) m_settled.start();
}

void ScreenScaler::tellLowered() {
    QScreen* screen = m_window.screen();
    if (!screen || !screen->handle() || m_told.contains(screen->name())) return;
    const double held = factorOf(screen);
    if (held >= m_fixed) return;
    m_told.insert(screen->name());
    qWarning().noquote() << lowerScaleNotice(m_fixed, held, screen->handle()->geometry().size());
}

void ScreenScaler::setFactor(QScreen* screen, double factor) {
    if (std::abs(factorOf(screen) - factor) < 1e-6) return;
    QHighDpiScaling::setScreenFactor(screen, factor);
    // Windows already on the screen keep their pixels; they learn their new size in the
    // design's pixels as if the window system had resized them.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->screen() != screen || !w->handle()) continue;
        const QRect native = w->handle()->geometry();
        QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            w, native);
        if (w->isExposed())
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
                w, QRect(QPoint(), native.size()));
    }
    if (m_window.windowHandle() && m_window.windowHandle()->screen() == screen) {
        m_window.refreshPointers();
        placeDesign();
    }
}

// The frame is known once the window manager has put the maximised window in it; the
// factors are fitted again to what is left for the design.
void ScreenScaler::learnFrame() {
    QWindow* w = m_window.windowHandle();
    if (!w || !w->handle() || !(m_window.windowState() & Qt::WindowMaximized)) return;
    const QMargins frame = w->handle()->frameMargins();
    if (frame == m_frame || frame.isNull()) return;
    m_frame = frame;
    for (QScreen* screen : QGuiApplication::screens()) fit(screen);
}

// A window manager that quits gives the window back the size it had before it was
// maximised, which leaves the picture buttons outside it, and keeps the window marked
// maximised; nobody is left to maximise it again. It moves and resizes the window first and
// goes after, so a window that falls short is looked at for a while.
void ScreenScaler::keepFilling() {
    // Asking after a window manager opens a connection of its own to the window system: not
    // before the first frame is out, and until then none has had the time to quit.
    if (!m_window.firstFrameOut()) return;
    const QScreen* screen = m_window.screen();
    if (!screen || !m_window.isVisible() || !(m_window.windowState() & Qt::WindowMaximized) ||
        m_window.frameGeometry().contains(screen->availableGeometry())) {
        m_fillChecks = 0;
        return;
    }
    if (m_window.platform().windowManagerRuns()) {
        if (++m_fillChecks < FillChecks)
            QTimer::singleShot(FillCheckMs, this, &ScreenScaler::keepFilling);
        return;
    }
    m_fillChecks = 0;
    m_window.setGeometry(screen->availableGeometry());
}

void ScreenScaler::placeDesign() {
    const bool scaled = factorOf(m_window.screen()) > 1 + 1e-6;
    m_window.placeDesign(scaled ? std::max(0, (m_window.width() - DesignExtent.width()) / 2) : 0);
}

bool ScreenScaler::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        QTimer::singleShot(0, this, &ScreenScaler::keepFilling);
    if (watched == &m_window && (m_automatic || m_fixed > 0)) {
        switch (event->type()) {
            case QEvent::Resize:
                placeDesign();
                // The frame's size comes with the window manager's answers that follow.
                QTimer::singleShot(0, this, &ScreenScaler::learnFrame);
                break;
            case QEvent::ScreenChangeInternal:
                m_window.refreshPointers();
                placeDesign();
                if (!m_automatic) m_settled.start();
                break;
            case QEvent::WindowStateChange: {
                // The window manager gives back the size the window had before it was
                // maximised, at the scale of that time, or of a state the quiz's first
                // visit passed through; restored, it has its designed size.
                const auto* change = static_cast<QWindowStateChangeEvent*>(event);
                if ((change->oldState() & Qt::WindowMaximized) &&
                    !(m_window.windowState() &
                      (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
                    m_window.resize(toPixels(DesignWidthTwips), toPixels(DesignHeightTwips));
                }
                QTimer::singleShot(0, this, &ScreenScaler::learnFrame);
                break;
            }
            case QEvent::Move:
                QTimer::singleShot(0, this, &ScreenScaler::learnFrame);
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace scale
