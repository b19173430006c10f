#include <qpa/qplatformnativeinterface.h>
#include <qpa/qplatformscreen.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include "app/screen_scale.h"
#include "window_fixture.h"

// The design's factor, and the window on screens of several sizes, moved between them and
// losing one. Runs on the offscreen platform with the screens of screens.json.
class TestScreenScale : public QObject {
    Q_OBJECT

private slots:
    void fitFactor_data();
    void fitFactor();
    void parseFactor_data();
    void parseFactor();
    void heldFactor_data();
    void heldFactor();
    // Before any other sets a factor: the factors are the process's.
    void designSizeAsked();
    void fixedScaleTooLarge_data();
    void fixedScaleTooLarge();
    void windowFollowsItsScreen();
    void screenRemovedUnderTheWindow();
};

namespace {

QScreen* screenNamed(const QString& name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == name) return s;
    return nullptr;
}

// Puts the maximised window on `screen`, as dragging it there and maximising again would.
bool maximiseOn(QWidget& window, QScreen* screen) {
    window.showNormal();
    // Restored, the window takes its designed size at the old scale first.
    QTest::qWait(50);
    window.move(screen->geometry().topLeft() + QPoint(40, 40));
    window.showMaximized();
    const bool there = QTest::qWaitFor([&] {
        return window.screen() == screen && window.isMaximized() &&
               qAbs(window.frameGeometry().width() - screen->availableGeometry().width()) <= 2;
    });
    // The frame round it comes afterwards, and the factor is fitted again to it.
    QTest::qWait(200);
    return there;
}

// The offscreen platform's screens as its configuration lists them.
void configureScreens(const QJsonArray& screens) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto configuration = reinterpret_cast<QJsonObject (*)(QPlatformNativeInterface*)>(
        native->nativeResourceForIntegration("configuration"));
    auto setConfiguration =
        reinterpret_cast<void (*)(const QJsonObject&, QPlatformNativeInterface*)>(
            native->nativeResourceForIntegration("setConfiguration"));
    QVERIFY(configuration && setConfiguration);
    QJsonObject config = configuration(native);
    config[u"screens"_qs] = screens;
    setConfiguration(config, native);
}

}  // namespace

void TestScreenScale::fitFactor_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QSize>("client");  // of the maximised window
    QTest::addColumn<double>("factor");
    // The design's own screens keep it at its size.
    QTest::newRow("800x600") << QSize(800, 600) << QSize(800, 581) << 1.0;
    QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1024, 749) << 1.0;
    // Wider ones fit its height, taller ones its width.
    QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1366, 749) << 1.394;
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1920, 1061) << 1.975;
    QTest::newRow("2560x1440") << QSize(2560, 1440) << QSize(2560, 1421) << 2.646;
    QTest::newRow("1280x1024") << QSize(1280, 1024) << QSize(1280, 1005) << 1.718;
    QTest::newRow("portrait 1080x1920") << QSize(1080, 1920) << QSize(1080, 1901) << 1.449;
    // Screens smaller than the design, or that make no sense.
    QTest::newRow("smaller than the design") << QSize(1100, 500) << QSize(1100, 480) << 1.0;
    QTest::newRow("empty") << QSize(0, 0) << QSize(0, 0) << 1.0;
    QTest::newRow("negative client") << QSize(1920, 1080) << QSize(-4, 1061) << 1.0;
    QTest::newRow("huge") << QSize(100000, 100000) << QSize(100000, 100000) << 8.0;
}

void TestScreenScale::fitFactor() {
    QFETCH(QSize, screen);
    QFETCH(QSize, client);
    QFETCH(double, factor);
    QCOMPARE(scale::fitFactor(screen, client), factor);
    // What it gives fits: the design scaled is never larger than the client area.
    if (factor > 1 && factor < scale::MaxFactor) {
        QVERIFY(scale::DesignExtent.width() * factor <= client.width());
        QVERIFY(scale::DesignExtent.height() * factor <= client.height());
    }
}

void TestScreenScale::parseFactor_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("factor");
    QTest::newRow("design size") << "1" << true << 1.0;
    QTest::newRow("fixed") << "1.5" << true << 1.5;
    QTest::newRow("automatic") << "auto" << true << 0.0;
    QTest::newRow("below the design") << "0.5" << false << 0.0;
    QTest::newRow("zero") << "0" << false << 0.0;
    QTest::newRow("too large") << "20" << false << 0.0;
    QTest::newRow("not a number") << "grande" << false << 0.0;
    QTest::newRow("not a number either") << "nan" << false << 0.0;
}

