#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "app/screen_scale.h"

#ifndef QUELMORIN_VERSION
#error "QUELMORIN_VERSION comes from the build, the one place the version is written"
#endif

namespace command_line {

namespace {

const QString Program = QStringLiteral("quelmorin");

// The program's own options, in the order the help lists them.
QList<QCommandLineOption> ownOptions() {
    return {
        {{u"h"_qs, u"help"_qs}, u"Mostra esta axuda e sae."_qs},
        {{u"v"_qs, u"version"_qs}, u"Mostra a versión do programa e sae."_qs},
        {{u"escala"_qs},
         u"Escala do deseño: 1 para o seu tamaño propio, ata 8, ou auto para encher a pantalla "
         "(tamén QUELMORIN_SCALE)."_qs,
         u"factor"_qs},
        {{u"resultados"_qs},
         u"Cartafol onde gardar os resultados do cuestionario (resultados.csv)."_qs,
         u"cartafol"_qs},
    };
}

// Qt reads these itself when the application object is made; a desktop's session
// manager passes -session, and -platform and -display are the toolkit's usual ones.
const QStringList ToolkitOptions = {u"platform"_qs, u"display"_qs, u"session"_qs, u"style"_qs};

QString spelled(const QString& name) {
    return (name.size() == 1 ? u"-"_qs : u"--"_qs) + name;
}

QString helpText() {
    QStringList left;
    qsizetype width = 0;
    const QList<QCommandLineOption> options = ownOptions();
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names()) names << spelled(name);
        QString entry = names.join(u", "_qs);
        if (!option.valueName().isEmpty()) entry += u" <"_qs + option.valueName() + u'>';
        left << entry;
        width = qMax(width, entry.size());
    }
    QString text =
        u"Uso: %1 [opción]\n\n"
        "Quelmorin %2: a unidade didáctica «Lumbral», sobre o escritor Bremondo,\n"
        "nunha xanela. Le os ficheiros da unidade do cartafol onde está o programa.\n\n"
        "Opcións:\n"_qs.arg(Program, version());
    for (qsizetype i = 0; i < options.size(); ++i)
        text += u"  "_qs + left[i].leftJustified(width + 2) + options[i].description() + u'\n';
    return text;
}

// The argument as the user typed it, for the message, else the name with its dashes.
QString asTyped(const QString& name, const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == u"--") break;
        QString bare = argument.section(u'=', 0, 0);
        if (bare == u'-' + name || bare == u"--"_qs + name) return bare;
    }
    return spelled(name);
}

Outcome refuse(const QString& why) {
    Outcome outcome;
    outcome.run = false;
    outcome.exitCode = UsageError;
    outcome.error = u"%1: %2\nEscribe «%1 --help» para ver as opcións.\n"_qs.arg(Program, why);
    return outcome;
}

Outcome done(const QString& text) {
    Outcome outcome;
    outcome.run = false;
    outcome.output = text;
    return outcome;
}

}  // namespace

QString version() {
    return QStringLiteral(QUELMORIN_VERSION);
}

Outcome parse(const QStringList& arguments) {
    QCommandLineParser parser;
    // "-platform" is one of Qt's options, not "-p -l -a ...".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(ownOptions());
    for (const QString& name : ToolkitOptions) {
        QCommandLineOption option(name, QString(), u"valor"_qs);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    if (!parser.parse(arguments.isEmpty() ? QStringList{Program} : arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return refuse(u"opción descoñecida «%1»."_qs.arg(asTyped(unknown.first(), arguments)));
        return refuse(u"liña de ordes non válida (%1)."_qs.arg(parser.errorText()));
    }
    if (parser.isSet(u"help"_qs)) return done(helpText());
    if (parser.isSet(u"version"_qs)) return done(u"Quelmorin %1\n"_qs.arg(version()));
    Outcome outcome;
    if (parser.isSet(u"escala"_qs)) {
        const QString value = parser.value(u"escala"_qs);
        if (!scale::parseFactor(value, &outcome.options.scale))
            return refuse(u"escala non válida «%1»: un número de 1 a 8, ou auto."_qs.arg(value));
    }
    if (parser.isSet(u"resultados"_qs)) {
        const QString folder = parser.value(u"resultados"_qs);
        if (folder.isEmpty()) return refuse(u"falta o cartafol de --resultados."_qs);
        outcome.options.resultsFolder = QFileInfo(folder).absoluteFilePath();
    }
    // The unit is the folder of the program: there is nothing to open by name.
    if (!parser.positionalArguments().isEmpty())
        return refuse(u"non se esperaba «%1»: o programa non abre ficheiros."_qs.arg(
            parser.positionalArguments().first()));
    return outcome;
}

QStringList fromArgv(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int finish(const Outcome& outcome) {
    std::fputs(outcome.output.toUtf8().constData(), stdout);
    std::fputs(outcome.error.toUtf8().constData(), stderr);
    std::fflush(stdout);
    return outcome.exitCode;
}

}  // namespace command_line
