#include "app/control_table.h"

#include <QByteArray>
#include <QFont>

#include "quiz/flash_settings.h"
#include "unit/body_text.h"
#include "unit/info_texts.h"

namespace {

QColor colour(unit::Rgb rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

ControlDesign button(const QString& name, const unit::Box& box, const QString& caption,
                     const QString& tooltip, unit::Rgb face, int tabIndex) {
    return {ControlKind::Button, name,    box.left, box.top,      box.width,
            box.height,          caption, tooltip,  colour(face), tabIndex};
}

// The section column: one button a row, its number badge to its left.
ControlDesign sectionButton(int order, const unit::Section& s) {
    return button(s.control, {300, 600 + 960 * (order - 1), 1695, 735}, s.caption, s.tooltip,
                  s.face, order);
}

ControlDesign badge(int n) {
    return {ControlKind::Picture,
            QStringLiteral("B%1").arg(n),
            0,
            840 + 960 * (n - 1),
            300,
            300,
            {},
            info::MusicTooltip,
            {},
            -1,
            QStringLiteral(":/pictures/b%1.svg").arg(n)};
}

ControlDesign imageButton(const char* name, int top, int size, const QString& tooltip,
                          const char* picture, QKeySequence shortcut, int tabIndex) {
    return {ControlKind::PictureButton,
            QString::fromUtf8(name),
            10680,
            top,
            size,
            size,
            {},
            tooltip,
            {},
            tabIndex,
            QString::fromUtf8(picture),
            true,
            LabelStyle::None,
            shortcut};
}

ControlDesign label(const char* name, int left, int top, int width, int height, int tabIndex,
                    LabelStyle style) {
    return {ControlKind::Label,
            QString::fromUtf8(name),
            left,
            top,
            width,
            height,
            {},
            {},
            {},
            tabIndex,
            {},
            false,
            style};
}

}  // namespace

QList<ControlDesign> controlDesign(const unit::Unit& unit) {
    QList<ControlDesign> d;
    for (int i = 0; i < unit.sections.size(); ++i) d << sectionButton(i + 1, unit.sections[i]);
    for (const unit::WriterSection& w : unit.writerMenu)
        d << button(w.control, w.box, w.caption, w.tooltip, unit.writerFace, w.tabIndex);
    for (const unit::Video& v : unit.videos)
        d << button(v.control, v.box, v.caption, v.tooltip, unit.videoFace, v.tabIndex);

    for (int n = 1; n <= unit.sections.size(); ++n) d << badge(n);

    // On the Tab path right after the section column: they share its last index and come
    // after it in this list.
    const int tab = int(unit.sections.size());
    d << imageButton("Musica", 1200, 495, info::MusicTooltip, "", MusicKey, tab)
      << imageButton("Axuda", 2040, 480, info::HelpTooltip, ":/pictures/axuda.svg", HelpKey, tab)
      << imageButton("Acercade", 3000, 480, info::AboutTooltip, ":/pictures/acercade.svg", AboutKey,
                     tab)
      << imageButton("Rematar", 3960, 480, info::ExitTooltip, ":/pictures/rematar.svg", ExitKey,
                     tab);

    d << ControlDesign{ControlKind::Picture,
                       QStringLiteral("Velk"),
                       800,
                       30,
                       615,
                       495,
                       {},
                       unit.logoTooltip,
                       {},
                       -1,
                       {},
                       true};

    d << label("Contido", 2040, 600, 7935, 7455, unit.contidoTabIndex, LabelStyle::Body)
      << label("Actividade", 2160, 600, 7815, 5535, unit.actividadeTabIndex, LabelStyle::Body)
      << label("Presenta", 3360, 5000, 5295, 3015, unit.presentaTabIndex, LabelStyle::Title);

    d << ControlDesign{ControlKind::Picture, QStringLiteral("Imaxe"), 3300, 750, 3855, 4455, {},
                       unit.photoTooltip};

    d << ControlDesign{
        ControlKind::QuizHost, QStringLiteral("Preguntas"), 2160, 600, 7815, 7455, {}, {}, {},
        unit.quizTabIndex};
    return d;
}

QString shownTooltip(const ControlDesign& design) {
    if (design.shortcut.isEmpty()) return design.tooltip;
    return QStringLiteral("%1 (%2)").arg(design.tooltip,
                                         design.shortcut.toString(QKeySequence::NativeText));
}

// The image buttons' keys are named as their tooltips name them.
QString keysText() {
    const auto key = [](const QKeySequence& k) { return k.toString(QKeySequence::NativeText); };
    return body::Text()
        .lf(2)
        .bullet()
        .line(u" Teclado:")
        .lf()
        .line(u"   Tab e Shift+Tab: ir ao botón seguinte ou ao anterior")
        .lf()
        .line(u"   Intro ou Espazo: premer o botón marcado")
        .lf()
        .line(u"   %1: abrir esta axuda"_qs.arg(key(HelpKey)))
        .lf()
        .line(u"   %1: ver os datos do autor e do programa"_qs.arg(key(AboutKey)))
        .lf()
        .line(u"   %1: escoitar a música de fondo desde o principio"_qs.arg(key(MusicKey)))
        .lf()
        .line(u"   %1: saír do programa"_qs.arg(key(ExitKey)))
        .lf()
        .line(u"   Esc: volver á foto do escritor")
        .lf()
        .line(u"   F6: entrar no cuestionario ou saír del");
}

QByteArray quizDesignSettings(const unit::Unit& unit) {
    for (const ControlDesign& d : controlDesign(unit))
        if (d.kind == ControlKind::QuizHost)
            return flash::designBlock(unit.quizMovie, d.width, d.height);
    return {};
}

namespace {

QFont fontOf(const QStringList& families, int pixelSize, bool italic) {
    QFont f;
    f.setFamilies(families);
    // Sizes in pixels at 96 dpi, as the places of the controls are.
    f.setPixelSize(pixelSize);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

}  // namespace

// Arial 9.75 pt; Liberation Sans has the same metrics.
QFont windowFont() {
    return fontOf({"Arial", "Liberation Sans", "Arimo"}, 13, false);
}

// Arial 12 pt.
QFont bodyFont() {
    return fontOf({"Arial", "Liberation Sans", "Arimo"}, 16, false);
}

// Monotype Corsiva 15.75 pt; Z003 is URW's chancery face.
QFont titleFont() {
    return fontOf({"Monotype Corsiva", "Z003", "URW Chancery L", "TeX Gyre Chorus"}, 21, true);
}
