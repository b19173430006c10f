#include "quiz/engine_flags.h"

#include <QByteArrayList>
#include <algorithm>

namespace {

const QByteArray JsFlags = QByteArrayLiteral("--js-flags=");
// The other switches that hold lists, separated by commas, in the order they are given out.
const QByteArrayList ListSwitches = {QByteArrayLiteral("--enable-features="),
                                     QByteArrayLiteral("--disable-features=")};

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
    // A command line's plain words, and the items of each list switch, V8's flags last.
    struct Parts {
        QByteArrayList words;
        QList<QByteArrayList> lists = QList<QByteArrayList>(ListSwitches.size() + 1);
    };
    const auto split = [](const QByteArray& line, Parts* parts) {
        for (const QByteArray& word : words(line)) {
            const auto list = std::find_if(ListSwitches.begin(), ListSwitches.end(),
                                           [&](const QByteArray& s) { return word.startsWith(s); });
            if (word.startsWith(JsFlags)) {
                addV8Flags(word.mid(JsFlags.size()), &parts->lists.last());
            } else if (list != ListSwitches.end()) {
                for (const QByteArray& item : word.mid(list->size()).split(','))
                    if (!item.trimmed().isEmpty())
                        parts->lists[list - ListSwitches.begin()] << item.trimmed();
            } else {
                parts->words << (word.contains(' ') ? '"' + word + '"' : word);
            }
        }
    };
    Parts theirs, mine;
    split(user, &theirs);
    addV8Flags(ourJsFlags, &mine.lists.last());
    split(ours, &mine);
    QByteArrayList out = theirs.words + mine.words;
    const QByteArrayList names = ListSwitches + QByteArrayList{JsFlags};
    for (qsizetype i = 0; i < names.size(); ++i)
        if (const QByteArrayList items = mine.lists[i] + theirs.lists[i]; !items.isEmpty())
            out << names[i] + items.join(',');
    return out.join(' ');
}
