/*
 * Shows a quiz of parsed GIFT questions as a widget with three pages in a stacked layout: start,
 * question and final. setQuiz loads the questions, rules and notes and shows the start page. start
 * picks and orders the questions into m_asked, and each one then passes through showQuestion,
 * answer (called by a button, a key or the time-up timer) and next, until finish shows the score
 * and emits attemptEnded. m_screen records the stage, and answer, next and the clock do nothing
 * outside their own stage. The clock keeps the time left in m_leftMs and the time since it last
 * ran in m_sinceResume, so pausing or answering banks the elapsed part.
 */
#include "quiz/native_quiz.h"

#include <QAccessible>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QStackedLayout>
#include <QSysInfo>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {

// The quiz area's own ground, as the movie's, and the faces of its buttons.
const QColor Ground(255, 255, 192);
const QColor Ink(0, 0, 0);
const QColor AnswerFace(226, 234, 250);
const QColor ActionFace(30, 60, 150);
// answer paints the right answer's button with RightFace and a wrong choice with WrongFace.
const QColor RightFace(150, 215, 150);
const QColor WrongFace(240, 160, 160);
const QColor RightInk(0, 110, 0);
const QColor WrongInk(180, 0, 0);
// The bar switches to BarEndingColour in the last three seconds.
const QColor BarColour(30, 60, 150);
const QColor BarEndingColour(200, 40, 0);

// Sizes in the design's pixels; the window's scale makes them crisp on any screen.
constexpr int Margin = 16;
constexpr int AnswerMinHeight = 44;
// Sets only how often the bar repaints. The end of time comes from a separate single-shot timer,
// so it does not drift with the ticks.
constexpr int TickMs = 100;

// One key cap per answer button, A to F, also used in each button's accessible name.
const QString Letters = QStringLiteral("ABCDEF");

// Returns a copy of base with a size in pixels and the given weight.
QFont sized(const QFont& base, int pixels, bool bold = false) {
    QFont f = base;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Plain text format shows the file's text literally, so a `<` in a question is never taken for
// rich text. parent must not be null, because its font is read.
QLabel* textLabel(QWidget* parent, const QString& name, int pixels, bool bold = false) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(sized(parent->font(), pixels, bold));
    return label;
}

// A count of 1 gives the singular form. Any other count, 0 included, fills %1 in the plural, so
// plural(3, …, `%1 preguntas.`) gives 3 preguntas.
QString plural(int n, const QString& one, const QString& many) {
    return n == 1 ? one : many.arg(n);
}

}  // namespace

// The time left for a question: a bar that empties and the whole seconds beside it. Its
// value, for a screen reader, changes once a second; the bar itself moves smoothly.
class QuizCountdown : public QProgressBar {
public:
    explicit QuizCountdown(QWidget* parent) : QProgressBar(parent) {
        setObjectName(QStringLiteral("quizCountdown"));
        setAccessibleName(QStringLiteral("Tempo que queda"));
        setTextVisible(true);
        setFixedHeight(22);
    }

    // Whole seconds round up, so 2001 ms left shows 3 s and only 0 ms shows 0 s; the range's
    // maximum rounds the limit the same way. update runs on every call so the bar can follow
    // leftMs between changes of value.
    void show(int leftMs, int limitMs) {
        m_leftMs = leftMs;
        m_limitMs = limitMs;
        const int seconds = (leftMs + 999) / 1000;
        setRange(0, (limitMs + 999) / 1000);
        if (value() != seconds) setValue(seconds);
        setFormat(QStringLiteral("%1 s").arg(seconds));
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Room for a three-digit label is kept at the right, so the track does not change width as
        // the digits change.
        const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("888 s")) + 8;
        QRectF track = box.adjusted(0, 3, -textWidth, -3);
        p.setPen(QPen(Ink, 1));
        p.setBrush(Qt::white);
        p.drawRect(track);
        // The fill is the share of time left, clamped to 0–1; with no limit the bar is empty.
        const double share = m_limitMs > 0 ? double(m_leftMs) / m_limitMs : 0;
        QRectF filled = track.adjusted(2, 2, -2, -2);
        filled.setWidth(filled.width() * std::clamp(share, 0.0, 1.0));
        p.setPen(Qt::NoPen);
        // The last 3000 ms are drawn in the ending colour.
        p.setBrush(m_leftMs <= 3000 ? BarEndingColour : BarColour);
        p.drawRect(filled);
        p.setPen(Ink);
        p.drawText(QRectF(box.right() - textWidth, box.top(), textWidth, box.height()),
                   Qt::AlignRight | Qt::AlignVCenter, format());
    }

private:
    int m_leftMs = 0;
    int m_limitMs = 0;
};

