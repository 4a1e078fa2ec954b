/*
 * Parses the XML form of a property list in one pass over the bytes, moving a single position
 * forward and throwing CodingError with a line number at the first thing it does not accept. Start
 * tags drive a loop that keeps open containers on its own stack instead of recursing; finished
 * values and keys wait on two shared stacks until an end tag gathers them into an array or
 * dictionary. Depth and number of values are checked before each value is built. The elements of
 * one array directly under the root dictionary can be handed to a callback instead of being
 * collected.
 */
#include "PlistXmlReader.h"

#include "CodingError.h"
#include "PlistDictionary.h"
#include "PlistInputCheck.h"
#include "PlistKeyCache.h"

#include <QDate>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The order must match elementNames, since the two are converted by index. `unknown` comes last
// and has no name there. `yes` and `no` stand for <true> and <false>, whose names are C++
// keywords.
enum class Element : quint8 { plist, array, dict, key, string, integer, real, date, data, yes, no, unknown };

constexpr std::string_view elementNames[] = {"plist", "array", "dict", "key",  "string", "integer",
                                             "real",  "date",  "data", "true", "false"};

// The whole name must match, case included: "Dict" is unknown.
Element elementNamed(std::string_view name)
{
    for (size_t i = 0; i < std::size(elementNames); ++i)
        if (elementNames[i] == name)
            return static_cast<Element>(i);
    return Element::unknown;
}

