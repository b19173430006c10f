#include "quiz/engine_flags.h"

#include <QByteArrayList>

namespace {

const QByteArray JsFlags = QByteArrayLiteral("--js-flags=");

// Split as the engine splits its variable: at blanks, with double quotes keeping blanks in.
QByteArrayList words(const QByteArray& line) {
    QByteArrayList out;
    QByteArray word;
    bool quoted = false, inWord = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n')) {
            if (inWord) out << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) out << word;
    return out;
}

// V8 takes its flags separated by commas or blanks.
void addV8Flags(const QByteArray& value, QByteArrayList* into) {
    for (const QByteArray& flag : value.simplified().replace(' ', ',').split(','))
        if (!flag.isEmpty()) *into << flag;
}

}  // namespace

QByteArray mergedEngineFlags(const QByteArray& user, const QByteArray& ours,
                             const QByteArray& ourJsFlags) {
    QByteArrayList out, ourV8, userV8;
    addV8Flags(ourJsFlags, &ourV8);
    const auto take = [&](const QByteArray& line, QByteArrayList* v8) {
        for (const QByteArray& word : words(line)) {
            if (word.startsWith(JsFlags))
                addV8Flags(word.mid(JsFlags.size()), v8);
            else
                out << (word.contains(' ') ? '"' + word + '"' : word);
        }
    };
    take(user, &userV8);
    take(ours, &ourV8);
    const QByteArrayList v8 = ourV8 + userV8;
    if (!v8.isEmpty()) out << JsFlags + v8.join(',');
    return out.join(' ');
}