// Expands across the page and asks for height for width, so an answer that wraps gets a taller
// button. It is not auto-default; keyPressEvent handles Return itself.
QuizButton::QuizButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent), m_face(AnswerFace) {
    setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QuizButton::setFace(const QColor& face) {
    m_face = face;
    update();
}

// The cap takes room from the text, so the height needed for a given width changes and the layout
// is told.
void QuizButton::setKeyCap(const QString& key) {
    m_keyCap = key;
    updateGeometry();
    update();
}

// The text area lies inside both focus rings plus 6 px. With a key cap, the left edge moves right
// by the font height and 12 px more to leave room for the cap.
QRect QuizButton::textRect(const QRect& box) const {
    const int inset = RingWidth + RingInnerWidth + 6;
    QRect r = box.adjusted(inset, inset, -inset, -inset);
    if (!m_keyCap.isEmpty()) r.setLeft(r.left() + fontMetrics().height() + 12);
    return r;
}

// Wraps the text into the text area a button this wide would have, then adds the same inset back
// on both sides, never going below AnswerMinHeight. The 1000 and 10000 heights only leave room to
// wrap, and the width of at least 1 keeps the measuring rectangle from being empty.
int QuizButton::heightForWidth(int width) const {
    const QRect r = textRect(QRect(0, 0, width, 1000));
    const QRect needed = fontMetrics().boundingRect(QRect(0, 0, std::max(r.width(), 1), 10000),
                                                    Qt::TextWordWrap, text());
    return std::max(AnswerMinHeight, needed.height() + 2 * (RingWidth + RingInnerWidth + 6));
}

// Asks for the unwrapped text plus 48 px, at least 160 px, and the height that width needs.
QSize QuizButton::sizeHint() const {
    const int width = std::max(160, fontMetrics().horizontalAdvance(text()) + 48);
    return {width, heightForWidth(width)};
}

QSize QuizButton::minimumSizeHint() const {
    return {120, AnswerMinHeight};
}

void QuizButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool down = isDown();
    // A face darker than mid lightness gets white ink. The action buttons' dark blue face does,
    // while the pale answer, right and wrong faces keep black.
    const bool dark = m_face.lightness() < 128;
    p.setPen(QPen(Ink, 1));
    // A pressed button's face darkens and its text shifts by one pixel.
    p.setBrush(down ? m_face.darker(115) : m_face);
    p.drawRoundedRect(box, 6, 6);

    // As thick as the window's own ring: dark outside, white inside, under the text.
    if (hasFocus()) {
        // Each ring is a rounded rectangle with a smaller one inside it; the path's default
        // odd-even fill paints only the band between them.
        const auto ring = [&p, this](qreal inset, qreal width, const QColor& colour) {
            QPainterPath path;
            const QRectF outer = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
            path.addRoundedRect(outer, 6, 6);
            path.addRoundedRect(outer.adjusted(width, width, -width, -width), 4, 4);
            p.fillPath(path, colour);
        };
        // The white band lies just inside the dark one, so the ring shows on any face.
        ring(0, RingWidth, Ink);
        ring(RingWidth, RingInnerWidth, Qt::white);
    }

    const QColor ink = dark ? Qt::white : Ink;
    QRect text = textRect(rect());
    if (down) text.translate(1, 1);
    // The cap is a circle one font height plus 4 px across, placed left of the text area and
    // centred on the button's height, with its letter in bold.
    if (!m_keyCap.isEmpty()) {
        const int side = fontMetrics().height() + 4;
        const QRectF cap(text.left() - side - 8, rect().center().y() - side / 2.0, side, side);
        p.setPen(QPen(ink, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(cap);
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(cap, Qt::AlignCenter, m_keyCap);
    }
    p.setFont(font());
    p.setPen(ink);
    // Text is centred when there is no cap and aligned left beside a cap.
    p.drawText(text,
               Qt::AlignVCenter | (m_keyCap.isEmpty() ? Qt::AlignHCenter : Qt::AlignLeft) |
                   Qt::TextWordWrap,
               this->text());
}

// Return and Enter click the focused button with a brief pressed look. Auto-repeats are ignored,
// so a held key does not also click the next button that takes the focus after answering.
void QuizButton::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        animateClick();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

NativeQuiz::NativeQuiz(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("nativeQuiz"));
    setAccessibleName(QStringLiteral("Cuestionario"));
    setAutoFillBackground(true);
    // The quiz sets its own palette, so its ground and ink stay the same under any system theme.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Ground);
    palette.setColor(QPalette::WindowText, Ink);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Ink);
    setPalette(palette);
    // A line edit and a tick box show their focus as the buttons do.
    setStyleSheet(
        QStringLiteral("QLineEdit { border: 2px solid #808080; background: white; padding: 4px; }"
                       "QLineEdit:focus { border: 4px solid black; padding: 2px; }"
                       "QCheckBox { padding: 4px; border: 3px solid transparent; }"
                       "QCheckBox:focus { border: 3px solid black; }"
                       "QCheckBox::indicator { width: 18px; height: 18px; }"
                       "QListWidget { border: 1px solid #808080; background: white; }"
                       "QListWidget:focus { border: 3px solid black; }"));

    // The single-shot timer ends the question when time runs out by calling answer(-1); the tick
    // only repaints the bar.
    m_timeUp.setSingleShot(true);
    connect(&m_timeUp, &QTimer::timeout, this, [this] { answer(-1); });
    m_tick.setInterval(TickMs);
    connect(&m_tick, &QTimer::timeout, this, &NativeQuiz::tick);

    // Each make function adds its own page to m_pages, so the layout must exist before they run.
    m_pages = new QStackedLayout(this);
    makeStartPage();
    makeQuestionPage();
    makeFinalPage();
    m_pages->setCurrentWidget(m_startPage);
}

