// A bounded random run of the real window over the real desktop, built with the
// sanitizers by the soak test: clicks on its controls and on the bare window, keys (Tab,
// Enter, Space and others) to whatever has the focus, the About and Help boxes answered by
// key or click, visits to the quiz with the real emulator, and the real player started and
// closed; then the way a user leaves: a click on the bare window while a player window is
// open, and "REMATAR". It fails if the program ends early or a player outlives it.
//
// Usage: soak UNIT_FOLDER [EVENTS] [SEED]   (the seed is printed; give it to replay a run)
// The window itself may be offscreen; DISPLAY names the X server the player and the
// window search use, which must outlive the soak (tests/soak.sh starts one).

#include <signal.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "app/main_window.h"
#include "media/player.h"
#include "platform/x11/desktop_platform.h"
#include "quiz/quiz_host.h"

namespace {

constexpr int DefaultEvents = 300;
constexpr quint32 DefaultSeed = 20240613;
constexpr int PaceMs = 40;            // between two events
constexpr int QuizWaitMs = 90000;     // a visit waits for the quiz to play or say why not
constexpr int PlayerWindowMs = 3000;  // for players just started to show their windows
constexpr int PlayerEndMs = 5000;

// Whether the process is there and has not ended (a zombie has ended).
bool running(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return false;
    const QByteArray fields = stat.readAll();
    const qsizetype name = fields.lastIndexOf(')');
    return name > 0 && fields.size() > name + 2 && fields[name + 2] != 'Z';
}

// The real desktop, keeping the players it starts so that none is left behind unseen.
class SoakDesktop : public DesktopPlatform {
public:
    using DesktopPlatform::DesktopPlatform;
    StartResult startProcess(const ProcessStart& start) override {
        const StartResult result = DesktopPlatform::startProcess(start);
        if (result.started) players << result.pid;
        return result;
    }
    void endProgram() override {
        ended = true;
        DesktopPlatform::endProgram();
    }
    QList<qint64> players;
    bool ended = false;
};

class Soak {
public:
    Soak(MainWindow& window, SoakDesktop& desktop, quint32 seed, int events)
        : m_window(window), m_desktop(desktop), m_random(seed), m_events(events) {}

    void start() {
        m_clock.start();
        QTimer::singleShot(0, [this] { step(); });
    }
    QMap<QString, int> done;
    qint64 elapsedMs() const { return m_clock.elapsed(); }

private:
    void step() {
        if (m_desktop.ended) return;
        if (m_waiting) {  // on the quiz, or on the players at the end
            QTimer::singleShot(PaceMs, [this] { step(); });
            return;
        }
        if (m_count == m_events) return leave();
        ++m_count;
        // Set first: a box opened by this event runs its own loop, and the next step
        // runs inside it.
        QTimer::singleShot(PaceMs, [this] { step(); });
        if (QWidget* box = QApplication::activeModalWidget())
            answer(box);
        else
            act();
    }

    void act() {
        const int roll = m_random.bounded(100);
        if (roll < 50)
            clickControl();
        else if (roll < 60)
            clickBareWindow();
        else if (roll < 97)
            pressKey(focused());
        else
            visitQuiz();
    }

    QWidget* focused() {
        QWidget* w = QApplication::focusWidget();
        return w ? w : &m_window;
    }

    void clickControl() {
        QList<QWidget*> shown;
        for (QWidget* w : m_window.controls())
            if (w->isVisible() && w->objectName() != u"Rematar") shown << w;
        QWidget* w = shown[m_random.bounded(int(shown.size()))];
        const QPoint at(m_random.bounded(w->width()), m_random.bounded(w->height()));
        ++done[u"clicks on controls"_qs];
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
    }

    void clickBareWindow() {
        for (int tries = 0; tries < 50; ++tries) {
            const QPoint at(m_random.bounded(m_window.width()),
                            m_random.bounded(m_window.height()));
            if (m_window.childAt(at)) continue;
            ++done[u"clicks on the bare window"_qs];
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, at);
            return;
        }
    }

    QPoint bareSpot() const {
        for (int y = m_window.height() - 1; y >= 0; y -= 7)
            for (int x = 0; x < m_window.width(); x += 7)
                if (!m_window.childAt(QPoint(x, y))) return {x, y};
        return {};
    }

