/*
 * Builds the XML form of a property list in one growing buffer, either from a whole value tree or
 * from separate calls for tags, keys and values. Every byte enters through grow(), which also
 * decides when the older part of the buffer goes to the sink, if one is set. Positions count from
 * the start of the document, spilled bytes included, so rewind() and splice() first translate them
 * into buffer offsets. A refusal or an impossible reach back is remembered in the stream, and
 * finish() has to be the last call because only there do both surface for certain.
 */
#include "PlistXmlWriter.h"

#include "CodingError.h"
#include "PlistDate.h"
#include "PlistDictionary.h"
#include "PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace platform {

namespace {

constexpr std::string_view header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                                    "<plist version=\"1.0\">\n";
constexpr std::string_view footer = "</plist>\n";

// ASCII that goes out as it is.
constexpr bool isPlain(char16_t c)
{
    // NUL is left out so that it ends the plain run and reaches character(), which refuses it.
    return c < 0x80 && c != '\0' && c != '<' && c != '>' && c != '&';
}

constexpr char base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

PlistXmlStream::PlistXmlStream(XmlIndent indent) : indent_(indent)
{
    append(header);
}

void PlistXmlStream::fail(const QString &why)
{
    // Only the first refusal is kept for finish(); a later one is still thrown here with its own
    // text.
    const CodingError error(CodingError::Kind::invalidValue, QStringLiteral("Cannot write the property list: ") + why);
    if (!failure_)
        failure_ = std::make_shared<CodingError>(error);
    throw error;
}

QByteArray PlistXmlStream::finish()
{
    // The refusal goes first: after ReachedBack a caller would write the document again, only to
    // meet the same refusal.
    if (failure_)
        throw *failure_;
    if (reachedBack_)
        throw ReachedBack{};
    append(footer);
    if (sink_) {
        sink_(bytes_.constData(), size_);
        spilled_ += size_;
        size_ = 0;
        return {};
    }
    // grow() leaves bytes_ longer than what was written, so the spare tail is cut off. The buffer
    // is then moved out while size_ keeps its count, so nothing may be written afterwards.
    bytes_.truncate(size_);
    return std::move(bytes_);
}

void PlistXmlStream::spillTo(Sink sink, qsizetype held)
{
    sink_ = std::move(sink);
    held_ = std::max<qsizetype>(held, 0);
}

// Hands over all but the last `held_` bytes: a rewind or a splice reaches back no further than that but for
// a value larger than it.
void PlistXmlStream::spill()
{
    // Positive because grow() spills only when size_ is well above held_.
    const qsizetype count = size_ - held_;
    // Past a reach back nothing written counts; the positions still do.
    if (!reachedBack_)
        sink_(bytes_.constData(), count);
    // The kept tail may overlap its new place at the front, hence memmove.
    std::memmove(bytes_.data(), bytes_.constData() + count, size_t(held_));
    spilled_ += count;
    size_ = held_;
}

void PlistXmlStream::append(std::string_view text)
{
    std::memcpy(grow(qsizetype(text.size())), text.data(), text.size());
}

// `indent` tabs, then the value and its line end.
void PlistXmlStream::value(const PlistValue &value, int indent)
{
    // Checked on entry to each level, which also bounds the recursion through arrays and
    // dictionaries.
    checkDepth(indent);
    tabs(indent);
    switch (value.type()) {
    case PlistValue::Type::null:
        fail(QStringLiteral("a property list cannot hold a null value"));
    case PlistValue::Type::boolean:
        append(value.toBool() ? "<true/>\n" : "<false/>\n");
        return;
    case PlistValue::Type::integer:
        integer(value.toInteger());
        return;
    case PlistValue::Type::real:
        real(value.toReal());
        return;
    case PlistValue::Type::string:
        append("<string>");
        text(*value.stringIf());
        append("</string>\n");
        return;
    case PlistValue::Type::data:
        data(value.toData(), indent);
        return;
    case PlistValue::Type::date:
        date(value.toDate());
        return;
    case PlistValue::Type::uid:
        // Its number is a value one level further down.
        checkDepth(indent + 1);
        append("<dict>\n");
        tabs(indent + 1);
        append("<key>CF$UID</key>\n");
        tabs(indent + 1);
        integer(static_cast<qint64>(value.toUid().value));
        tabs(indent);
        append("</dict>\n");
        return;
    case PlistValue::Type::array: {
        const PlistArray &array = value.toArray();
        if (array.empty()) {
            append("<array/>\n");
            return;
        }
        append("<array>\n");
        for (const PlistValue &element : array)
            this->value(element, indent + 1);
        tabs(indent);
        append("</array>\n");
        return;
    }
    case PlistValue::Type::dictionary: {
        const PlistDictionary &dictionary = value.toDictionary();
        if (dictionary.isEmpty()) {
            append("<dict/>\n");
            return;
        }
        append("<dict>\n");
        for (const auto &[key, element] : dictionary) {
            tabs(indent + 1);
            append("<key>");
            text(key);
            append("</key>\n");
            this->value(element, indent + 1);
        }
        tabs(indent);
        append("</dict>\n");
        return;
    }
    }
}

// Reserves `count` bytes and counts them as written at once; the caller must fill them or lower
// size_ again. The pointer holds only until the next grow(), which may shift or reallocate the
// buffer.
char *PlistXmlStream::grow(qsizetype count)
{
    // Spilled once twice the bytes held wait, so that each byte moves at most once before it goes.
    if (sink_ && size_ > 2 * held_ + 65536)
        spill();
    if (size_ + count > bytes_.size())
        bytes_.resize(std::max(size_ + count, bytes_.size() * 2 + 4096));
    char *at = bytes_.data() + size_;
    size_ += count;
    return at;
}

void PlistXmlStream::tabs(int count)
{
    if (indent_ == XmlIndent::none)
        return;
    std::memset(grow(count), '\t', size_t(count));
}

void PlistXmlStream::integer(qint64 number)
{
    append("<integer>");
    // Takes room for the longest number, then gives back the rest: 42 fills 2 of the 24 bytes, so
    // size_ drops by 22. A qint64 needs at most 20 characters, sign included.
    char *at = grow(24);
    size_ -= 24 - (std::to_chars(at, at + 24, number).ptr - at);
    append("</integer>\n");
}

void PlistXmlStream::real(double number)
{
    append("<real>");
    if (std::isnan(number)) {
        append("nan");
    } else if (std::isinf(number)) {
        // Infinities and NaN are spelled out here, and negative zero compares equal to 0, so it
        // also becomes "0.0".
        append(number > 0 ? "+infinity" : "-infinity");
    } else if (number == 0) {
        append("0.0");
    } else {
        char *at = grow(32);
        size_ -= 32 - (std::to_chars(at, at + 32, number, std::chars_format::general, 17).ptr - at);
    }
    append("</real>\n");
}

// Whole seconds, cut toward zero as the library cuts its stored real.
void PlistXmlStream::date(const QDateTime &value)
{
    const qint64 msecs = PlistDate::referenceMilliseconds(value);
    // The cut comes before the offset is added, so it is toward the reference date: -1500 ms gives
    // -1 second, not -2.
    const qint64 seconds = msecs / 1000 + PlistDate::referenceDateOffset;
    // Days round down, so that the time of day is never negative: -1 second gives day -1 and 86399
    // seconds, which is 23:59:59 on 1969-12-31.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 daySeconds = seconds - days * 86400;
    constexpr qint64 unixEpochDay = 2440588;
    int year = 0, month = 0, day = 0;
    QDate::fromJulianDay(days + unixEpochDay).getDate(&year, &month, &day);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "<date>%04d-%02d-%02dT%02d:%02d:%02dZ</date>\n", year, month,
                                     day, int(daySeconds / 3600), int(daySeconds / 60 % 60), int(daySeconds % 60));
    append(std::string_view(text, size_t(length)));
}

