#include "SVRTFCodec.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Windows-1252 for the bytes 0x80 … 0x9f; the others are Latin-1.
char16_t fromCodePage1252(quint8 byte)
{
    // The bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the code
    // point of the same number, so the lookup has no failing case. Byte 0x93 reads entry 19,
    // U+201C.
    static const char16_t high[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                      0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    if (byte >= 0x80 && byte < 0xa0)
        return high[byte - 0x80];
    return char16_t(byte);
}

enum class Destination { text, fontTable, colorTable, skip };

// What a group inherits and gives back: '{' pushes a copy and '}' restores it, so a change made
// inside a group ends with it. A font of -1 means that none was chosen and the document's default
// applies.
struct GroupState {
    Destination destination = Destination::text;
    int font = -1;
    double size = 12.0;
    bool bold = false;
    bool italic = false;
    int color = 0;
    int background = 0;
    SVTextAttributes::Alignment alignment = SVTextAttributes::Alignment::natural;
    bool alignmentSet = false;
    int unicodeSkip = 1;
};

// Serves one parse: call parse() first, then result() or fontNames(). It keeps a reference to the
// bytes, which must outlive it.
class Reader {
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool parse()
    {
        // Bytes before the header are passed over. A missing header is the one failure; data that
        // breaks off later still yields the text read up to there.
        const qsizetype start = m_data.indexOf("{\\rtf");
        if (start < 0)
            return false;
        m_position = start;
        std::vector<GroupState> stack;
        GroupState state;
        int pendingSkip = 0;
        bool ignorableNext = false;
        while (m_position < m_data.size()) {
            const char c = m_data[m_position];
            if (c == '{') {
                ++m_position;
                stack.push_back(state);
                ignorableNext = false;
                continue;
            }
            if (c == '}') {
                ++m_position;
                // Has to run before the state is restored, because the inner state is what says
                // that the group belongs to the font table. It stores an entry closed by '}'
                // without a ';'.
                finishFontEntry(state);
                if (stack.empty())
                    break;
                state = stack.back();
                stack.pop_back();
                // The brace that opened the document is closed; whatever follows it is ignored.
                if (stack.empty())
                    break;
                continue;
            }
            if (c == '\r' || c == '\n') {
                ++m_position;
                continue;
            }
            if (c != '\\') {
                ++m_position;
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                if (c == ';' && state.destination == Destination::fontTable) {
                    finishFontEntry(state);
                    continue;
                }
                if (c == ';' && state.destination == Destination::colorTable) {
                    // An entry without any component is stored as no colour but still takes up an
                    // index. "\colortbl;\red255;" gives entry 0 no colour and entry 1 (255, 0, 0),
                    // which is what \cf1 then finds.
                    m_colors.append(m_colorComplete ? std::optional<QColor>(QColor(m_red, m_green, m_blue))
                                                    : std::nullopt);
                    m_red = m_green = m_blue = 0;
                    m_colorComplete = false;
                    continue;
                }
                character(state, fromCodePage1252(quint8(c)));
                continue;
            }
            // A control word or symbol.
            ++m_position;
            if (m_position >= m_data.size())
                break;
            const char next = m_data[m_position];
            if (!isLetter(next)) {
                ++m_position;
                // "\*" is no fallback character, so it is handled even while items are being
                // dropped.
                if (pendingSkip > 0 && next != '*') {
                    --pendingSkip;
                    // The two hex digits belong to the escape; left in place, they would be read
                    // as text.
                    if (next == '\'')
                        m_position = std::min(m_position + 2, m_data.size());
                    continue;
                }
                switch (next) {
                case '*':
                    ignorableNext = true;
                    break;
                case '\'': {
                    bool ok = false;
                    // Digits that are not hexadecimal are consumed without producing a character.
                    const int value = m_data.mid(m_position, 2).toInt(&ok, 16);
                    m_position = std::min(m_position + 2, m_data.size());
                    if (ok)
                        character(state, fromCodePage1252(quint8(value)));
                    break;
                }
                case '~':
                    character(state, u'\u00a0');
                    break;
                case '_':
                    character(state, u'\u2011');
                    break;
                case '\\':
                case '{':
                case '}':
                    character(state, char16_t(next));
                    break;
                // A backslash before a raw line break is a paragraph break, like \par, whereas a
                // bare line break is dropped.
                case '\n':
                case '\r':
                    character(state, u'\n');
                    break;
                default:
                    break; // "\-" and other symbols have no character of their own
                }
                continue;
            }
            const qsizetype wordStart = m_position;
            while (m_position < m_data.size() && isLetter(m_data[m_position]))
                ++m_position;
            const QByteArray word = m_data.mid(wordStart, m_position - wordStart);
            std::optional<int> parameter;
            const qsizetype numberStart = m_position;
            if (m_position < m_data.size() && m_data[m_position] == '-')
                ++m_position;
            while (m_position < m_data.size() && m_data[m_position] >= '0' && m_data[m_position] <= '9')
                ++m_position;
            // A '-' without digits is no parameter: the position goes back to it and it is read as
            // text.
            if (m_position > numberStart && !(m_position == numberStart + 1 && m_data[numberStart] == '-')) {
                bool ok = false;
                const long long value = m_data.mid(numberStart, m_position - numberStart).toLongLong(&ok);
                // Clamping keeps the conversion to int in range: 5000000000 becomes 1000000000. A
                // number too long even for 64 bits leaves the word without a parameter.
                if (ok)
                    parameter = int(std::clamp<long long>(value, -1000000000LL, 1000000000LL));
            } else {
                m_position = numberStart;
            }
            // One space ends the control word and is part of it; a second space is text.
            if (m_position < m_data.size() && m_data[m_position] == ' ')
                ++m_position;
            if (pendingSkip > 0) {
                --pendingSkip;
                continue;
            }
            // The mark set by "\*" applies to the next control word alone.
            const bool ignorable = std::exchange(ignorableNext, false);
            controlWord(state, word, parameter, ignorable, pendingSkip);
        }
        return true;
    }

    SVAttributedString result() const { return m_text; }
    QStringList fontNames() const
    {
        QStringList names;
        QSet<QString> seen;
        // The map iterates by font number, so names come in that order and not in the order of the
        // table. Every named table entry counts, whether or not any text uses it.
        for (const QString &name : m_fonts)
            if (!name.isEmpty() && !seen.contains(name)) {
                seen.insert(name);
                names.append(name);
            }
        return names;
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Stores the entry being collected, if there is one. Resetting the index makes a second call
    // harmless, as when "{\f0 Arial;}" ends the entry at ';' and again at '}'.
    void finishFontEntry(GroupState &state)
    {
        if (state.destination != Destination::fontTable || m_fontIndex < 0)
            return;
        m_fonts.insert(m_fontIndex, m_fontName.trimmed());
        m_fontIndex = -1;
        m_fontName.clear();
    }

    void controlWord(GroupState &state, const QByteArray &word, std::optional<int> parameter, bool ignorable,
                     int &pendingSkip)
    {
        // A word without a number counts as 1, which makes a bare \b switch bold on while \b0
        // switches it off.
        const int value = parameter.value_or(1);
        // The order of the tests matters: font and colour tables are recognised before the "\*"
        // mark is looked at, and inside a table the formatting words further down are not reached.
        if (word == "fonttbl") {
            state.destination = Destination::fontTable;
        } else if (word == "colortbl") {
            state.destination = Destination::colorTable;
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" || word == "footer" ||
                   word == "listtable" || word == "listoverridetable" || word == "object" || word == "NeXTGraphic" ||
                   ignorable) {
            state.destination = Destination::skip;
        } else if (state.destination == Destination::fontTable) {
            if (word == "f") {
                m_fontIndex = value;
                m_fontName.clear();
            }
        } else if (state.destination == Destination::colorTable) {
            if (word == "red")
                m_red = std::clamp(value, 0, 255), m_colorComplete = true;
            else if (word == "green")
                m_green = std::clamp(value, 0, 255), m_colorComplete = true;
            else if (word == "blue")
                m_blue = std::clamp(value, 0, 255), m_colorComplete = true;
        } else if (word == "par" || word == "sect") {
            character(state, u'\n');
        } else if (word == "line") {
            character(state, u'\u2028');
        } else if (word == "tab") {
            character(state, u'\t');
        } else if (word == "u" && parameter) {
            // The parameter is a signed 16-bit number, so the upper half of the range arrives
            // negative: -255 becomes 65281, U+FF01. A character beyond U+FFFF comes as two such
            // words, one per surrogate.
            character(state, char16_t(*parameter < 0 ? *parameter + 65536 : *parameter));
            pendingSkip = state.unicodeSkip;
        } else if (word == "uc") {
            state.unicodeSkip = std::clamp(value, 0, 8);
        } else if (word == "f") {
            state.font = value;
        } else if (word == "fs") {
            // The unit is half a point: \fs25 is 12.5 points. Zero and negative sizes leave the
            // current size in force.
            if (value > 0)
                state.size = value / 2.0;
        } else if (word == "b") {
            state.bold = value != 0;
        } else if (word == "i") {
            state.italic = value != 0;
        } else if (word == "cf") {
            state.color = value;
        } else if (word == "cb" || word == "highlight") {
            state.background = value;
        } else if (word == "plain") {
            state.bold = state.italic = false;
            state.size = 12.0;
            state.color = state.background = 0;
        } else if (word == "pard") {
            // Resets the paragraph's alignment only; bold, italic, size and colours carry on until
            // \plain or the end of the group.
            state.alignment = SVTextAttributes::Alignment::natural;
            state.alignmentSet = false;
        } else if (word == "ql" || word == "qr" || word == "qc" || word == "qj") {
            state.alignment = word == "ql"   ? SVTextAttributes::Alignment::left
                              : word == "qr" ? SVTextAttributes::Alignment::right
                              : word == "qc" ? SVTextAttributes::Alignment::center
                                             : SVTextAttributes::Alignment::justified;
            state.alignmentSet = true;
        } else if (word == "deff") {
            m_defaultFont = value;
        }
        // Every other control word is skipped.
    }

    void character(const GroupState &state, char16_t c)
    {
        // U+0000, however spelled, is dropped: no stored form of a text or a font name holds it, so a text
        // read with one could not be saved again.
        if (c == 0)
            return;
        if (state.destination == Destination::fontTable) {
            m_fontName.append(QChar(c));
            return;
        }
        if (state.destination != Destination::text)
            return;
        SVTextAttributes attributes;
        // The default font is looked up here rather than when \deff is read, since that word may
        // precede the font table. An unknown number gives an empty name and so a
        // default-constructed font.
        const int fontIndex = state.font >= 0 ? state.font : m_defaultFont;
        const QString name = m_fonts.value(fontIndex);
        SVTextFont font = name.isEmpty() ? SVTextFont{} : SVTextFont::fromName(name, state.size);
        font.pointSize = state.size;
        // Traits that come with the named font are kept: \b adds bold to them, but \b0 does not
        // take them away.
        font.bold = font.bold || state.bold;
        font.italic = font.italic || state.italic;
        attributes.font = font;
        // Index 0 stands for no colour and is never looked up. An index past the table also leaves
        // the attribute unset.
        if (state.color > 0 && state.color < m_colors.size())
            attributes.foregroundColor = m_colors[state.color];
        if (state.background > 0 && state.background < m_colors.size())
            attributes.backgroundColor = m_colors[state.background];
        attributes.paragraphStyle = SVTextAttributes::ParagraphStyle{state.alignment};
        m_text.append(QString(QChar(c)), attributes);
    }

    const QByteArray &m_data;
    qsizetype m_position = 0;
    SVAttributedString m_text;
    QMap<int, QString> m_fonts;
    int m_fontIndex = -1;
    QString m_fontName;
    int m_defaultFont = 0;
    QList<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorComplete = false;
};

// The result is ASCII throughout. The space after \tab and \line and the line feed after \par end
// the control word and are swallowed on reading, so they add nothing to the text.
QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\par\n";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Distinct values in order of first use, each found by hash.
template <typename Value, typename Key> class Table {
public:
    // The value's index, adding it when it is new.
    qsizetype add(const Value &value, const Key &key)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd())
            return *found;
        m_values.append(value);
        m_index.insert(key, m_values.size() - 1);
        return m_values.size() - 1;
    }
    // The value's index; -1 when it was never added.
    qsizetype indexOf(const Key &key) const { return m_index.value(key, -1); }
    const QList<Value> &values() const { return m_values; }

private:
    QList<Value> m_values;
    QHash<Key, qsizetype> m_index;
};