// Must not be given Element::unknown, whose index lies past the end of the table. readStartTag()
// refuses unknown names, so no Tag carries it.
QString nameOf(Element element)
{
    const std::string_view name = elementNames[static_cast<size_t>(element)];
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameEnd(char c)
{
    return isBlank(c) || c == '/' || c == '>' || c == '<';
}

// Only narrows the view; the bytes stay where they are. Text made of blanks alone comes out empty.
QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

// Expects a code point already checked to be at most U+10FFFF and no surrogate. U+20AC takes the
// three-byte branch: 0xE0|0x2, 0x80|0x02, 0x80|0x2C, giving E2 82 AC.
void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Good for one document: the position, counters and stacks are never reset. It keeps pointers into
// the data and a reference to the limits, so both must stay alive and unchanged until run()
// returns.
class Reader {
public:
    // The streamed key and the callback are given together or not at all: isStreamedKey() tests
    // only the callback before it reads the key.
    Reader(const QByteArray &data, const PropertyList::Limits &limits, const QString *streamedKey = nullptr,
           const std::function<void(qsizetype, PlistValue &&)> *element = nullptr)
        : begin_(data.constData()), pos_(begin_), end_(begin_ + data.size()), limits_(limits),
          valueLimit_(PropertyList::valueLimit(limits, data.size(), PropertyList::Format::xml)),
          streamedKey_(streamedKey), element_(element)
    {
    }

    // U+0000 characters taken out of string values.
    qint64 removedNuls() const { return removedNuls_; }

    // Reads the prolog, the root value and whatever follows it. The whole input must be used up,
    // so trailing content is an error, while blanks, comments and processing instructions may
    // follow the list.
    PlistValue run()
    {
        if (startsWith("\xEF\xBB\xBF"))
            pos_ += 3;
        skipMisc(true);
        Tag tag = readStartTag();
        // The <plist> wrapper is optional; a bare <dict> or other value is accepted as the root. A
        // closing </plist> is required only if the wrapper was opened.
        const bool wrapped = tag.element == Element::plist;
        if (wrapped) {
            skipMisc(false);
            if (tag.empty || startsWith("</"))
                fail(QStringLiteral("the list holds no value"));
            tag = readStartTag();
        }
        PlistValue root = readTree(tag);
        skipMisc(false);
        if (wrapped) {
            if (!startsWith("</"))
                fail(QStringLiteral("the list holds more than one value"));
            readEndTag(Element::plist);
            skipMisc(false);
        }
        if (pos_ != end_)
            fail(QStringLiteral("content after the end of the list"));
        return root;
    }

private:
    struct Tag {
        Element element;
        // The tag closed itself, as <array/> does. No end tag follows then, and none may be looked
        // for.
        bool empty;
    };

    // An array or dictionary whose end tag has not come yet. Its values, and a dictionary's keys, wait on
    // shared stacks until it closes, so that each container is made once at its final size.
    struct Frame {
        Element element;
        // The heights of the shared stacks when the container opened. Inner containers remove
        // their own entries on closing, so at the end tag everything from these heights up belongs
        // to this one.
        size_t firstValue;
        size_t firstKey;
        // Held here until its value is finished, and only then pushed, so that a dictionary's keys
        // and values stay paired by position even when the value is itself a container with keys
        // of its own.
        QString key;
        bool hasKey = false;
        // The elements go to the caller one by one rather than into the array.
        bool streamed = false;
    };

    // Each turn handles one start tag. With
    // <dict><key>a</key><array><integer>1</integer></array></dict> the dictionary and the array
    // each push a frame and "a" waits in the first. The 1 goes on the value stack, </array>
    // replaces it with an array of one, that array is paired with "a", and </dict> gathers both
    // into the root, which is returned because no frame is left.
    PlistValue readTree(Tag tag)
    {
        std::vector<Frame> open;
        for (;;) {
            PlistValue value;
            bool finished = true;
            if (!open.empty() && open.back().element == Element::dict && !open.back().hasKey) {
                if (tag.element != Element::key)
                    fail(QStringLiteral("a dictionary holds a <%1> where a key belongs").arg(nameOf(tag.element)));
                // The key becomes a QString at once, since the view from readText() may lie in a
                // buffer that the next text overwrites.
                open.back().key = tag.empty ? QString() : keys_.key(readText(Element::key));
                open.back().hasKey = true;
                finished = false;
            } else {
                // A value's depth counts itself: a scalar in an array in the root dictionary is at
                // level 3. Keys never come here and so do not count as values.
                countValue(open.size() + 1);
                if (tag.element == Element::array || tag.element == Element::dict) {
                    if (tag.empty)
                        value =
                            tag.element == Element::array ? PlistValue(PlistArray{}) : PlistValue(PlistDictionary{});
                    else
                        open.push_back(Frame{tag.element,
                                             pendingValues_.size(),
                                             pendingKeys_.size(),
                                             {},
                                             false,
                                             tag.element == Element::array && isStreamedKey(open)});
                    // An empty container is complete already. A non-empty one becomes a value only
                    // at its end tag.
                    finished = tag.empty;
                } else {
                    value = readScalar(tag);
                }
            }
            // Hands the finished value to its container, and closes every container whose end follows.
            for (;;) {
                if (finished) {
                    if (open.empty())
                        return value;
                    Frame &top = open.back();
                    if (top.element == Element::dict) {
                        pendingKeys_.push_back(std::move(top.key));
                        top.hasKey = false;
                    }
                    // Streamed elements leave as soon as each is complete, so the caller may have
                    // received some before a later error throws. They bypass the value stack, and
                    // their array closes empty.
                    if (top.streamed)
                        (*element_)(streamedCount_++, std::move(value));
                    else
                        pendingValues_.push_back(std::move(value));
                }
                skipMisc(false);
                if (!startsWith("</"))
                    break;
                // There is always an open frame here: a finished root has returned above, and a
                // turn without a finished value has just pushed a frame or stored a key in one.
                const Frame &top = open.back();
                readEndTag(top.element);
                // The flag is cleared when a value is paired with the key, so it is still set only
                // for input such as <dict><key>a</key></dict>.
                if (top.hasKey)
                    fail(QStringLiteral("the key \"%1\" has no value").arg(top.key));
                // The frame must be read before it is popped, as `top` refers into the stack. The
                // closed container then goes round the loop as a finished value of its parent.
                value = closed(top);
                open.pop_back();
                finished = true;
            }
            tag = readStartTag();
        }
    }

    // Whether an array opening now is the value of the streamed key of the top dictionary.
    bool isStreamedKey(const std::vector<Frame> &open) const
    {
        // Runs before the array's own frame is pushed, so a size of one means that the root
        // dictionary is the only open container. The same key deeper down does not match.
        return element_ && open.size() == 1 && open.front().element == Element::dict && open.front().hasKey &&
               open.front().key == *streamedKey_;
    }

    // Takes the frame's entries off the shared stacks and builds the container from them. Elements
    // are moved, not copied, and the stacks return to the heights they had when it opened.
    PlistValue closed(const Frame &frame)
    {
        const auto values = pendingValues_.begin() + qsizetype(frame.firstValue);
        if (frame.element == Element::array) {
            PlistArray array(std::make_move_iterator(values), std::make_move_iterator(pendingValues_.end()));
            pendingValues_.erase(values, pendingValues_.end());
            return PlistValue(std::move(array));
        }
        const auto keys = pendingKeys_.begin() + qsizetype(frame.firstKey);
        const qsizetype count = pendingKeys_.end() - keys;
        // The XML form writes a keyed archive's UIDs as one-entry dictionaries.
        if (count == 1 && *keys == QLatin1String("CF$UID") && values->type() == PlistValue::Type::integer) {
            // Only a lone integer makes a UID. With a second entry, or a value of another type
            // under that key, the dictionary is kept as it is.
            const PlistUid uid{static_cast<quint64>(values->toInteger())};
            pendingValues_.pop_back();
            pendingKeys_.pop_back();
            return PlistValue(uid);
        }
        PlistDictionary dictionary;
        dictionary.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            dictionary.insert(keys[i], std::move(values[i]));
        pendingValues_.erase(values, pendingValues_.end());
        pendingKeys_.erase(keys, pendingKeys_.end());
        return PlistValue(std::move(dictionary));
    }

    // Both limits are inclusive: with a maximum of 3 values the third passes and the fourth fails.
    // The check comes before the value is read, so input over the limit costs no further storage.
    void countValue(size_t depth)
    {
        if (depth > static_cast<size_t>(limits_.maximumDepth))
            fail(QStringLiteral("nesting deeper than %1 levels").arg(limits_.maximumDepth));
        if (++values_ > valueLimit_)
            fail(QStringLiteral("more than %1 values").arg(valueLimit_));
    }

    // Containers have been dealt with by readTree(), so what arrives here is a scalar or an
    // element in the wrong place. The last cases need no return because fail() does not come back.
    PlistValue readScalar(const Tag &tag)
    {
        switch (tag.element) {
        case Element::yes:
        case Element::no:
            if (!tag.empty) {
                // <true></true> is taken like <true/>, with nothing but blanks allowed between the
                // tags.
                skipBlanks();
                readEndTag(tag.element);
            }
            return PlistValue(tag.element == Element::yes);
        case Element::string: {
            const QByteArrayView text = tag.empty ? QByteArrayView() : readText(Element::string);
            return PlistValue(QString::fromUtf8(text));
        }
        case Element::data:
            return PlistValue(tag.empty ? QByteArray() : decodeBase64(readText(Element::data)));
        case Element::integer:
        case Element::real:
        case Element::date: {
            if (tag.empty)
                fail(QStringLiteral("an empty <%1>").arg(nameOf(tag.element)));
            const QByteArrayView text = trimmed(readText(tag.element));
            if (tag.element == Element::integer)
                return PlistValue(parseInteger(text));
            if (tag.element == Element::real)
                return PlistValue(parseReal(text));
            return PlistValue(parseDate(text));
        }
        case Element::key:
            fail(QStringLiteral("a key outside a dictionary"));
        case Element::plist:
            fail(QStringLiteral("a <plist> inside the list"));
        default:
            fail(QStringLiteral("an unknown element"));
        }
    }

    // The text of a value up to its end tag. In strings and keys entities and character references are
    // resolved, CDATA sections taken as they stand and comments left out; numbers, dates and data hold plain
    // text only. The text lies in the data or, where anything had to be resolved, in buffer_.
    QByteArrayView readText(Element element)
    {
        // The common case needs no copy: if the first "<" begins an end tag and no "&" comes
        // before it, the text is a view of the input. Otherwise the text is read again from its
        // start and assembled in buffer_. Either way the view holds only until the next call, so
        // callers convert it at once.
        const auto *next = static_cast<const char *>(std::memchr(pos_, '<', size_t(end_ - pos_)));
        if (!next)
            fail(QStringLiteral("the data ends inside a <%1>").arg(nameOf(element)));
        QByteArrayView text(pos_, next - pos_);
        if (next + 1 < end_ && next[1] == '/' && !text.contains('&')) {
            pos_ = next;
        } else {
            buffer_.clear();
            for (;;) {
                const char *stop = pos_;
                while (stop < end_ && *stop != '<' && *stop != '&')
                    ++stop;
                buffer_.append(pos_, stop - pos_);
                pos_ = stop;
                if (pos_ == end_)
                    fail(QStringLiteral("the data ends inside a <%1>").arg(nameOf(element)));
                // Numbers, dates and data may stop only at an end tag, so 1<!-- x -->2 is refused
                // and not joined to 12.
                if (element != Element::string && element != Element::key && !startsWith("</"))
                    fail(QStringLiteral("markup or an entity inside a <%1>").arg(nameOf(element)));
                if (*pos_ == '&') {
                    readReference(element);
                } else if (startsWith("<!--")) {
                    pos_ = after("-->", 4, QStringLiteral("an unterminated comment"));
                } else if (startsWith("<![CDATA[")) {
                    // For <![CDATA[ab]]> the content starts at offset 9 and pos_ ends at 14;
                    // leaving out the three bytes of "]]>" gives a length of 2. An "&" inside is
                    // copied as it stands.
                    const char *start = pos_ + 9;
                    pos_ = after("]]>", 9, QStringLiteral("an unterminated CDATA section"));
                    buffer_.append(start, pos_ - 3 - start);
                } else if (startsWith("</")) {
                    break;
                } else {
                    fail(QStringLiteral("markup inside a <%1>").arg(nameOf(element)));
                }
            }
            text = buffer_;
        }
        // Finds raw zero bytes in the text. References such as &#0; were dropped and counted by
        // appendCharacter(), so no character is counted twice.
        if (text.contains('\0')) {
            if (element != Element::string)
                failNul(element);
            // Values drop the character, as the binary reader does.
            withoutNul_.clear();
            for (const char c : text) {
                if (c != '\0')
                    withoutNul_ += c;
            }
            removedNuls_ += text.size() - withoutNul_.size();
            text = withoutNul_;
        }
        // Both ways of reading leave pos_ at "</". Reading the end tag touches neither buffer, so
        // `text` is still good to return.
        readEndTag(element);
        return text;
    }

    // At "&": appends what the entity or character reference stands for.
    void readReference(Element element)
    {
        // The search for ";" gives up after 12 characters, so a stray "&" does not scan the rest
        // of the input. The element matters only for a reference to U+0000.
        const char *start = pos_ + 1;
        const char *semicolon = start;
        while (semicolon < end_ && semicolon - start < 12 && *semicolon != ';')
            ++semicolon;
        if (semicolon == end_ || *semicolon != ';')
            fail(QStringLiteral("an unterminated entity"));
        const std::string_view name(start, size_t(semicolon - start));
        pos_ = semicolon + 1;
        if (name == "amp")
            buffer_ += '&';
        else if (name == "lt")
            buffer_ += '<';
        else if (name == "gt")
            buffer_ += '>';
        else if (name == "quot")
            buffer_ += '"';
        else if (name == "apos")
            buffer_ += '\'';
        else if (name.size() > 1 && name[0] == '#')
            appendCharacter(name.substr(1), element);
        else
            fail(QStringLiteral("the unknown entity &%1;").arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
    }

    // Gets the part after "#", which the caller has made sure is not empty: &#65; arrives as "65"
    // and &#x41; as "x41", and both append "A".
    void appendCharacter(std::string_view digits, Element element)
    {
        int base = 10;
        if (digits[0] == 'x' || digits[0] == 'X') {
            base = 16;
            digits.remove_prefix(1);
        }
        quint32 code = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
        // Must come before the test for zero: a failed conversion leaves `code` at 0 and would
        // pass for a reference to U+0000. Parsing into an unsigned type refuses a minus sign, and
        // comparing `end` refuses trailing characters.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            fail(QStringLiteral("a malformed character reference"));
        if (code == 0) {
            if (element != Element::string)
                failNul(element);
            ++removedNuls_;
            return;
        }
        // Surrogates and numbers above U+10FFFF have no UTF-8 form, and appendUtf8() relies on
        // never being given one.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            fail(QStringLiteral("a character reference to U+%1, which is no character").arg(code, 0, 16));
        appendUtf8(buffer_, char32_t(code));
    }

    [[noreturn]] void failNul(Element element) const
    {
        fail(element == Element::key ? QStringLiteral("a dictionary key holds a NUL character")
                                     : QStringLiteral("a <%1> holds a NUL character").arg(nameOf(element)));
    }

    // The sign is taken off first, then an optional 0x, so "-0x10" is -16. The rest is read as an
    // unsigned magnitude, which also refuses a second sign as in "--5".
    qint64 parseInteger(QByteArrayView text) const
    {
        const bool negative = !text.isEmpty() && text.front() == '-';
        if (!text.isEmpty() && (text.front() == '-' || text.front() == '+'))
            text = text.sliced(1);
        int base = 10;
        if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            text = text.sliced(2);
        }
        quint64 magnitude = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
        // On overflow from_chars still moves `end` past all the digits, so overlong digits
        // followed by junk are reported as no number and not as too large.
        if (text.isEmpty() || end != text.data() + text.size() ||
            (error != std::errc() && error != std::errc::result_out_of_range))
            fail(QStringLiteral("an <integer> that is no number"));
        // A negative magnitude may reach 2^63, the lowest signed value; a positive one may fill
        // all 64 bits, and 18446744073709551615 is kept as -1. Negating while still unsigned
        // avoids signed overflow at 2^63.
        if (error == std::errc::result_out_of_range || (negative && magnitude > (quint64(1) << 63)))
            fail(QStringLiteral("an <integer> beyond 64 bits"));
        // Above the signed range the value is an unsigned 64-bit integer, kept in the same bits as the
        // binary form's are.
        return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
    }

    double parseReal(QByteArrayView text) const
    {
        // The writer puts a sign before infinity; the number syntax takes no "+".
        if (text.size() > 1 && text.front() == '+' && text[1] != '-')
            text = text.sliced(1);
        // from_chars does not depend on the locale, so the decimal separator is a point
        // everywhere. It also takes "inf" and "nan" as numbers.
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.isEmpty() || error != std::errc() || end != text.data() + text.size())
            fail(QStringLiteral("a <real> that is no number or lies beyond the range of a double"));
        return value;
    }

    // Only the form the XML writers produce: "2020-01-02T03:04:05Z", in UTC.
    QDateTime parseDate(QByteArrayView text) const
    {
        const auto number = [&text](int from, int length) {
            int value = 0;
            for (int i = from; i < from + length; ++i) {
                if (text[i] < '0' || text[i] > '9')
                    return -1;
                value = value * 10 + (text[i] - '0');
            }
            return value;
        };
        // The length is tested first, since the other tests and number() index the text without
        // checking bounds.
        const bool shaped = text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' &&
                            text[13] == ':' && text[16] == ':' && text[19] == 'Z';
        const QDate day = shaped ? QDate(number(0, 4), number(5, 2), number(8, 2)) : QDate();
        const int hour = shaped ? number(11, 2) : -1;
        const int minute = shaped ? number(14, 2) : -1;
        const int second = shaped ? number(17, 2) : -1;
        if (!day.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
            fail(QStringLiteral("a <date> other than a UTC time such as 2020-01-02T03:04:05Z"));
        // The Julian day of 1970-01-01. For 1970-01-02T00:00:01Z the difference is one day, giving
        // 86400 + 1 = 86401 seconds.
        constexpr qint64 unixEpochDay = 2440588;
        const qint64 seconds = (day.toJulianDay() - unixEpochDay) * 86400 + hour * 3600 + minute * 60 + second;
        return QDateTime::fromMSecsSinceEpoch(seconds * 1000, Qt::UTC);
    }

    // Collects six bits per digit and writes three bytes after every fourth. Blanks are skipped
    // wherever they stand, so wrapped and indented text is read; once a "=" has been seen, a
    // further digit is an error.
    QByteArray decodeBase64(QByteArrayView text) const
    {
        QByteArray bytes;
        bytes.reserve(text.size() / 4 * 3 + 3);
        quint32 bits = 0;
        int digits = 0;
        int padding = 0;
        for (const char c : text) {
            if (isBlank(c))
                continue;
            if (c == '=') {
                ++padding;
                continue;
            }
            const int digit = base64Digit(c);
            if (digit < 0 || padding > 0)
                fail(QStringLiteral("a <data> that is no base64 text"));
            bits = (bits << 6) | quint32(digit);
            if (++digits % 4 == 0) {
                bytes += char(bits >> 16);
                bytes += char(bits >> 8);
                bytes += char(bits);
                bits = 0;
            }
        }
        const int rest = digits % 4;
        // Padding is required and must complete a group of four: "TQ==" passes and "TQ" does not.
        // A single leftover digit holds only six bits, too few for a byte, so it is refused even
        // with three "=" after it.
        if ((digits + padding) % 4 != 0 || rest == 1 || padding > 2 || (rest == 0 && padding > 0))
            fail(QStringLiteral("a <data> whose base64 text is cut short or padded wrongly"));
        // Two digits hold 12 bits, of which the low 4 are dropped; three hold 18, of which the low
        // 2 are dropped. "TWE=" gives the digits 19, 22 and 4, so bits is 79236, and the shifts by
        // 10 and 2 yield 77 and 97, the text "Ma".
        if (rest == 2) {
            bytes += char(bits >> 4);
        } else if (rest == 3) {
            bytes += char(bits >> 10);
            bytes += char(bits >> 2);
        }
        return bytes;
    }

    // At "<" followed by a name: the element and whether the tag closes itself. Attributes are passed over,
    // their quoted values whatever they hold.
    Tag readStartTag()
    {
        if (pos_ == end_)
            fail(QStringLiteral("the data ends before the list does"));
        if (*pos_ != '<')
            fail(QStringLiteral("text between values"));
        const char *nameStart = pos_ + 1;
        const char *at = nameStart;
        while (at < end_ && !isNameEnd(*at))
            ++at;
        const Element element = elementNamed(std::string_view(nameStart, size_t(at - nameStart)));
        if (element == Element::unknown)
            fail(QStringLiteral("the unknown element <%1>").arg(QString::fromUtf8(nameStart, at - nameStart).left(40)));
        // Looks for the closing ">" and jumps over quoted attribute values, so the ">" in a="x>y"
        // does not end the tag. An unclosed quote leaves `at` null, which the check after the loop
        // catches.
        for (; at < end_ && *at != '>'; ++at) {
            if (*at == '"' || *at == '\'') {
                at = static_cast<const char *>(std::memchr(at + 1, *at, size_t(end_ - at - 1)));
                if (!at)
                    break;
            } else if (*at == '<') {
                fail(QStringLiteral("an unterminated <%1> tag").arg(nameOf(element)));
            }
        }
        if (!at || at == end_)
            fail(QStringLiteral("an unterminated <%1> tag").arg(nameOf(element)));
        pos_ = at + 1;
        // `at` is on the ">", so the byte before it tells <array/> from <array>. It is always
        // readable, because a known element name lies in front.
        return Tag{element, at[-1] == '/'};
    }

    // The end tag of `element`.
    void readEndTag(Element element)
    {
        if (!startsWith("</"))
            fail(QStringLiteral("a <%1> without its end tag").arg(nameOf(element)));
        // The name must be that of the element being closed, which keeps containers properly
        // nested. Blanks may follow the name, as in </dict >, but no attributes.
        const char *nameStart = pos_ + 2;
        const char *at = nameStart;
        while (at < end_ && !isNameEnd(*at))
            ++at;
        const std::string_view name(nameStart, size_t(at - nameStart));
        if (name != elementNames[static_cast<size_t>(element)])
            fail(QStringLiteral("a <%1> closed by </%2>")
                     .arg(nameOf(element), QString::fromUtf8(name.data(), qsizetype(name.size())).left(40)));
        while (at < end_ && isBlank(*at))
            ++at;
        if (at == end_ || *at != '>')
            fail(QStringLiteral("an unterminated </%1> tag").arg(nameOf(element)));
        pos_ = at + 1;
    }

    void skipBlanks()
    {
        while (pos_ < end_ && isBlank(*pos_))
            ++pos_;
    }

    // Passes over blanks, comments and processing instructions, and before the list its document type.
    void skipMisc(bool prolog)
    {
        // Repeats until nothing more can be skipped, since comments, instructions and blanks may
        // come in any order. A document type after the prolog is left in place, and readStartTag()
        // then refuses it as an unknown element.
        for (;;) {
            skipBlanks();
            if (startsWith("<!--"))
                pos_ = after("-->", 4, QStringLiteral("an unterminated comment"));
            else if (startsWith("<?"))
                pos_ = pastQuoted(pos_ + 2, "?>", QStringLiteral("an unterminated processing instruction"));
            else if (prolog && startsWith("<!DOCTYPE"))
                skipDocumentType();
            else
                return;
        }
    }

    // The declaration is skipped without being interpreted, so entities declared in it stay
    // unknown to readReference().
    void skipDocumentType()
    {
        // An internal subset in brackets ends at "]>", otherwise the declaration ends at its ">".
        for (const char *at = pos_ + 9; at < end_; ++at) {
            if (*at == '"' || *at == '\'') {
                at = static_cast<const char *>(std::memchr(at + 1, *at, size_t(end_ - at - 1)));
                if (!at)
                    break;
            } else if (*at == '[') {
                pos_ = pastQuoted(at + 1, "]>", QStringLiteral("an unterminated document type"));
                return;
            } else if (*at == '>') {
                pos_ = at + 1;
                return;
            }
        }
        fail(QStringLiteral("an unterminated document type"));
    }

    // Past the first `terminator` from `from` that lies outside quoted values.
    const char *pastQuoted(const char *from, std::string_view terminator, const QString &unterminated) const
    {
        // The loop condition leaves room for the whole terminator, so the comparison never reads
        // past the end. A quoted "?>" or "]>" is jumped over together with its quotes.
        for (const char *at = from; end_ - at >= qsizetype(terminator.size()); ++at) {
            if (*at == '"' || *at == '\'') {
                at = static_cast<const char *>(std::memchr(at + 1, *at, size_t(end_ - at - 1)));
                if (!at)
                    break;
            } else if (std::memcmp(at, terminator.data(), terminator.size()) == 0) {
                return at + terminator.size();
            }
        }
        fail(unterminated);
    }

    // Past the first `terminator` at least `skip` bytes on.
    const char *after(std::string_view terminator, qsizetype skip, const QString &unterminated) const
    {
        // Skipping the opening keeps it from serving as its own end: in "<!-->" the search starts
        // at the ">" and does not find "-->" there.
        const char *from = pos_ + skip;
        const void *found =
            from <= end_ ? memmem(from, size_t(end_ - from), terminator.data(), terminator.size()) : nullptr;
        if (!found)
            fail(unterminated);
        return static_cast<const char *>(found) + terminator.size();
    }

    bool startsWith(std::string_view text) const
    {
        return size_t(end_ - pos_) >= text.size() && std::memcmp(pos_, text.data(), text.size()) == 0;
    }

    [[noreturn]] void fail(const QString &why) const
    {
        // Lines are counted only on failure, so successful reading pays nothing for them. The
        // number belongs to pos_, which in many checks still stands at the start of the offending
        // tag or text.
        const qsizetype line = 1 + std::count(begin_, std::min(pos_, end_), '\n');
        throw CodingError(CodingError::Kind::dataCorrupted,
                          QStringLiteral("The given data is not a valid property list: %1 (line %2)")
                              .arg(why, QString::number(line)));
    }

    // Declared in this order because the constructor initialises pos_ and end_ from begin_.
    const char *begin_;
    const char *pos_;
    const char *end_;
    const PropertyList::Limits &limits_;
    const qint64 valueLimit_;
    const QString *streamedKey_;
    const std::function<void(qsizetype, PlistValue &&)> *element_;
    // Counts over the whole read and gives the callback each element's index, starting at 0.
    qsizetype streamedCount_ = 0;
    qint64 values_ = 0;
    // Holds resolved text and is reused from one text to the next, so views into it are
    // short-lived. The same goes for withoutNul_.
    QByteArray buffer_;
    QByteArray withoutNul_;
    qint64 removedNuls_ = 0;
    PlistKeyCache keys_;
    std::vector<PlistValue> pendingValues_;
    std::vector<QString> pendingKeys_;
};

} // namespace

// The result owns its text and bytes, so `data` may go once this returns. Removed characters are
// logged once per document, and not at all if reading throws.
PlistValue PlistXmlReader::read(const QByteArray &data, const PropertyList::Limits &limits)
{
    Reader reader(data, limits);
    PlistValue value = reader.run();
    if (const qint64 removed = reader.removedNuls())
        PlistInputCheck::logRemovedNuls(removed);
    return value;
}

// The returned list holds an empty array under `key` if that array was streamed. A value of
// another type under it is kept as usual and the callback is not called. The callback gets
// elements before the rest of the input is checked, so the caller must be ready to discard them on
// an exception.
PlistValue PlistXmlReader::read(const QByteArray &data, const PropertyList::Limits &limits, const QString &key,
                                const std::function<void(qsizetype, PlistValue &&)> &element)
{
    Reader reader(data, limits, &key, &element);
    PlistValue value = reader.run();
    if (const qint64 removed = reader.removedNuls())
        PlistInputCheck::logRemovedNuls(removed);
    return value;
}

} // namespace platform