// Lines of whole base64 quanta, at most 76 columns wide with the indent counted as 8 each; the indent
// stops at 8 tabs. Unindented lines keep the same width, so that both layouts break at the same places.
void PlistXmlStream::data(const QByteArray &bytes, int indent)
{
    append("<data>\n");
    const int lineIndent = std::min(indent, 8);
    // At indent 0 this is 19 quanta, 57 bytes in 76 columns; at 8 or more it is 3 quanta, 9 bytes
    // in 12 columns. Without the cap, indent 10 would make it negative and the loop would not
    // advance.
    const qsizetype bytesPerLine = ((76 - lineIndent * 8) >> 2) * 3;
    const auto *input = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype start = 0; start < bytes.size(); start += bytesPerLine) {
        tabs(lineIndent);
        const qsizetype count = std::min(bytesPerLine, bytes.size() - start);
        // Rounds up to whole quanta. Full lines are multiples of 3 bytes, so "=" can appear only
        // on the last line.
        char *out = grow((count + 2) / 3 * 4);
        for (qsizetype i = start; i < start + count; i += 3) {
            const qsizetype left = start + count - i;
            // Missing bytes count as zero bits: a lone 0x4D gives the digits 19 and 16, then
            // padding, "TQ==".
            const quint32 bits = quint32(input[i]) << 16 | (left > 1 ? quint32(input[i + 1]) << 8 : 0) |
                                 (left > 2 ? quint32(input[i + 2]) : 0);
            *out++ = base64Digits[bits >> 18];
            *out++ = base64Digits[(bits >> 12) & 0x3F];
            *out++ = left > 1 ? base64Digits[(bits >> 6) & 0x3F] : '=';
            *out++ = left > 2 ? base64Digits[bits & 0x3F] : '=';
        }
        append("\n");
    }
    tabs(indent);
    append("</data>\n");
}