NativeQuiz::~NativeQuiz() = default;

void NativeQuiz::makeStartPage() {
    m_startPage = new QWidget(this);
    m_startPage->setObjectName(QStringLiteral("quizStartPage"));
    auto* layout = new QVBoxLayout(m_startPage);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(10);
    m_title = textLabel(m_startPage, QStringLiteral("quizTitle"), 26, true);
    m_title->setAlignment(Qt::AlignHCenter);
    m_unitLabel = textLabel(m_startPage, QStringLiteral("quizUnit"), 14);
    m_unitLabel->setAlignment(Qt::AlignHCenter);
    m_unitLabel->setStyleSheet(QStringLiteral("color: #404040;"));
    m_rulesText = textLabel(m_startPage, QStringLiteral("quizRules"), 17);
    m_nameLabel = textLabel(m_startPage, QStringLiteral("quizNameLabel"), 16);
    // AutoText replaces the plain text format that textLabel set. The `&` marks the letter whose
    // shortcut setBuddy sends to the name field.
    m_nameLabel->setText(QStringLiteral("O teu &nome (se queres):"));
    m_nameLabel->setTextFormat(Qt::AutoText);
    m_name = new QLineEdit(m_startPage);
    m_name->setObjectName(QStringLiteral("quizName"));
    m_name->setAccessibleName(QStringLiteral("O teu nome"));
    m_name->setFont(sized(font(), 17));
    m_name->setMaxLength(80);
    m_nameLabel->setBuddy(m_name);
    m_moreTime =
        new QCheckBox(QStringLiteral("Máis &tempo: o dobre para cada pregunta"), m_startPage);
    m_moreTime->setObjectName(QStringLiteral("quizMoreTime"));
    m_moreTime->setFont(sized(font(), 16));
    // Toggling the box reruns showStart, which rewrites the rules with the new time limit.
    connect(m_moreTime, &QCheckBox::toggled, this, [this] { showStart(); });
    m_notes = textLabel(m_startPage, QStringLiteral("quizNotes"), 13);
    m_notes->setAccessibleName(QStringLiteral("Avisos sobre o ficheiro do cuestionario"));
    auto* notesArea = new QScrollArea(m_startPage);
    notesArea->setObjectName(QStringLiteral("quizNotesArea"));
    notesArea->setWidget(m_notes);
    m_notes->setAutoFillBackground(false);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    notesArea->setWidgetResizable(true);
    notesArea->setFrameShape(QFrame::NoFrame);
    // The scroll areas take no focus, so Tab moves between the controls only.
    notesArea->setFocusPolicy(Qt::NoFocus);
    notesArea->viewport()->setAutoFillBackground(false);
    m_lastNote = textLabel(m_startPage, QStringLiteral("quizLastNote"), 15, true);
    m_lastNote->setStyleSheet(QStringLiteral("color: #b40000;"));
    // Hidden until setKeptNote gives it a note.
    m_lastNote->hide();
    m_start = new QuizButton(QStringLiteral("Comezar"), m_startPage);
    m_start->setObjectName(QStringLiteral("quizStart"));
    m_start->setFace(ActionFace);
    m_start->setFont(sized(font(), 20, true));
    connect(m_start, &QAbstractButton::clicked, this, &NativeQuiz::start);

    layout->addWidget(m_title);
    layout->addWidget(m_unitLabel);
    layout->addSpacing(6);
    layout->addWidget(m_rulesText);
    layout->addSpacing(6);
    layout->addWidget(m_nameLabel);
    layout->addWidget(m_name);
    layout->addWidget(m_moreTime);
    layout->addWidget(notesArea, 1);
    layout->addStretch(1);
    layout->addWidget(m_lastNote);
    layout->addWidget(m_start);
    m_pages->addWidget(m_startPage);
}

