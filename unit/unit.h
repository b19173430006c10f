#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

// One didactic unit as data: what its buttons are called and where they stand, what each
// shows or plays, its pictures, its song, its quiz and its texts. The window is built from
// this and knows no unit of its own; the demo generator and the tests read it too.
namespace unit {

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// A place in the window, in twips from the top-left corner of its client area.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// The two rule strings the section texts underline their headings with.
struct Rules {
    QString rule;
    QString longRule;
};

// Where a section's text goes, and what comes with it.
enum class Shows {
    Contido,     // the body label
    Actividade,  // the activities label
    WriterMenu,  // the writer menu over the photo, after a partial reset of its own
    Quiz,        // the evaluation
};

// A button of the section column, in order from the top; its handler is named after it.
struct Section {
    QString control;
    QString caption;
    QString tooltip;
    Rgb face;
    Shows shows = Shows::Contido;
    bool withVideos = false;  // the video buttons show with the text
    std::function<QString(const Rules&)> text;
    // A second part added to the caption through TextBuffer, when there is one.
    std::function<QString()> tail;
};

// A button of the writer menu: shows its text in the body label over the writer's screen.
struct WriterSection {
    QString control;
    QString caption;
    QString tooltip;
    Box box;
    int tabIndex = -1;
    std::function<QString()> text;
};

// A button that plays one of the unit's videos, a file of the unit's folder.
struct Video {
    QString control;
    QString caption;
    QString tooltip;
    QString file;
    QString title;  // what the video is called, for its stand-in in the demo unit
    Box box;
    int tabIndex = -1;
    // Stands where the writer menu's photo goes, so the menu hides it.
    bool hiddenByWriterMenu = false;
};

// How an evaluation given as a quiz file is taken; a movie keeps its own rules.
struct QuizRules {
    int secondsPerQuestion = 30;  // 0: no time limit
    int toPass = -1;              // right answers to pass; -1: half of those asked, rounded up
    bool shuffle = false;         // questions and answers in a new order at every attempt
    int draw = 0;                 // questions asked from the file; 0: all of them
    bool moreTime = false;        // double time for every pupil
    bool askName = false;         // the start screen asks the pupil's name
    QString resultsFolder;        // where each attempt is kept; empty: nowhere
};

// Where a description names something: line and column from 1.
struct SourcePlace {
    int line = 0;
    int column = 0;
};

struct Unit {
    // The folder that holds the unit's files; empty for the built-in unit, whose files are
    // beside the program.
    QString folder;
    QString windowCaption;
    QString author;     // who made the unit, for choosing among units
    QString titleText;  // over the photo
    QString photo;      // files of the unit's folder
    QString photoTooltip;
    QString musicPicture;
    QString logo;
    QString logoTooltip;
    QString song;
    QString quizMovie;  // as the quiz control's settings hold it: a movie or a quiz file
    QuizRules quizRules;
    bool songAtStart = true;
    Rgb writerFace;
    Rgb videoFace;
    int quizTabIndex = 0;
    int contidoTabIndex = -1;
    int actividadeTabIndex = -1;
    int presentaTabIndex = -1;
    QList<Section> sections;
    QList<WriterSection> writerMenu;
    QList<Video> videos;
    QString aboutTitle;
    QString helpTitle;
    // `platformName` is what the unit runs on; `playerFolder` where its player must be, and
    // `playerPackage` what installs it, empty where the user installs it by hand.
    std::function<QString(const QString& platformName)> about;
    std::function<QString(const QString& playerFolder, const QString& playerPackage)> help;

    // Where the description names each of its files, by the name as written there; empty
    // for the built-in unit. Lets a check of the folder point at the line to correct.
    QHash<QString, SourcePlace> places;

    // Every file the unit brings to its folder, the quiz movie aside.
    QStringList files() const;
};

// The unit this program delivers.
const Unit& lumbral();

}  // namespace unit