    void pressKey(QWidget* target) {
        // Enter or Space on the exit button would end the run before its time.
        if (target->objectName() == u"Rematar") {
            ++done[u"keys"_qs];
            return QTest::keyClick(target, Qt::Key_Tab);
        }
        static const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_Tab, {}},    {Qt::Key_Tab, {}},    {Qt::Key_Backtab, Qt::ShiftModifier},
            {Qt::Key_Return, {}}, {Qt::Key_Enter, {}},  {Qt::Key_Space, {}},
            {Qt::Key_Space, {}},  {Qt::Key_Escape, {}}, {Qt::Key_Up, {}},
            {Qt::Key_Down, {}},   {Qt::Key_Left, {}},   {Qt::Key_Right, {}},
            {Qt::Key_A, {}},      {Qt::Key_F1, {}},
        };
        const auto& [key, modifiers] = keys[m_random.bounded(int(keys.size()))];
        ++done[u"keys"_qs];
        QTest::keyClick(target, key, modifiers);
    }

    // The About and Help boxes: a key, or a click on their one button.
    void answer(QWidget* box) {
        ++done[u"events on a box"_qs];
        const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
        if (!buttons.isEmpty() && m_random.bounded(3) == 0)
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
        else
            pressKey(QApplication::focusWidget() ? QApplication::focusWidget() : box);
    }

    // The evaluation, waited on until the quiz plays or says why not; now and then left
    // while it is still loading.
    void visitQuiz() {
        auto* evaluation = m_window.findChild<QAbstractButton*>(u"Avaliacion"_qs);
        ++done[u"quiz visits"_qs];
        QTest::mouseClick(evaluation, Qt::LeftButton);
        if (m_random.bounded(4) == 0) return;
        QuizHost* quiz = m_window.quizHost();
        const QDeadlineTimer deadline(QuizWaitMs);
        m_waiting = true;
        while (quiz->state() == QuizHost::State::Loading && !deadline.hasExpired())
            QTest::qWait(50);
        m_waiting = false;
        if (quiz->state() == QuizHost::State::Playing) ++done[u"quiz visits played"_qs];
    }

    // A box still open is closed; each click on the bare window closes one player window;
    // then the exit button.
    void leave() {
        m_waiting = true;
        // Leaving a quiz in the middle asks first: the user means it.
        auto* confirm = new QTimer(&m_window);
        QObject::connect(confirm, &QTimer::timeout, &m_window, [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (QAbstractButton* yes = box ? box->button(QMessageBox::Yes) : nullptr) yes->click();
        });
        confirm->start(100);
        while (QWidget* box = QApplication::activeModalWidget()) {
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::qWait(50);
        }
        QTest::qWait(PlayerWindowMs);
        for (int i = 0; i <= m_desktop.players.size() &&
                        m_desktop.findTopLevelWindow(player::PlayerWindowTitle);
             ++i) {
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, bareSpot());
            QTest::qWait(300);
        }
        QTest::mouseClick(m_window.findChild<QAbstractButton*>(u"Rematar"_qs), Qt::LeftButton);
    }

    MainWindow& m_window;
    SoakDesktop& m_desktop;
    QRandomGenerator m_random;
    int m_events;
    int m_count = 0;
    bool m_waiting = false;
    QElapsedTimer m_clock;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: soak UNIT_FOLDER [EVENTS] [SEED]\n");
        return 2;
    }
    const int events = args.size() > 2 ? args[2].toInt() : DefaultEvents;
    const quint32 seed = args.size() > 3 ? args[3].toUInt() : DefaultSeed;
    std::printf("soak: seed %u, %d events, unit %s\n", seed, events, qPrintable(args[1]));
    std::fflush(stdout);

    SoakDesktop desktop(args[1]);
    int status = 0;
    QMap<QString, int> done;
    qint64 ms = 0;
    {
        MainWindow window(unit::lumbral(), desktop);
        window.Form_Load();
        window.showMaximized();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) QApplication::setActiveWindow(&window);
        Soak soak(window, desktop, seed, events);
        soak.start();
        app.exec();
        done = soak.done;
        ms = soak.elapsedMs();
    }
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        std::printf("soak: %s %d\n", qPrintable(it.key()), it.value());

    // Players close on their own time once asked.
    const QDeadlineTimer deadline(PlayerEndMs);
    QList<qint64> left;
    for (qint64 pid : desktop.players) {
        while (running(pid) && !deadline.hasExpired()) QTest::qWait(50);
        if (running(pid)) left << pid;
    }
    std::printf("soak: %lld ms, %lld players started, %lld left after the exit\n",
                static_cast<long long>(ms), static_cast<long long>(desktop.players.size()),
                static_cast<long long>(left.size()));
    if (!desktop.ended) {
        std::printf("soak: FAILED: the program did not end through its exit button\n");
        status = 1;
    }
    if (!left.isEmpty()) {
        std::printf("soak: FAILED: players left running\n");
        for (qint64 pid : left) ::kill(pid_t(pid), SIGKILL);
        status = 1;
    }
    return status;
}