void NativeQuiz::makeQuestionPage() {
    m_questionPage = new QWidget(this);
    m_questionPage->setObjectName(QStringLiteral("quizQuestionPage"));
    auto* layout = new QVBoxLayout(m_questionPage);
    layout->setContentsMargins(Margin, Margin - 4, Margin, Margin);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    m_progress = textLabel(m_questionPage, QStringLiteral("quizProgress"), 15, true);
    // Kept to one line beside the countdown, which takes the rest of the row.
    m_progress->setWordWrap(false);
    m_countdown = new QuizCountdown(m_questionPage);
    m_countdown->setFont(sized(font(), 15, true));
    top->addWidget(m_progress);
    top->addWidget(m_countdown, 1);
    layout->addLayout(top);

    m_question = textLabel(m_questionPage, QStringLiteral("quizQuestion"), 20, true);
    auto* questionArea = new QScrollArea(m_questionPage);
    questionArea->setObjectName(QStringLiteral("quizQuestionArea"));
    questionArea->setWidget(m_question);
    // The scroll area paints its widget's ground; the question sits on the quiz's own.
    m_question->setAutoFillBackground(false);
    m_question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    questionArea->setWidgetResizable(true);
    questionArea->setFrameShape(QFrame::NoFrame);
    questionArea->setFocusPolicy(Qt::NoFocus);
    questionArea->viewport()->setAutoFillBackground(false);
    questionArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretch 2 gives the question area most of the spare height.
    layout->addWidget(questionArea, 2);

    // MaxAnswers buttons are made once and reused; showQuestion hides those a question does not
    // use. Each click passes the button's index to answer.
    for (int i = 0; i < gift::MaxAnswers; ++i) {
        auto* button = new QuizButton(QString(), m_questionPage);
        button->setObjectName(QStringLiteral("quizAnswer%1").arg(i + 1));
        button->setFont(sized(font(), 17));
        button->setKeyCap(Letters.mid(i, 1));
        connect(button, &QAbstractButton::clicked, this, [this, i] { answer(i); });
        m_answers << button;
        layout->addWidget(button);
    }

    m_verdict = textLabel(m_questionPage, QStringLiteral("quizVerdict"), 18, true);
    m_feedback = textLabel(m_questionPage, QStringLiteral("quizFeedback"), 15);
    m_next = new QuizButton(QStringLiteral("Seguinte"), m_questionPage);
    m_next->setObjectName(QStringLiteral("quizNext"));
    m_next->setFace(ActionFace);
    m_next->setFont(sized(font(), 18, true));
    connect(m_next, &QAbstractButton::clicked, this, &NativeQuiz::next);
    layout->addWidget(m_verdict);
    layout->addWidget(m_feedback);
    layout->addWidget(m_next);
    m_pages->addWidget(m_questionPage);
}

void NativeQuiz::makeFinalPage() {
    m_finalPage = new QWidget(this);
    m_finalPage->setObjectName(QStringLiteral("quizFinalPage"));
    auto* layout = new QVBoxLayout(m_finalPage);
    layout->setContentsMargins(Margin, Margin, Margin, Margin);
    layout->setSpacing(8);
    m_scoreLabel = textLabel(m_finalPage, QStringLiteral("quizScore"), 44, true);
    m_scoreLabel->setAlignment(Qt::AlignHCenter);
    m_passed = textLabel(m_finalPage, QStringLiteral("quizPassed"), 34, true);
    m_passed->setAlignment(Qt::AlignHCenter);
    m_needed = textLabel(m_finalPage, QStringLiteral("quizNeeded"), 15);
    m_needed->setAlignment(Qt::AlignHCenter);
    m_missedTitle = textLabel(m_finalPage, QStringLiteral("quizMissedTitle"), 16, true);
    // finish fills this list with each missed question and its right answer.
    m_missedList = new QListWidget(m_finalPage);
    m_missedList->setObjectName(QStringLiteral("quizMissed"));
    m_missedList->setAccessibleName(QStringLiteral("Preguntas falladas e as súas respostas"));
    m_missedList->setFont(sized(font(), 15));
    m_missedList->setWordWrap(true);
    m_missedList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_missedList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_missedList->setSpacing(2);
    m_missedList->setAlternatingRowColors(true);
    // Shows why a result was not kept; setKeptNote sets it once the attempt has ended.
    m_keptNote = textLabel(m_finalPage, QStringLiteral("quizKeptNote"), 15, true);
    m_keptNote->setStyleSheet(QStringLiteral("color: #b40000;"));
    m_restart = new QuizButton(QStringLiteral("Comezar de novo"), m_finalPage);
    m_restart->setObjectName(QStringLiteral("quizRestart"));
    m_restart->setFace(ActionFace);
    m_restart->setFont(sized(font(), 18, true));
    // Restart returns to the start page rather than going straight into a new attempt.
    connect(m_restart, &QAbstractButton::clicked, this, &NativeQuiz::showStart);
    layout->addWidget(m_scoreLabel);
    layout->addWidget(m_passed);
    layout->addWidget(m_needed);
    layout->addWidget(m_missedTitle);
    layout->addWidget(m_missedList, 1);
    layout->addWidget(m_keptNote);
    layout->addWidget(m_restart);
    m_pages->addWidget(m_finalPage);
}