void TestScreenScale::parseFactor() {
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, factor);
    double parsed = -1;
    QCOMPARE(scale::parseFactor(text, &parsed), accepted);
    if (accepted) QCOMPARE(parsed, factor);
}

void TestScreenScale::heldFactor_data() {
    QTest::addColumn<double>("asked");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("held");
    // The width holds it back on a 4:3 screen, the height on a wide one.
    QTest::newRow("2 on 1024x768") << 2.0 << QSize(1024, 749) << 1.37;
    QTest::newRow("2 on 1920x1080") << 2.0 << QSize(1920, 1061) << 1.97;
    QTest::newRow("fits") << 1.5 << QSize(1920, 1061) << 1.5;
    QTest::newRow("fits exactly") << 2.0 << QSize(1490, 1074) << 2.0;
    QTest::newRow("a pixel short") << 2.0 << QSize(1489, 1074) << 1.99;
    QTest::newRow("never below 1") << 3.0 << QSize(640, 480) << 1.0;
    QTest::newRow("no sense in the size") << 2.0 << QSize(0, 0) << 2.0;
}

void TestScreenScale::heldFactor() {
    QFETCH(double, asked);
    QFETCH(QSize, client);
    QFETCH(double, held);
    QCOMPARE(scale::heldFactor(asked, client), held);
}

namespace {

// What the program says on the console about its scale, kept while it lives.
class ScaleNotices {
public:
    ScaleNotices() { previous = qInstallMessageHandler(&ScaleNotices::keep); }
    ~ScaleNotices() { qInstallMessageHandler(previous); }
    QStringList said() const { return notices; }

private:
    static void keep(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        if (text.startsWith(u"quelmorin: a escala"))
            notices << text;
        else
            previous(type, context, text);
    }
    static inline QtMessageHandler previous = nullptr;
    static inline QStringList notices;
};

}  // namespace

// A fixed scale that a screen cannot hold would push the right-hand column and the last
// section buttons off it: it is lowered to the largest that fits, and said so once. The
// offscreen frame takes 2 pixels all round.
void TestScreenScale::fixedScaleTooLarge_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("notice");  // empty when the screen holds it
    QTest::newRow("2 on 1024x768")
        << "classic" << 2.0 << 1.36
        << "quelmorin: a escala 2 non cabe nesta pantalla (1024x768); úsase 1,36.";
    QTest::newRow("2 on 1280x1024")
        << "square" << 2.0 << 1.71
        << "quelmorin: a escala 2 non cabe nesta pantalla (1280x1024); úsase 1,71.";
    QTest::newRow("2.5 on 1920x1080")
        << "wide" << 2.5 << 2.0
        << "quelmorin: a escala 2,5 non cabe nesta pantalla (1920x1080); úsase 2.";
    QTest::newRow("2 on 1920x1080") << "wide" << 2.0 << 2.0 << "";
    QTest::newRow("1.3 on 1024x768") << "classic" << 1.3 << 1.3 << "";
}

void TestScreenScale::fixedScaleTooLarge() {
    QFETCH(QString, screen);
    QFETCH(double, asked);
    QFETCH(double, held);
    QFETCH(QString, notice);
    const ScaleNotices console;
    const qsizetype before = console.said().size();
    WindowFixture f;
    const scale::ScreenScaler scaler(f.window, asked);
    QScreen* s = screenNamed(screen);
    QVERIFY(maximiseOn(f.window, s));
    QTRY_COMPARE(scale::ScreenScaler::factorOf(s), held);
    // The whole design on the screen, the exit button's right edge included.
    QWidget* exit = f.control("Rematar");
    const QRect onScreen(exit->mapTo(&f.window, QPoint()), exit->size());
    QVERIFY2(onScreen.right() * held < s->handle()->geometry().width(),
             qPrintable(QString::number(onScreen.right() * held)));
    QVERIFY(f.window.height() >= scale::DesignExtent.height());
    if (!notice.isEmpty()) QTRY_COMPARE_WITH_TIMEOUT(console.said().size(), before + 1, 10000);
    // Said once: nothing more however long the window stays.
    QTest::qWait(2500);
    QCOMPARE(console.said().mid(before), notice.isEmpty() ? QStringList() : QStringList{notice});
}

