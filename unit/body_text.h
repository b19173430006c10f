#pragma once

#include <QString>
#include <QStringView>

// Every long text of the unit is one string joined, in reading order, from five kinds of
// piece: a line feed, the bullet, the one-blank piece, a line text and a rule string.
// Lines are separated by a single line feed; a text never ends with one.
namespace body {

inline constexpr QChar LineFeed = u'\n';
inline constexpr QChar Bullet = QChar(0x2022);  // code 149 of Windows-1252
inline constexpr QChar Macron = QChar(0x00AF);  // code 175 of Windows-1252
inline constexpr QChar OneBlank = u' ';

// A run of `count` macrons, the underline of a heading.
inline QString rule(int count) {
    return QString(count, Macron);
}

class Text {
public:
    // `count` line feeds: one ends the current line, each further one is an empty line.
    Text& lf(int count = 1) {
        for (int i = 0; i < count; ++i) m_text += LineFeed;
        return *this;
    }
    Text& bullet() {
        m_text += Bullet;
        return *this;
    }
    Text& blank() {
        m_text += OneBlank;
        return *this;
    }
    Text& line(QStringView text) {
        m_text += text;
        return *this;
    }
    Text& rule(const QString& ruleString) {
        m_text += ruleString;
        return *this;
    }

    // A bulleted item: the bullet and its first line text, then every further line as a
    // line feed, the one-blank piece and the line text (which brings its own three blanks).
    Text& item(std::initializer_list<QStringView> lines) {
        bool first = true;
        for (QStringView text : lines) {
            if (first) {
                bullet().line(text);
                first = false;
            } else {
                lf().blank().line(text);
            }
        }
        return *this;
    }

    // A paragraph without bullet: its first line text brings its own four blanks; further
    // lines are continuation lines as in an item.
    Text& paragraph(std::initializer_list<QStringView> lines) {
        bool first = true;
        for (QStringView text : lines) {
            if (first) {
                line(text);
                first = false;
            } else {
                lf().blank().line(text);
            }
        }
        return *this;
    }

    operator QString() const { return m_text; }

private:
    QString m_text;
};

}  // namespace body