// UTF-8 with "<", ">" and "&" escaped.
void PlistXmlStream::text(const QString &string)
{
    const QChar *characters = string.constData();
    const qsizetype length = string.size();
    qsizetype i = 0;
    while (i < length) {
        // Runs of plain ASCII are copied whole: most keys and texts are nothing else.
        qsizetype end = i;
        while (end < length && isPlain(characters[end].unicode()))
            ++end;
        if (end > i) {
            char *out = grow(end - i);
            for (qsizetype k = i; k < end; ++k)
                *out++ = char(characters[k].unicode());
            i = end;
        }
        if (i == length)
            return;
        if (characters[i].unicode() >= 0x80)
            break;
        character(char(characters[i].unicode()));
        ++i;
    }
    if (i == length)
        return;
    // From the first non-ASCII character on, the rest is converted in one go, which keeps
    // surrogate pairs together. Testing single bytes is enough, since UTF-8 uses no ASCII byte
    // inside a longer sequence.
    for (const char c : QStringView(string).sliced(i).toUtf8())
        character(c);
}

void PlistXmlStream::character(char c)
{
    switch (c) {
    case '\0':
        fail(QStringLiteral("a string holding a NUL character"));
    case '<':
        append("&lt;");
        return;
    case '>':
        append("&gt;");
        return;
    case '&':
        append("&amp;");
        return;
    default:
        *grow(1) = c;
    }
}

void PlistXmlStream::checkDepth(int indent)
{
    // Indents count from 0, so the deepest one allowed is the maximum less one, the same bound
    // toNode() keeps counting from 1.
    if (indent >= PropertyList::defaultLimits.maximumDepth)
        fail(QStringLiteral("nesting deeper than %1 levels").arg(PropertyList::defaultLimits.maximumDepth));
}

void PlistXmlStream::openTag(std::string_view tag, int indent)
{
    checkDepth(indent);
    tabs(indent);
    append(tag);
}

void PlistXmlStream::closeTag(std::string_view tag, int indent)
{
    tabs(indent);
    append(tag);
}

void PlistXmlStream::key(const QString &key, int indent)
{
    tabs(indent);
    append("<key>");
    text(key);
    append("</key>\n");
}

void PlistXmlStream::rewind(qsizetype position)
{
    if (position < spilled_) {
        reachedBack_ = true;
        return;
    }
    // A position past the end changes nothing. The bytes taken back stay in the buffer until
    // overwritten.
    if (position <= spilled_ + size_)
        size_ = position - spilled_;
}

void PlistXmlStream::splice(qsizetype from, qsizetype to, qsizetype replacement)
{
    Q_ASSERT(0 <= from && from <= to && to <= replacement && replacement <= position());
    if (from < spilled_) {
        reachedBack_ = true;
        return;
    }
    from -= spilled_;
    to -= spilled_;
    replacement -= spilled_;
    char *bytes = bytes_.data();
    // The rotation puts the new bytes ahead of those between, then the move closes over the old
    // ones. With from 2, to 4 and replacement 6, "abXXcdYYY" becomes "abXXYYYcd", then "abYYYcd".
    // When from equals to, it is a plain insertion.
    std::rotate(bytes + to, bytes + replacement, bytes + size_);
    std::memmove(bytes + from, bytes + to, size_t(size_ - to));
    size_ -= to - from;
}

QByteArray PlistXmlWriter::write(const PlistValue &value, XmlIndent indent)
{
    PlistXmlStream stream(indent);
    stream.value(value, 0);
    return stream.finish();
}

} // namespace platform