// Colours are compared in RGB, as QColor compares two RGB colours.
using ColorKey = std::pair<bool, quint64>;
ColorKey colorKey(const QColor &rgb)
{
    const QRgba64 value = rgb.rgba64();
    // The validity flag keeps an invalid colour apart from fully transparent black, whose value is
    // 0 as well.
    return {rgb.isValid(), rgb.isValid() ? quint64(value) : 0};
}

QByteArray alignmentWord(SVTextAttributes::Alignment alignment)
{
    switch (alignment) {
    case SVTextAttributes::Alignment::left:
        return "\\ql";
    case SVTextAttributes::Alignment::right:
        return "\\qr";
    case SVTextAttributes::Alignment::center:
        return "\\qc";
    case SVTextAttributes::Alignment::justified:
        return "\\qj";
    // Needs no word, because the \pard written before it already resets the alignment to natural.
    case SVTextAttributes::Alignment::natural:
        break;
    }
    return QByteArray();
}

} // namespace

std::optional<SVAttributedString> SVRTFCodec::read(const QByteArray &data)
{
    Reader reader(data);
    if (!reader.parse())
        return std::nullopt;
    return reader.result();
}

QStringList SVRTFCodec::usedFontNames(const QByteArray &data)
{
    Reader reader(data);
    if (!reader.parse())
        return {};
    return reader.fontNames();
}

