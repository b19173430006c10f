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
        {{u"sen-musica"_qs}, u"Non toca a música de fondo ao comezar."_qs},
        {{u"comprobar"_qs},
         u"Comproba a unidade sen abrir a xanela: un problema por liña."_qs,
         u"cartafol"_qs},
        {{u"exportar-unidade"_qs},
         u"Escribe a descrición e os textos da unidade propia, sen multimedia."_qs,
         u"cartafol"_qs},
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
        u"Uso: %1 [opción] [cartafol]\n\n"
        "Quelmorin %2: unha unidade didáctica nunha xanela; a propia é «Lumbral»,\n"
        "sobre o escritor Bremondo. Abre a unidade do cartafol indicado; sen el, a do\n"
        "cartafol do programa ou unha das instaladas en quelmorin/unidades.\n\n"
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

// Why `path` cannot be a unit's folder; empty when it can.
QString notAFolder(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return u"non existe o cartafol «%1»."_qs.arg(path);
    if (!info.isDir()) return u"«%1» non é un cartafol: unha unidade é un cartafol."_qs.arg(path);
    return {};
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
    if (parser.isSet(u"sen-musica"_qs)) outcome.options.noSongAtStart = true;
    if (parser.isSet(u"comprobar"_qs)) {
        outcome.options.checkFolder = parser.value(u"comprobar"_qs);
        if (const QString why = notAFolder(outcome.options.checkFolder); !why.isEmpty())
            return refuse(why);
    }
    if (parser.isSet(u"exportar-unidade"_qs))
        outcome.options.exportFolder = parser.value(u"exportar-unidade"_qs);
    const QStringList positional = parser.positionalArguments();
    if (positional.size() > 1)
        return refuse(u"non se esperaba «%1»: ábrese unha soa unidade."_qs.arg(positional[1]));
    if (!positional.isEmpty()) {
        outcome.options.unitFolder = positional.first();
        if (const QString why = notAFolder(outcome.options.unitFolder); !why.isEmpty())
            return refuse(why);
    }
    const int tasks = int(!outcome.options.checkFolder.isEmpty()) +
                      int(!outcome.options.exportFolder.isEmpty()) +
                      int(!outcome.options.unitFolder.isEmpty());
    if (tasks > 1)
        return refuse(
            u"--comprobar, --exportar-unidade e un cartafol para abrir van cada un "
            "só."_qs);
    if (parser.isSet(u"resultados"_qs)) {
        const QString folder = parser.value(u"resultados"_qs);
        if (folder.isEmpty()) return refuse(u"falta o cartafol de --resultados."_qs);
        outcome.options.resultsFolder = QFileInfo(folder).absoluteFilePath();
    }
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
