// The unit Lumbral, about the writer Bremondo: everything the window shows of it.

#include "unit/info_texts.h"
#include "unit/section_texts.h"
#include "unit/unit.h"

namespace unit {

namespace {

// Button face colours, each channel 0–255. Green is used both for the Contidos section and for
// writerFace, and Red both for Actividades and for videoFace.
constexpr Rgb Yellow{255, 255, 128};
constexpr Rgb Orange{255, 192, 128};
constexpr Rgb Green{128, 255, 128};
constexpr Rgb Blue{128, 128, 255};
constexpr Rgb Pink{255, 192, 255};
constexpr Rgb Red{255, 128, 128};
constexpr Rgb BrightGreen{0, 255, 0};
constexpr Rgb Magenta{255, 128, 255};

// A text that takes no rule string.
std::function<QString(const Rules&)> plain(QString (*text)()) {
    // Adapts a parameterless text function to the Rules-taking signature of Section::text. The
    // Rules argument is ignored, and the text is rebuilt at every call.
    return [text](const Rules&) { return text(); };
}

// Fills a Unit field by field. folder, quizRules, songAtStart and places are left at their
// defaults from unit.h: an empty folder and no places, as the built-in unit is described there.
Unit make() {
    Unit u;
    u.windowCaption = info::windowCaption();
    u.author = QStringLiteral("Xurxo Varela Candedo");
    u.titleText = QStringLiteral(
        "LUMBRAL\n"
        " \n"
        "Unidade Didáctica\n"
        "para o 1º Ciclo da ESO\n"
        "sobre o escritor\n"
        " \n"
        "BREMONDO");
    u.photo = QStringLiteral("Retrato.jpg");
    u.photoTooltip = QStringLiteral("Foto de Bremondo");
    u.musicPicture = QStringLiteral("Musicafondo.jpg");
    u.logo = QStringLiteral("velk.gif");
    u.logoTooltip = info::velkTooltip();
    u.song = QStringLiteral("Peleriño.mp3");
    // A name in another system's form with a drive letter, as the quiz control's settings hold it.
    // names::pathInFolder maps such a name under drive_c inside a folder.
    u.quizMovie = QStringLiteral("c:\\Veltarin\\f20.swf");
    u.writerFace = Green;
    u.videoFace = Red;
    // The label tab indices 9, 10 and 17 sit among the writer buttons' 13–16 and the videos' 11,
    // 12 and 18–22, so a new button needs an index none of these uses.
    u.quizTabIndex = 0;
    u.presentaTabIndex = 9;
    u.actividadeTabIndex = 10;
    u.contidoTabIndex = 17;

    // Listed top to bottom as the column shows them. Only Actividades sets withVideos. The
    // WriterMenu and Quiz sections have no text, since they show the menu or the evaluation
    // instead. Introduccion reads r.rule and Recursos reads r.longRule. Only Recursos has a tail:
    // resourcesTail is given as the function itself, not called here.
    u.sections = {
        {u"Introduccion"_qs,
         u"INTRODUCCIÓN"_qs,
         u"Pequena introducción da UD"_qs,
         Yellow,
         Shows::Contido,
         false,
         [](const Rules& r) { return texts::introduction(r.rule); },
         {}},
        {u"Obxectivos"_qs,
         u"OBXECTIVOS"_qs,
         u"Obxectivos a acadar na UD"_qs,
         Orange,
         Shows::Contido,
         false,
         plain(texts::objectives),
         {}},
        {u"Contidos"_qs,
         u"CONTIDOS"_qs,
         u"Contido básico da UD"_qs,
         Green,
         Shows::WriterMenu,
         false,
         {},
         {}},
        {u"Metodoloxia"_qs,
         u"METODOLOXÍA"_qs,
         u"Método para desenvolver a UD"_qs,
         Blue,
         Shows::Contido,
         false,
         plain(texts::methodology),
         {}},
        {u"Secuenciacion"_qs,
         u"SECUENCIA"_qs,
         u"Temporalización da UD"_qs,
         Pink,
         Shows::Actividade,
         false,
         plain(texts::sequencing),
         {}},
        {u"Actividades"_qs,
         u"ACTIVIDADES"_qs,
         u"Actividades a realizar polo alumnado"_qs,
         Red,
         Shows::Actividade,
         true,
         plain(texts::activities),
         {}},
        {u"Avaliacion"_qs,
         u"AVALIACIÓN"_qs,
         u"Avaliación de coñecementos desta UD"_qs,
         BrightGreen,
         Shows::Quiz,
         false,
         {},
         {}},
        {u"Recursos"_qs, u"RECURSOS"_qs, u"Recursos utilizados no deseño deste Programa"_qs,
         Magenta, Shows::Contido, false,
         [](const Rules& r) { return texts::resourcesMain(r.longRule); }, texts::resourcesTail},
    };

    // All four boxes share top 0 and height 495 twips. Each left is the previous left plus its
    // width plus 105; for example, 1920 + 1935 + 105 = 3960. Tab indices run 13–16 in menu order,
    // each paired with the writer text it shows.
    u.writerMenu = {
        {u"Biografia"_qs,
         u"Mini Biografía"_qs,
         u"Pequena Biografía"_qs,
         {1920, 0, 1935, 495},
         13,
         texts::biography},
        {u"Anacos"_qs,
         u"Anacos dunha Vida"_qs,
         u"Detalles da súa vida"_qs,
         {3960, 0, 2055, 495},
         14,
         texts::lifeDetails},
        {u"Cousiñas"_qs,
         u"Cousiñas Sabedoras"_qs,
         u"Cousiñas sabedoras e curiosas"_qs,
         {6120, 0, 2055, 495},
         15,
         texts::tastes},
        {u"Historias"_qs,
         u"Ourive de Libros"_qs,
         u"Editor de Libros"_qs,
         {8280, 0, 1815, 495},
         16,
         texts::publisher},
    };

    // Two rows of buttons, with tops 6360 and 7200. The two pupils' videos are half height (375)
    // and stacked at 7200 and 7560 in the middle column. Only the two first-row buttons at left
    // 2280 and 7400 set hiddenByWriterMenu.
    u.videos = {
        {u"VideoVida"_qs,
         u"VISUALIZAR VIDEO VIDA E VOZ"_qs,
         u"Ver Video da súa Vida e Voz"_qs,
         u"VidaeVoz.flv"_qs,
         u"Vida e Voz"_qs,
         {2280, 6360, 2295, 740},
         11,
         true},
        {u"VideoMerlo"_qs,
         u"VISUALIZAR VIDEO PRIMEIRO POEMA"_qs,
         u"Ver Video do seu primeiro Poema \"O Merlo\""_qs,
         u"Merlo.flv"_qs,
         u"O Merlo"_qs,
         {4800, 6360, 2295, 740},
         18,
         false},
        {u"VideoArco"_qs,
         u"VISUALIZAR VIDEO ARCO DA VELLA"_qs,
         u"Ver Video do Poema \"Arco da Vella\""_qs,
         u"Arco.flv"_qs,
         u"Arco da Vella"_qs,
         {7400, 6360, 2415, 735},
         12,
         true},
        // The file name is the original unit's own, kept as it was written.
        {u"VideoEscritores"_qs,
         u"VISUALIZAR VIDEO FALAN ESCRITOR@S"_qs,
         u"Ver Video onde falan Escritor@s"_qs,
         u"user@example.com"_qs,
         u"Falan Escritor@s"_qs,
         {2280, 7200, 2295, 740},
         19,
         false},
        {u"VideoAlumnos1"_qs,
         u"VIDEO DE ALUMN@S1"_qs,
         u"Ver Video do poema \"A Frol\""_qs,
         u"Afrol.flv"_qs,
         u"A Frol"_qs,
         {4800, 7200, 2295, 375},
         20,
         false},
        {u"VideoAlumnos2"_qs,
         u"VIDEO DE ALUMN@S2"_qs,
         u"Ver Video do poema \"Eras ti\""_qs,
         u"Erasti.flv"_qs,
         u"Eras ti"_qs,
         {4800, 7560, 2295, 375},
         22,
         false},
        {u"VideoRap"_qs,
         u"VISUALIZAR VIDEO  RAP DE TARABEL"_qs,
         u"Ver Video do \"Rap de Tarabel\""_qs,
         u"TarabelRap.flv"_qs,
         u"Rap de Tarabel"_qs,
         {7390, 7200, 2415, 735},
         21,
         false},
    };

    // about and help hold the functions, not texts. helpText's default argument does not carry
    // into the std::function type, so callers of Unit::help must pass both arguments.
    u.aboutTitle = info::AboutTitle;
    u.helpTitle = info::HelpTitle;
    u.about = info::aboutText;
    u.help = info::helpText;
    return u;
}

}  // namespace

// Gives photo, music picture, logo and song, then each video's file in the order of videos. Empty
// or repeated names are passed on unchanged, with no filtering or merging.
QStringList Unit::files() const {
    QStringList names{photo, musicPicture, logo, song};
    for (const Video& v : videos) names << v.file;
    return names;
}

// A function-local static, so make() runs once, on the first call, with initialisation guarded by
// the language against concurrent first calls. Every caller then shares the same Unit and its
// std::function members until the program exits.
const Unit& lumbral() {
    static const Unit u = make();
    return u;
}

}  // namespace unit
