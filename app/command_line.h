#pragma once

#include <QString>
#include <QStringList>

// The program's command line, read before the application object exists: --help and
// --version then need neither a display nor the player, and a mistyped option ends the
// program before any window opens.
namespace command_line {

// What the options ask of the window. An option that changes how the program runs adds
// its field here and its entry in command_line.cpp.
struct Options {
    double scale = -1;           // --escala, as scale::parseFactor reads it; -1 when not given
    QString unitFolder;          // the unit to open, as given; empty: looked for
    QString checkFolder;         // --comprobar: the unit to check, with no window
    QString exportFolder;        // --exportar-unidade: where the built-in unit is written
    bool noSongAtStart = false;  // --sen-musica
    QString resultsFolder;       // --resultados, made absolute; empty when not given
};

struct Outcome {
    bool run = true;  // false: print `output` and `error` and end with `exitCode`
    int exitCode = 0;
    QString output;
    QString error;
    Options options;
};

// Exit code of a command line the program does not accept.
inline constexpr int UsageError = 2;

// `arguments` as main() gets them, the program's name first.
Outcome parse(const QStringList& arguments);

QStringList fromArgv(int argc, char* argv[]);

// Writes the outcome's texts to standard output and standard error; returns its exit code.
int finish(const Outcome& outcome);

QString version();

}  // namespace command_line
