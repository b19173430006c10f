#pragma once

#include <QMargins>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QTimer>

class MainWindow;
class QScreen;

// The whole design scaled to the screen the window is on, places, fonts, pictures, the quiz
// and the pointer alike: each screen gets its own factor in Qt's device-independent
// scaling, so the program keeps working in the design's pixels and Qt paints them at the
// screen's resolution, crisp. A window moved to another screen takes that screen's factor.
namespace scale {

// What the design's controls cover, in pixels at 96 dpi: up to the right edge of the image
// buttons and the bottom of the text label.
inline constexpr QSize DesignExtent(745, 537);
// The largest screen the design was made for; there, and on smaller ones, it keeps its size.
inline constexpr QSize DesignScreen(1024, 768);
// Nothing larger is believed of a screen.
inline constexpr double MaxFactor = 8;

// The factor for a screen of `screen` pixels on which a maximised window has `client`
// pixels: the largest that fits the design into the client area, never below 1, and 1 on
// the design's own screens or for sizes that make no sense.
double fitFactor(QSize screen, QSize client);

// Of a factor asked for, what a maximised window with `client` pixels holds: that factor
// when the design fits in it, else the largest in hundredths that does, never below 1. A
// client area that makes no sense cannot say no.
double heldFactor(double asked, QSize client);

// What the console is told when a screen of `screen` pixels holds `held` of `asked`.
QString lowerScaleNotice(double asked, double held, QSize screen);

// A factor asked for from outside, 0 for the automatic one: the command line's if it gave
// one (requestFactor), else the environment's QUELMORIN_SCALE ("1" keeps the design's own
// size, "auto" or nothing fits it to the screen).
void requestFactor(double factor);
double requestedFactor();
// "auto" gives 0; a number from 1 to MaxFactor gives itself; anything else is refused.
bool parseFactor(const QString& text, double* factor);

// Keeps every screen's factor fitted for the window, from before it is first shown: as
// screens come, go or change, and once the window manager's frame is known. Centres the
// design across the window whenever it is scaled. A fixed factor that a screen cannot hold
// is lowered there, and the console told so once for each screen the window settles on. It
// keeps the maximised window filling its screen when no window manager is left to.
class ScreenScaler : public QObject {
    Q_OBJECT
public:
    // `requested` as requestedFactor() gives it. Qt's own scale settings in the environment
    // (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS) win over the automatic factor.
    ScreenScaler(MainWindow& window, double requested);
    ~ScreenScaler() override;

    // The factor of `screen` now.
    static double factorOf(const QScreen* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QScreen* screen);
    void fit(QScreen* screen);
    void setFactor(QScreen* screen, double factor);
    void learnFrame();
    void placeDesign();
    void tellLowered();
    void keepFilling();

    MainWindow& m_window;
    double m_fixed = 0;  // the factor for every screen, 0 when each gets its own
    bool m_automatic = false;
    QMargins m_frame;  // the window manager's frame round the maximised window, in pixels
    // The factor settles once the frame is known: the console hears of it after a quiet spell.
    QTimer m_settled;
    QSet<QString> m_told;  // screens whose lowered factor the console was told
    // Looks left for a window manager that may be quitting, while the window falls short.
    int m_fillChecks = 0;
};

}  // namespace scale