// Replaces the quiz and returns to the start page. The clock is stopped first, so a running
// question cannot time out on the new data. Any notes are listed under one heading for the
// teacher, and their area hides when there are none.
void NativeQuiz::setQuiz(const QString& unitTitle, const QList<gift::Question>& questions,
                         const unit::QuizRules& rules, const QStringList& notes) {
    stopClock();
    m_unitTitle = unitTitle;
    m_questions = questions;
    m_rules = rules;
    m_asked.clear();
    m_notes->setText(notes.isEmpty()
                         ? QString()
                         : QStringLiteral("Avisos para o profesorado:\n") + notes.join(u'\n'));
    // The notes area has no member of its own and is found by the object name given in
    // makeStartPage.
    findChild<QScrollArea*>(QStringLiteral("quizNotesArea"))->setVisible(!notes.isEmpty());
    m_lastNote->clear();
    // Signals are blocked so that setting the box does not run showStart through toggled; it runs
    // once below.
    m_moreTime->blockSignals(true);
    m_moreTime->setChecked(rules.moreTime);
    m_moreTime->blockSignals(false);
    showStart();
}

// 0 means no limit. For example, 30 seconds a question with the box ticked gives 60000 ms.
int NativeQuiz::timeLimitMs() const {
    if (m_rules.secondsPerQuestion <= 0) return 0;
    const int factor = m_moreTime->isChecked() ? 2 : 1;
    return m_rules.secondsPerQuestion * 1000 * factor;
}

// The number of right answers needed, never more than the questions asked. A negative rule means
// half, rounded up, so 7 asked need 4; a rule of 10 with 8 asked needs 8.
int NativeQuiz::toPass() const {
    const int asked =
        m_rules.draw > 0 ? std::min<int>(m_rules.draw, m_questions.size()) : m_questions.size();
    if (m_rules.toPass < 0) return (asked + 1) / 2;
    return std::min(m_rules.toPass, asked);
}

void NativeQuiz::showStart() {
    stopClock();
    // The focus moves only when the start page is newly shown, so toggling the more-time box,
    // which calls this again, leaves the focus on the box.
    const bool wasShown = m_screen == Screen::Start;
    m_screen = Screen::Start;
    // The same count start uses: draw when positive, capped by the number of questions.
    const int count =
        m_rules.draw > 0 ? std::min<int>(m_rules.draw, m_questions.size()) : m_questions.size();
    m_title->setText(QStringLiteral("Cuestionario de avaliación"));
    m_unitLabel->setText(m_unitTitle);
    m_unitLabel->setVisible(!m_unitTitle.isEmpty());
    QStringList lines;
    lines << plural(count, QStringLiteral("Unha pregunta."), QStringLiteral("%1 preguntas."));
    const int seconds = timeLimitMs() / 1000;
    lines << (seconds == 0 ? QStringLiteral("Sen límite de tempo.")
                           : plural(seconds, QStringLiteral("Tes un segundo para cada unha."),
                                    QStringLiteral("Tes %1 segundos para cada unha.")));
    lines << plural(toPass(), QStringLiteral("Para aprobar hai que acertar unha."),
                    QStringLiteral("Para aprobar hai que acertar %1."));
    lines << QStringLiteral(
        "Responde coas teclas 1 a 6 ou A a F, co rato, "
        "ou con Tab e Intro.");
    m_rulesText->setText(lines.join(u'\n'));
    m_nameLabel->setVisible(m_rules.askName);
    m_name->setVisible(m_rules.askName);
    m_moreTime->setVisible(m_rules.secondsPerQuestion > 0);
    // With no questions the start button stays disabled.
    m_start->setEnabled(count > 0);
    // The title and rules go into the button's accessible description, where assistive tools can
    // read them when it takes the focus.
    m_start->setAccessibleDescription(m_title->text() + u'\n' + m_rulesText->text());
    m_pages->setCurrentWidget(m_startPage);
    if (!wasShown && isVisible()) focusFirst();
}