QByteArray SVRTFCodec::write(const SVAttributedString &text)
{
    Table<QString, QString> families;
    Table<QColor, ColorKey> colors;
    // Both tables must be complete before any output, as they precede the text in the file and the
    // second pass looks its indices up in them.
    for (const SVAttributedString::Run &run : text.runs()) {
        const QString family = run.attributes.font ? run.attributes.font->family : QString();
        if (!family.isEmpty())
            families.add(family, family);
        for (const auto &color : {run.attributes.foregroundColor, run.attributes.backgroundColor}) {
            if (color)
                colors.add(color->toRgb(), colorKey(color->toRgb()));
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\uc1\n{\\fonttbl";
    for (qsizetype index = 0; index < families.values().size(); ++index)
        out += "\\f" + QByteArray::number(index) + ' ' + escaped(families.values()[index]) + ';';
    // The ';' straight after \colortbl is the empty entry 0, so collected colours start at 1. This
    // is why 1 is added to each index below.
    out += "}\n{\\colortbl;";
    for (const QColor &color : colors.values())
        out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) + "\\blue" +
               QByteArray::number(color.blue()) + ';';
    out += "}\n";
    qsizetype position = 0;
    bool paragraphStart = true;
    for (const SVAttributedString::Run &run : text.runs()) {
        const SVTextAttributes &a = run.attributes;
        QByteArray format;
        if (a.font) {
            const qsizetype family = families.indexOf(a.font->family);
            if (family >= 0)
                format += "\\f" + QByteArray::number(family);
            // Sizes are rounded to the nearest half point: 12.3 points become \fs25.
            format += "\\fs" + QByteArray::number(qRound(a.font->pointSize * 2.0));
            // Runs are not enclosed in groups, so formatting carries over from one to the next.
            // Without \b0 and \i0 a plain run after a bold one would read back as bold.
            format += a.font->bold ? "\\b" : "\\b0";
            format += a.font->italic ? "\\i" : "\\i0";
        }
        format += "\\cf" +
                  QByteArray::number(a.foregroundColor ? colors.indexOf(colorKey(a.foregroundColor->toRgb())) + 1 : 0);
        format += "\\cb" +
                  QByteArray::number(a.backgroundColor ? colors.indexOf(colorKey(a.backgroundColor->toRgb())) + 1 : 0);
        const QString piece = text.string().mid(position, run.length);
        position += run.length;
        qsizetype start = 0;
        // Cuts the run after each line feed so that every paragraph opens with its own \pard.
        // "ab\ncd" is written as two pieces, "ab" with its \par and then "cd". A paragraph spread
        // over several runs takes the alignment of the first.
        while (start < piece.size()) {
            if (paragraphStart) {
                out += "\\pard" + alignmentWord(a.paragraphStyle ? a.paragraphStyle->alignment
                                                                 : SVTextAttributes::Alignment::natural);
                paragraphStart = false;
            }
            // The space ends the last control word; without it, a text starting with "5" after
            // \cb0 would be read as \cb05.
            out += format + ' ';
            const qsizetype newline = piece.indexOf(QLatin1Char('\n'), start);
            const qsizetype end = newline < 0 ? piece.size() : newline + 1;
            out += escaped(piece.mid(start, end - start));
            if (newline >= 0)
                paragraphStart = true;
            start = end;
        }
    }
    out += "}";
    return out;
}