// On each screen the window takes that screen's factor: the design fills the height, is
// centred, and the pointer is drawn for the scale; on the design's own screen all is as
// designed.
void TestScreenScale::windowFollowsItsScreen() {
    WindowFixture f;
    const scale::ScreenScaler scaler(f.window, 0);
    QWidget* intro = f.control("Introduccion");
    struct Case {
        const char* screen;
        double low, high;  // the factor, the frame's few pixels aside
    };
    for (const Case& c : {Case{"wide", 1.96, 2.02}, Case{"square", 1.70, 1.72},
                          Case{"classic", 1, 1}, Case{"wide", 1.96, 2.02}}) {
        QScreen* screen = screenNamed(QString::fromUtf8(c.screen));
        QVERIFY(screen);
        QVERIFY2(maximiseOn(f.window, screen), c.screen);
        const double factor = scale::ScreenScaler::factorOf(screen);
        QVERIFY2(factor >= c.low && factor <= c.high, qPrintable(QString::number(factor)));
        QTRY_VERIFY(qAbs(f.window.devicePixelRatioF() - factor) < 1e-3);
        // The design as a whole fits the window, its height all but filled when scaled.
        QVERIFY(f.window.height() >= scale::DesignExtent.height());
        if (factor > 1) QVERIFY(f.window.height() * factor < screen->handle()->geometry().height());
        const int left = factor > 1 ? (f.window.width() - scale::DesignExtent.width()) / 2 : 0;
        QTRY_COMPARE(f.window.designLeft(), left);
        QCOMPARE(intro->geometry(), QRect(20 + left, 40, 113, 49));
        QCOMPARE(intro->cursor().pixmap().size(), QSize(32, 32) * factor);
    }
}

// The screen the window is on goes away: the window carries on, on another screen at that
// screen's factor.
void TestScreenScale::screenRemovedUnderTheWindow() {
    WindowFixture f;
    const scale::ScreenScaler scaler(f.window, 0);
    QVERIFY(maximiseOn(f.window, screenNamed(u"square"_qs)));
    const QJsonArray before = {
        QJsonObject{{"name", "wide"}, {"x", 0}, {"y", 0}, {"width", 1920}, {"height", 1080}},
        QJsonObject{{"name", "square"}, {"x", 1920}, {"y", 0}, {"width", 1280}, {"height", 1024}},
        QJsonObject{{"name", "classic"}, {"x", 3200}, {"y", 0}, {"width", 1024}, {"height", 768}},
        QJsonObject{{"name", "broken"},
                    {"x", 4224},
                    {"y", 0},
                    {"width", 1920},
                    {"height", 1080},
                    {"logicalDpi", 0}}};
    QJsonArray after = before;
    after.removeAt(1);
    configureScreens(after);
    QTRY_VERIFY(f.window.screen() != nullptr && f.window.screen()->name() != u"square"_qs);
    const double factor = scale::ScreenScaler::factorOf(f.window.screen());
    QVERIFY(factor >= 1 && factor <= scale::MaxFactor);
    f.window.showMaximized();
    QTRY_VERIFY(qAbs(f.window.devicePixelRatioF() - factor) < 1e-3);
    f.click("Introduccion");
    QVERIFY(!f.control("Contido")->isHidden());
    // A screen without a resolution of its own is scaled by its pixels all the same.
    QVERIFY(maximiseOn(f.window, screenNamed(u"broken"_qs)));
    const double broken = scale::ScreenScaler::factorOf(f.window.screen());
    QVERIFY2(broken >= 1.96 && broken <= 2.02, qPrintable(QString::number(broken)));
    configureScreens(before);
}

// Asked for the design's own size, the window is as designed on every screen.
void TestScreenScale::designSizeAsked() {
    WindowFixture f;
    const scale::ScreenScaler scaler(f.window, 1);
    QVERIFY(maximiseOn(f.window, screenNamed(u"wide"_qs)));
    QCOMPARE(scale::ScreenScaler::factorOf(f.window.screen()), 1.0);
    QCOMPARE(f.control("Introduccion")->geometry(), QRect(20, 40, 113, 49));
}

QTEST_MAIN(TestScreenScale)
#include "test_screen_scale.moc"