// Puts the focus on each screen's first action: the name field when a name is asked, otherwise
// start; the first answer; next; or restart.
void NativeQuiz::focusFirst() {
    switch (m_screen) {
        case Screen::Start:
            (m_rules.askName ? static_cast<QWidget*>(m_name) : m_start)
                ->setFocus(Qt::OtherFocusReason);
            break;
        case Screen::Question:
            m_answers.first()->setFocus(Qt::OtherFocusReason);
            break;
        case Screen::Feedback:
            m_next->setFocus(Qt::OtherFocusReason);
            break;
        case Screen::Final:
            m_restart->setFocus(Qt::OtherFocusReason);
            break;
    }
}

// Draws and orders the questions into m_asked, resets the score and answers, and starts timing the
// attempt before showing the first question.
void NativeQuiz::start() {
    if (m_questions.isEmpty()) return;
    QList<int> order(m_questions.size());
    std::iota(order.begin(), order.end(), 0);
    auto* random = QRandomGenerator::global();
    const int count =
        m_rules.draw > 0 ? std::min<int>(m_rules.draw, m_questions.size()) : m_questions.size();
    // The order is shuffled whenever a subset is drawn, so the kept questions are random. With 10
    // questions, a draw of 4 and no shuffle, four random indices are kept and then sorted.
    if (count < order.size() || m_rules.shuffle) {
        std::shuffle(order.begin(), order.end(), *random);
        order.resize(count);
        // Drawn but not shuffled: asked in the file's order.
        if (!m_rules.shuffle) std::sort(order.begin(), order.end());
    }
    m_asked.clear();
    for (int i : std::as_const(order)) {
        // Each question is copied, so shuffling its answers leaves m_questions untouched.
        // True/false questions keep Verdadeiro before Falso.
        gift::Question q = m_questions[i];
        if (m_rules.shuffle && !q.trueFalse)
            std::shuffle(q.answers.begin(), q.answers.end(), *random);
        m_asked << q;
    }
    m_given.clear();
    m_missed.clear();
    m_score = 0;
    m_index = 0;
    m_lastNote->hide();
    m_keptNote->hide();
    // m_started records when the attempt began and m_attemptClock how long it has run; attempt
    // reads both.
    m_started = QDateTime::currentDateTime();
    m_attemptClock.start();
    showQuestion();
}

// Fills the question page for m_asked[m_index] and starts its clock with the full limit.
void NativeQuiz::showQuestion() {
    const gift::Question& q = m_asked[m_index];
    m_screen = Screen::Question;
    m_progress->setText(QStringLiteral("Pregunta %1 de %2").arg(m_index + 1).arg(m_asked.size()));
    QString text = q.text;
    // A question with only a title shows the title instead.
    if (!q.title.isEmpty() && q.text.isEmpty()) text = q.title;
    m_question->setText(text);
    m_question->setAccessibleName(text);
    for (int i = 0; i < m_answers.size(); ++i) {
        QuizButton* button = m_answers[i];
        // Buttons past the question's answers are hidden and disabled, so neither clicks nor keys
        // can reach them; every face is reset from the last feedback.
        const bool used = i < q.answers.size();
        button->setVisible(used);
        button->setEnabled(used);
        button->setFace(AnswerFace);
        if (!used) continue;
        button->setText(q.answers[i].text);
        button->setAccessibleName(QStringLiteral("%1: %2").arg(Letters[i]).arg(q.answers[i].text));
        button->setAccessibleDescription(QString());
    }
    // Read with the first answer as it takes the focus: where the question is, and what.
    m_answers.first()->setAccessibleDescription(
        QStringLiteral("%1. %2").arg(m_progress->text(), text));
    m_verdict->hide();
    m_feedback->hide();
    m_next->hide();
    // Each question starts with the whole limit; time left on the previous one is not carried
    // over.
    m_limitMs = timeLimitMs();
    m_leftMs = m_limitMs;
    m_countdown->setVisible(m_limitMs > 0);
    if (m_limitMs > 0) m_countdown->show(m_leftMs, m_limitMs);
    m_pages->setCurrentWidget(m_questionPage);
    focusFirst();
    announce(m_question, m_progress->text() + QStringLiteral(". ") + text);
    runClock();
}

// Does nothing unless an accessibility client is active. Otherwise it puts the text in the
// widget's description and raises an Alert event for it.
void NativeQuiz::announce(QWidget* widget, const QString& text) {
    if (!QAccessible::isActive()) return;
    widget->setAccessibleDescription(text);
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

// Starts only for a timed question that is not paused. m_timeUp gets the banked time left, and
// m_sinceResume measures from now.
void NativeQuiz::runClock() {
    if (m_screen != Screen::Question || m_limitMs <= 0 || m_paused) return;
    m_sinceResume.start();
    m_timeUp.start(std::max(0, m_leftMs));
    m_tick.start();
}

// Banks the time used since the last start into m_leftMs, never below 0, and invalidates
// m_sinceResume so a second call does not subtract it again. For example, with 30000 ms banked and
// a stop after 12400 ms, 17600 ms are left.
void NativeQuiz::stopClock() {
    if (m_sinceResume.isValid()) {
        m_leftMs = std::max<qint64>(0, m_leftMs - m_sinceResume.elapsed());
        m_sinceResume.invalidate();
    }
    m_timeUp.stop();
    m_tick.stop();
}

// Every TickMs, redraws the bar with the live time left.
void NativeQuiz::tick() {
    m_countdown->show(msLeft(), m_limitMs);
}

// Returns -1 when no timed question is on screen. While paused or stopped it returns the banked
// time; while running, the banked time minus the time elapsed, not below 0.
int NativeQuiz::msLeft() const {
    if (m_screen != Screen::Question || m_limitMs <= 0) return -1;
    if (!m_sinceResume.isValid()) return m_leftMs;
    return int(std::max<qint64>(0, m_leftMs - m_sinceResume.elapsed()));
}

// Repeating the current state does nothing. Pausing banks the time and freezes the bar at it.
// Resuming leaves the choice to runClock, which does nothing unless a timed question is on screen.
void NativeQuiz::setPaused(bool paused) {
    if (paused == m_paused) return;
    m_paused = paused;
    if (paused) {
        stopClock();
        if (m_screen == Screen::Question && m_limitMs > 0) m_countdown->show(m_leftMs, m_limitMs);
    } else {
        runClock();
    }
}

// Takes a choice for the current question: an index from a button or a key, or -1 when time ran
// out. It scores the choice, colours the buttons and shows the verdict, the feedback and the next
// button.
void NativeQuiz::answer(int choice) {
    // Only on the question screen, so a second click, key or time-up on the same question is
    // ignored.
    if (m_screen != Screen::Question) return;
    const gift::Question& q = m_asked[m_index];
    // A choice past the answers is ignored without stopping the clock; -1 passes this test.
    if (choice >= q.answers.size()) return;
    stopClock();
    m_screen = Screen::Feedback;
    int right = 0;
    while (right < q.answers.size() && !q.answers[right].right) ++right;
    const QString rightText = right < q.answers.size() ? q.answers[right].text : QString();
    const bool correct = choice >= 0 && choice == right;
    // m_given keeps one entry per answered question, either the chosen text or empty on time-up;
    // m_missed keeps indices into m_asked.
    m_given << (choice >= 0 ? q.answers[choice].text : QString());
    if (correct)
        ++m_score;
    else
        m_missed << m_index;

    for (int i = 0; i < q.answers.size(); ++i) {
        QuizButton* button = m_answers[i];
        // The right answer turns green and a wrong choice red. Every button is disabled, so the
        // answer cannot be changed.
        button->setFace(i == right ? RightFace : i == choice ? WrongFace : AnswerFace);
        button->setEnabled(false);
    }
    QString verdict;
    if (correct)
        verdict = QStringLiteral("Correcto.");
    else if (choice < 0)
        verdict = QStringLiteral("Acabou o tempo. A resposta correcta é «%1».").arg(rightText);
    else
        verdict = QStringLiteral("Incorrecto. A resposta correcta é «%1».").arg(rightText);
    m_verdict->setText(verdict);
    m_verdict->setStyleSheet(correct ? QStringLiteral("color: #006e00;")
                                     : QStringLiteral("color: #b40000;"));
    // The chosen answer's feedback comes before the general feedback; on time-up only the general
    // feedback shows.
    QStringList feedback;
    if (choice >= 0 && !q.answers[choice].feedback.isEmpty())
        feedback << q.answers[choice].feedback;
    if (!q.generalFeedback.isEmpty()) feedback << q.generalFeedback;
    m_feedback->setText(feedback.join(u'\n'));
    m_feedback->setVisible(!feedback.isEmpty());
    m_verdict->show();
    // On the last question the button leads to the result instead.
    const bool last = m_index + 1 >= m_asked.size();
    m_next->setText(last ? QStringLiteral("Ver o resultado") : QStringLiteral("Seguinte"));
    m_next->setAccessibleDescription((QStringList{verdict} + feedback).join(u' '));
    m_next->show();
    // The bar stays frozen at the banked time left.
    if (m_limitMs > 0) m_countdown->show(m_leftMs, m_limitMs);
    focusFirst();
    announce(m_verdict, verdict);
}

// Moves from feedback to the next question or, after the last one, to the final page.
void NativeQuiz::next() {
    if (m_screen != Screen::Feedback) return;
    if (++m_index < m_asked.size())
        showQuestion();
    else
        finish();
}

// Builds the record of the attempt so far; passed is true only for a finished attempt that reached
// toPass.
results::Attempt NativeQuiz::attempt(bool finished) const {
    results::Attempt a;
    a.started = m_started;
    a.pupil = m_name->text().simplified();
    a.computer = QSysInfo::machineHostName();
    a.unit = m_unitTitle;
    a.score = m_score;
    a.total = m_asked.size();
    a.finished = finished;
    a.passed = finished && m_score >= toPass();
    // Whole seconds since start, or 0 if no attempt has started.
    a.seconds = m_attemptClock.isValid() ? m_attemptClock.elapsed() / 1000 : 0;
    a.answers = m_given;
    // The question left on screen counts as asked and unanswered.
    if (!finished && m_screen == Screen::Question) a.answers << QString();
    return a;
}

// Shows the score, the pass or fail result and the missed questions, then emits attemptEnded with
// the finished attempt.
void NativeQuiz::finish() {
    stopClock();
    m_screen = Screen::Final;
    const results::Attempt result = attempt(true);
    m_scoreLabel->setText(QStringLiteral("%1 de %2").arg(m_score).arg(m_asked.size()));
    m_passed->setText(result.passed ? QStringLiteral("APROBADO") : QStringLiteral("SUSPENSO"));
    m_passed->setStyleSheet(result.passed ? QStringLiteral("color: #006e00;")
                                          : QStringLiteral("color: #b40000;"));
    m_needed->setText(plural(toPass(), QStringLiteral("Para aprobar había que acertar unha."),
                             QStringLiteral("Para aprobar había que acertar %1.")));
    m_missedList->clear();
    for (int i : std::as_const(m_missed)) {
        const gift::Question& q = m_asked[i];
        QString right;
        for (const gift::Answer& a : q.answers)
            if (a.right) right = a.text;
        const QString text = q.text.isEmpty() ? q.title : q.text;
        // The numbers are positions in the order asked, counted from 1, not places in the file.
        m_missedList->addItem(
            QStringLiteral("%1. %2\nResposta correcta: %3").arg(i + 1).arg(text, right));
    }
    m_missedTitle->setText(m_missed.isEmpty() ? QStringLiteral("Non fallaches ningunha pregunta.")
                                              : QStringLiteral("Preguntas falladas:"));
    m_missedList->setVisible(!m_missed.isEmpty());
    // The kept note is cleared before the signal, so a note given through setKeptNote after the
    // attempt ends is not wiped here.
    m_keptNote->clear();
    m_keptNote->hide();
    m_restart->setAccessibleDescription(
        QStringLiteral("%1. %2.").arg(m_scoreLabel->text(), m_passed->text()));
    m_pages->setCurrentWidget(m_finalPage);
    focusFirst();
    // Announces the score and the result, the same text the restart button describes.
    announce(m_scoreLabel, m_restart->accessibleDescription());
    emit attemptEnded(result);
}

// Ends an unfinished attempt. The record is taken before showStart, because showStart changes
// m_screen, which attempt reads to count the question on screen as unanswered.
void NativeQuiz::leave() {
    if (!inAttempt()) return;
    stopClock();
    const results::Attempt result = attempt(false);
    showStart();
    emit attemptEnded(result);
}

// Shows the note on both the final page and the start page, since leave returns to the start page;
// an empty note hides both.
void NativeQuiz::setKeptNote(const QString& note) {
    const QString text =
        note.isEmpty() ? QString() : QStringLiteral("O resultado non se gardou: %1").arg(note);
    m_keptNote->setText(text);
    m_keptNote->setVisible(!text.isEmpty());
    m_lastNote->setText(text);
    m_lastNote->setVisible(!text.isEmpty());
}

// Keys 1 to 6 and A to F answer the current question. Shift and the keypad flag are ignored, so
// keypad digits work; with Ctrl, Alt or another modifier the key goes to the base class.
void NativeQuiz::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    int choice = -1;
    if (key >= Qt::Key_1 && key <= Qt::Key_6)
        choice = key - Qt::Key_1;
    else if (key >= Qt::Key_A && key <= Qt::Key_F)
        choice = key - Qt::Key_A;
    // Acts only on the question screen and within the question's answers; any other key goes to
    // the base class.
    if (choice >= 0 && mods == Qt::NoModifier && m_screen == Screen::Question &&
        choice < m_asked[m_index].answers.size()) {
        event->accept();
        // The chosen button takes the focus first, as a click would give it, before answer moves
        // the focus to next.
        m_answers[choice]->setFocus(Qt::ShortcutFocusReason);
        answer(choice);
        return;
    }
    QWidget::keyPressEvent(event);
}
