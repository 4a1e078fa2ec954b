/*
 * Keeps preference values in a settings file of typed lines, with registered defaults beneath the
 * stored values and observers told when a value changes. QSettings owns the file and calls
 * readTypedIni and writeTypedIni, which turn lines into typed values and back. setValue first runs
 * a value through the decoder the reader uses, so a value that would not read back is refused with
 * an exception. Lookups end in valueLocked, which needs mutex_ held; the observer list has a mutex
 * of its own. Changes are reported by notifyChanges after mutex_ is released, because it looks
 * values up again and the observers it calls may come back into the store.
 */
#include "UserDefaults.h"

#include "DispatchQueue.h"
#include "LogCategories.h"
#include "ValueHelpers.h"

#include <QBuffer>
#include <QDataStream>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

// A line of the settings file too long to be read, kept for the file as its bytes: the file's contents it
// lies in (shared, not copied) and where.
struct KeptSettingsLine {
    // Holding this array keeps the bytes of the whole file in memory for as long as the kept line
    // lives.
    QByteArray contents;
    qsizetype offset = 0;
    qsizetype size = 0;

    // The view points into contents, so it is valid only while this struct or another holder of
    // the same array exists.
    QByteArrayView bytes() const { return QByteArrayView(contents).sliced(offset, size); }
};

// Shared by the store and, through weak pointers, by every Observation. IDs start at 1, so 0 can
// stand for an Observation that holds nothing, and the map's order by ID makes observers run in
// the order they were added.
struct UserDefaults::Observation::Observers {
    std::mutex mutex;
    quint64 nextID = 1;
    std::map<quint64, std::pair<QString, Observer>> entries;
};

namespace {

// The settings file: one "key=value" line per value, with the value written so that it reads back typed.

const QByteArray byteArrayTag = "@ByteArray(";
// Texts are written in quotes, so a stored text that happens to begin with "@Variant(" is not
// taken for this form when it is read.
const QByteArray variantTag = "@Variant(";

// True for the types written as a bare decimal number. The reader makes every such number a
// qint64, so the width is lost: an Int 5 comes back as a LongLong 5 once the file has been read
// again.
bool isIntegral(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    case QMetaType::ULongLong:
        // Above the qint64 maximum, toLongLong() in writeValue could not hold the number. Such a
        // value, 9223372036854775808 for one, goes into the variant form instead and keeps its
        // type.
        return value.toULongLong() <= static_cast<qulonglong>(std::numeric_limits<qint64>::max());
    default:
        return false;
    }
}

// Covers Float as well as Double for the converting getters. In the file the two differ: only
// Double is written as a plain number.
bool isReal(const QVariant &value)
{
    return value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float;
}

// Whether the value can go into the file: Qt can stream it, and so can every element it holds.
bool isStorable(const QVariant &value)
{
    // Containers are checked element by element, since a list can be streamed as a type while
    // holding something that cannot. An invalid element makes the whole container unstorable,
    // because the default case asks for isValid().
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
        return std::ranges::all_of(value.toList(), isStorable);
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        return std::all_of(map.cbegin(), map.cend(), isStorable);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.cbegin(), hash.cend(), isStorable);
    }
    default:
        return value.isValid() && value.metaType().hasRegisteredDataStreamOperators();
    }
}

// The stream version is pinned and must stay the same as in streamedWithin and TypedValueReader; a
// different one could change the layout of forms already in files.
QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << value;
    return bytes;
}

// Whether the value goes into the file as Qt's stream form ("@Variant(...)").
bool isInVariantForm(const QVariant &value)
{
    // Must name the same types that writeValue handles before its last line. If the two drift
    // apart, setValue skips the trial decoding or lineSize counts the wrong form. Float is left to
    // the variant form, as is an unsigned number too large for qint64.
    const int type = value.metaType().id();
    return type != QMetaType::QString && type != QMetaType::Bool && !isIntegral(value) && type != QMetaType::Double &&
           type != QMetaType::QByteArray;
}

// The pieces of a value's form in the file go to `out` (a callable taking a QByteArrayView and answering
// whether it took it) one at a time, so that a long value is never copied whole into a line.
constexpr qsizetype piece = 48 * 1024; // a multiple of 3: base64 of the pieces is that of the whole

// Encodes slice by slice: 100000 bytes go out as 49152, 49152 and 1696 bytes, the first two giving
// 65536 characters each. Only the last slice can end in padding, so the joined output is one valid
// base64 text. Empty input writes nothing and succeeds.
template <class Out> bool writeBase64(QByteArrayView bytes, Out &out)
{
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        // fromRawData makes no copy; the temporary array is used up by toBase64() before the view
        // it rests on can go away.
        const QByteArrayView part = bytes.sliced(at, std::min(piece, bytes.size() - at));
        if (!out(QByteArray::fromRawData(part.data(), part.size()).toBase64()))
            return false;
    }
    return true;
}

// A text as the content of a JSON string (Qt's JSON writer's form, which older readers parse): UTF-8, with the
// quote, the backslash and control characters escaped, and a surrogate without its pair as \uXXXX.
template <class Out> bool writeEscaped(QStringView text, Out &out)
{
    static constexpr char hex[] = "0123456789abcdef";
    QByteArray buffer;
    // One turn of the loop adds at most 6 bytes, to a buffer that holds at most 4095, so it never
    // passes 4101 and the reserved space is never outgrown.
    buffer.reserve(4 * 1024 + 8);
    const auto escape = [&buffer](char16_t unit) {
        const char form[] = {'\\',           'u', hex[unit >> 12], hex[(unit >> 8) & 0xf], hex[(unit >> 4) & 0xf],
                             hex[unit & 0xf]};
        buffer.append(form, sizeof form);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            switch (unit) {
            case u'"':
                buffer += "\\\"";
                break;
            case u'\\':
                buffer += "\\\\";
                break;
            case u'\b':
                buffer += "\\b";
                break;
            case u'\f':
                buffer += "\\f";
                break;
            case u'\n':
                buffer += "\\n";
                break;
            case u'\r':
                buffer += "\\r";
                break;
            case u'\t':
                buffer += "\\t";
                break;
            default:
                // Control characters without a short escape. Raw ones must not reach the file: a
                // line feed inside a value would end its line for readTypedIni.
                if (unit < 0x20)
                    escape(unit);
                else
                    buffer += char(unit);
            }
        } else if (unit < 0x800) {
            // Two-byte UTF-8, the upper five bits and then the lower six: U+00E9 becomes c3 a9.
            buffer += char(0xc0 | (unit >> 6));
            buffer += char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            // The increment consumes the low surrogate too, so the pair gives one four-byte
            // sequence: d83d de00 is U+1F600 and becomes f0 9f 98 80.
            const char32_t code = QChar::surrogateToUcs4(unit, text[++i].unicode());
            buffer += char(0xf0 | (code >> 18));
            buffer += char(0x80 | ((code >> 12) & 0x3f));
            buffer += char(0x80 | ((code >> 6) & 0x3f));
            buffer += char(0x80 | (code & 0x3f));
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no valid UTF-8 form, and unquoted() rejects invalid UTF-8. As
            // an escape it survives the round trip unchanged.
            escape(unit);
        } else {
            buffer += char(0xe0 | (unit >> 12));
            buffer += char(0x80 | ((unit >> 6) & 0x3f));
            buffer += char(0x80 | (unit & 0x3f));
        }
        if (buffer.size() >= 4 * 1024) {
            if (!out(buffer))
                return false;
            // resize(0) keeps the reserved memory for the next 4 KB, where assigning a new array
            // would allocate again.
            buffer.resize(0);
        }
    }
    // Sends what is left since the last full buffer; an empty text needs no call and counts as
    // written.
    return buffer.isEmpty() || out(buffer);
}

// Writes the one form that decodeTyped recognises for the value's type. The && chains stop at the
// first piece `out` refuses, so a false result can leave part of a value already written.
template <class Out> bool writeValue(const QVariant &value, Out &out)
{
    const int type = value.metaType().id();
    if (type == QMetaType::QString) {
        // Held, not copied: the text's own characters are read.
        const QString &text = *static_cast<const QString *>(value.constData());
        return out("\"") && writeEscaped(text, out) && out("\"");
    }
    if (type == QMetaType::Bool)
        return out(value.toBool() ? "true" : "false");
    if (isIntegral(value))
        return out(QByteArray::number(value.toLongLong()));
    if (type == QMetaType::Double) {
        // The text for 1.0 may come without a point and would then read back as an integer. The
        // test for 'n' leaves inf and nan alone, which ".0" would spoil.
        QByteArray text = shortestString(value.toDouble()).toLatin1();
        // Keeps 1.0 apart from the integer 1.
        if (!text.contains('.') && !text.contains('e') && !text.contains('n'))
            text += ".0";
        return out(text);
    }
    if (type == QMetaType::QByteArray) {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        return out(byteArrayTag) && writeBase64(bytes, out) && out(")");
    }
    // Everything else, containers and Float included, is streamed in full first; setValue has
    // bounded that size before the value got into the settings.
    return out(variantTag) && writeBase64(streamed(value), out) && out(")");
}

// The bytes a line takes in the file, counted without making it; a value in the variant form by the size of
// its stream form.
qsizetype lineSize(const QString &key, const QVariant &value, qsizetype streamBytes)
{
    // The key is counted as it is written, percent-encoded. Key "a" with the integer 42 makes
    // "a=42" and a line feed: 1 + 2 + 2 = 5 bytes.
    qsizetype size = QUrl::toPercentEncoding(key).size() + 2; // "=" and the line's end
    // Each started group of 3 bytes takes 4 characters: 3 bytes give 4, and 4 bytes give (4 + 2) /
    // 3 * 4 = 8.
    const auto base64 = [](qsizetype bytes) { return (bytes + 2) / 3 * 4; };
    const int type = value.metaType().id();
    if (type == QMetaType::QByteArray)
        return size + byteArrayTag.size() + base64(value.toByteArray().size()) + 1;
    if (isInVariantForm(value))
        return size + variantTag.size() + base64(streamBytes) + 1;
    // The remaining forms have no simple formula, as escaping changes a text's length, so
    // writeValue runs with a sink that only adds up sizes and never refuses.
    auto count = [&size](QByteArrayView bytes) {
        size += bytes.size();
        return true;
    };
    writeValue(value, count);
    return size;
}

// A device that takes bytes up to a limit and refuses the rest: a value's stream form is not made in full
// only to learn that it is too large.
class BoundedBuffer : public QIODevice {
public:
    // The limit is on the total of all writes. The device is opened here because a QDataStream can
    // write only to an open one.
    explicit BoundedBuffer(qsizetype limit) : m_limit(limit) { open(QIODevice::WriteOnly); }
    QByteArray &bytes() { return m_bytes; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // Compared by subtraction, so a huge size cannot overflow a sum. A write that does not fit
        // is refused whole, and the -1 puts the QDataStream into a failed state that
        // streamedWithin checks.
        if (size > m_limit - m_bytes.size())
            return -1;
        m_bytes.append(data, qsizetype(size));
        return size;
    }

private:
    qsizetype m_limit;
    QByteArray m_bytes;
};

// The stream form, when it takes at most `limit` bytes.
std::optional<QByteArray> streamedWithin(const QVariant &value, qsizetype limit)
{
    BoundedBuffer buffer(limit);
    QDataStream stream(&buffer);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << value;
    // A refused write leaves the status failed and the bytes cut short, so they must not be handed
    // out.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return std::move(buffer.bytes());
}

// The base64 inside "tag(...)"; none for another form, or when more than `limit` bytes would come out.
std::optional<QByteArray> tagged(QByteArrayView text, const QByteArray &tag,
                                 qsizetype limit = std::numeric_limits<qsizetype>::max())
{
    // Both ends are required, and the tags end in '(', so a text that passes is at least one
    // character longer than the tag and the length computed below cannot be negative.
    // "@ByteArray()" gives an empty slice.
    if (!text.startsWith(tag) || !text.endsWith(')'))
        return std::nullopt;
    const QByteArrayView base64 = text.sliced(tag.size(), text.size() - tag.size() - 1);
    if (base64.size() / 4 * 3 > limit)
        return std::nullopt;
    // Decoded from the line in place: a long line is not copied first.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(base64.data(), base64.size()),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() > limit)
        return std::nullopt;
    return std::move(decoded.decoded);
}

// Reads a typed value's stream form (Qt's own, written by QDataStream << QVariant) with bounds. Qt's reader
// recurses once per level of nesting, without a limit, and reserves whatever a list's count claims; so the
// lists and maps are read here, a level at a time up to maximumNesting, and only the leaves go to Qt, and
// only of types that hold no further values.
class TypedValueReader {
public:
    explicit TypedValueReader(const QByteArray &bytes) : m_stream(bytes) { m_stream.setVersion(QDataStream::Qt_6_0); }

    std::optional<QVariant> read()
    {
        // An invalid value is accepted as an element of a container but not at the top, where it
        // would mean that the line holds no value.
        QVariant value;
        if (!readValue(0, value) || m_stream.status() != QDataStream::Ok || !value.isValid())
            return std::nullopt;
        return value;
    }

private:
    // The list of leaf types handed to Qt's own loaders. A type may be added only if its stream
    // form holds no QVariant, or the nesting limit could be passed inside Qt. setValue decodes
    // what it is about to store, so a type missing here is refused there.
    static bool isPlainLeaf(int type)
    {
        switch (type) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::QChar:
        case QMetaType::QString:
        case QMetaType::QByteArray:
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
        case QMetaType::QUrl:
        case QMetaType::QUuid:
        case QMetaType::QPoint:
        case QMetaType::QPointF:
        case QMetaType::QSize:
        case QMetaType::QSizeF:
        case QMetaType::QRect:
        case QMetaType::QRectF:
        case QMetaType::QLine:
        case QMetaType::QLineF:
        case QMetaType::QColor:
            return true;
        default:
            return false;
        }
    }

    // QDataStream keeps its first failure, so one check after several reads covers them all.
    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    // Counts are not trusted: every element takes bytes of its own, so a false count runs out of stream.
    template <class Element, class Container> bool readSequence(Container &into)
    {
        quint32 count = 0;
        m_stream >> count;
        // The ok() test in the loop condition ends it at the first failed read; a count of four
        // thousand million over ten bytes stops after a few turns. Nothing is reserved from the
        // count.
        for (quint32 i = 0; i < count && ok(); ++i) {
            Element element;
            m_stream >> element;
            into.append(std::move(element));
        }
        return ok();
    }

    // Reads entries as a plain text key followed by a full typed value. `depth` is that of the map
    // itself, so its elements are one deeper. A key that occurs twice keeps its last value.
    template <class Map> bool readMap(int depth, Map &into)
    {
        quint32 count = 0;
        m_stream >> count;
        for (quint32 i = 0; i < count && ok(); ++i) {
            QString key;
            QVariant element;
            m_stream >> key;
            if (!ok() || !readValue(depth + 1, element))
                return false;
            into.insert(key, element);
        }
        return ok();
    }

    // Calls itself for each element of a container, and through readMap for map entries, with
    // depth counting the containers around the value. On false, the stream stands at no defined
    // place and the whole decoding has to be given up.
    bool readValue(int depth, QVariant &into)
    {
        quint32 type = 0;
        qint8 isNull = 0;
        // A value starts with its type number and a null flag. The flag is not used further, but
        // has to be read to reach the contents.
        m_stream >> type >> isNull;
        if (!ok())
            return false;
        const bool container =
            type == QMetaType::QVariantList || type == QMetaType::QVariantMap || type == QMetaType::QVariantHash;
        // The outermost value has depth 0, so exactly maximumNesting containers may lie inside one
        // another. If the limit were 2, a list in a list would pass and a third level would be
        // refused, while a number in the second list would still be read.
        if (container && depth >= UserDefaults::maximumNesting)
            return false;
        switch (type) {
        case QMetaType::UnknownType:
            // As Qt writes an invalid value inside a list.
            into = QVariant();
            return true;
        case QMetaType::QVariantList: {
            QVariantList list;
            quint32 count = 0;
            m_stream >> count;
            for (quint32 i = 0; i < count && ok(); ++i) {
                QVariant element;
                if (!readValue(depth + 1, element))
                    return false;
                list.append(std::move(element));
            }
            into = std::move(list);
            return ok();
        }
        case QMetaType::QVariantMap: {
            QVariantMap map;
            if (!readMap(depth, map))
                return false;
            into = std::move(map);
            return true;
        }
        case QMetaType::QVariantHash: {
            QVariantHash hash;
            if (!readMap(depth, hash))
                return false;
            into = std::move(hash);
            return true;
        }
        // The texts follow one another without a type number each, so they are read directly and
        // add no level of nesting.
        case QMetaType::QStringList: {
            QStringList list;
            if (!readSequence<QString>(list))
                return false;
            into = std::move(list);
            return true;
        }
        case QMetaType::QByteArrayList: {
            QByteArrayList list;
            if (!readSequence<QByteArray>(list))
                return false;
            into = QVariant::fromValue(std::move(list));
            return true;
        }
        default: {
            if (!isPlainLeaf(int(type)))
                return false;
            const QMetaType metaType{int(type)};
            // A listed type may still be absent from the running program: QColor belongs to Qt Gui
            // and has no metatype until that library is loaded.
            if (!metaType.isValid() || !metaType.hasRegisteredDataStreamOperators())
                return false;
            // Creates a default value of the type first, so that load() has constructed storage to
            // fill.
            QVariant leaf(metaType);
            if (!metaType.load(m_stream, leaf.data()))
                return false;
            into = std::move(leaf);
            return ok();
        }
        }
    }

    QDataStream m_stream;
};

// Used both for lines from the file and by setValue for its trial, which keeps what may be stored
// and what can be read the same.
std::optional<QVariant> decodeVariantForm(const QByteArray &bytes)
{
    if (bytes.size() > UserDefaults::maximumTypedValueBytes)
        return std::nullopt;
    return TypedValueReader(bytes).read();
}

// Longer texts are no numbers of ours, and are not converted to be tried as one.
constexpr qsizetype longestNumberText = 400;

// Gives -1 for anything that is not a hexadecimal digit; the caller must test for it before
// shifting the value in.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The text of a quoted value, read as Qt's JSON reader reads one string (escapes it does not know stand for
// their character, control characters are taken as they are, invalid UTF-8 is no text), but from the line in
// place and into one text of its final size at most.
std::optional<QString> unquoted(QByteArrayView text)
{
    // The length test matters for a single quote mark, which both starts and ends with one.
    if (text.size() < 2 || !text.startsWith('"') || !text.endsWith('"'))
        return std::nullopt;
    const QByteArrayView inner = text.sliced(1, text.size() - 2);
    // With no escape and no inner quote the text can be converted in one go; the work below is
    // needed only when something has to be replaced.
    if (!inner.contains('\\') && !inner.contains('"')) {
        if (!inner.isValidUtf8())
            return std::nullopt;
        return QString::fromUtf8(inner);
    }
    // Each byte gives at most one UTF-16 unit.
    QString result(inner.size(), Qt::Uninitialized);
    // Writing goes through this one pointer into the uninitialised text, and everything after it
    // is undefined until the final truncate.
    QChar *end = result.data();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Start of the bytes seen but not yet converted. Plain stretches are converted whole by flush
    // when an escape or the end is reached.
    qsizetype run = 0;
    const auto flush = [&](qsizetype upTo) {
        const QByteArrayView bytes = inner.sliced(run, upTo - run);
        // Each stretch is checked alone, so a multi-byte character interrupted by a backslash
        // counts as invalid.
        if (!bytes.isValidUtf8())
            return false;
        end = utf8.appendToBuffer(end, bytes);
        return true;
    };
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        // Quotes inside the text are written escaped, so a bare one means the line is damaged and
        // the value is not taken as a quoted text.
        if (c == '"')
            return std::nullopt;
        if (c != '\\')
            continue;
        // Converts what precedes the backslash, then steps onto the character after it. A
        // backslash at the very end has nothing to escape and fails.
        if (!flush(i) || ++i == inner.size())
            return std::nullopt;
        const char escaped = inner[i];
        char16_t unit = 0;
        switch (escaped) {
        case 'b':
            unit = u'\b';
            break;
        case 'f':
            unit = u'\f';
            break;
        case 'n':
            unit = u'\n';
            break;
        case 'r':
            unit = u'\r';
            break;
        case 't':
            unit = u'\t';
            break;
        case 'u': {
            if (inner.size() - i <= 4)
                return std::nullopt;
            for (int digit = 1; digit <= 4; ++digit) {
                const int value = hexDigit(inner[i + digit]);
                if (value < 0)
                    return std::nullopt;
                unit = char16_t(unit << 4 | value);
            }
            i += 4;
            break;
        }
        default:
            // Such a byte is part of a multi-byte character, and taking it alone as the escaped
            // character would split the sequence.
            if (uchar(escaped) >= 0x80)
                return std::nullopt;
            unit = char16_t(uchar(escaped));
        }
        *end++ = QChar(unit);
        run = i + 1;
    }
    if (!flush(inner.size()))
        return std::nullopt;
    // Cuts off the unused tail: the three bytes a, backslash, n give two units. The size was only
    // an upper bound.
    result.truncate(end - result.constData());
    return result;
}

// Tries the forms in an order that keeps them apart: quotes first, then the two words, the tags
// and the numbers. No result means that the caller keeps the line's text as a plain string.
std::optional<QVariant> decodeTyped(QByteArrayView text)
{
    if (text.startsWith('"')) {
        std::optional<QString> unquotedText = unquoted(text);
        if (!unquotedText)
            return std::nullopt;
        return QVariant(std::move(*unquotedText));
    }
    if (text == "true" || text == "false")
        return text == "true";
    if (const auto bytes = tagged(text, byteArrayTag))
        return *bytes;
    if (text.startsWith(variantTag)) {
        const auto bytes = tagged(text, variantTag, UserDefaults::maximumTypedValueBytes);
        return bytes ? decodeVariantForm(*bytes) : std::nullopt;
    }
    if (text.size() > longestNumberText)
        return std::nullopt;
    // The integer is accepted only if it uses up the whole text. For "1.0" the parse stops at the
    // point, and for 9223372036854775808 it reports a range error; both go on to be tried as a
    // real number.
    qint64 integer = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), integer);
    if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size())
        return integer;
    if (const auto real = doubleFromString(QString::fromLatin1(text)))
        return *real;
    return std::nullopt;
}

bool readTypedIni(QIODevice &device, QSettings::SettingsMap &map)
{
    // Lines are looked at where they lie in the file's bytes; only what a value becomes is made anew.
    const QByteArray contents = device.readAll();
    QByteArrayView rest(contents);
    qsizetype lineNumber = 0;
    while (!rest.isEmpty()) {
        // The last line may lack its line feed, in which case the rest of the contents is the
        // line. Trimming also removes the carriage return of a file with Windows line ends.
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView line = (end < 0 ? rest : rest.first(end)).trimmed();
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        ++lineNumber;
        // The first '=' separates key and value. Keys are percent-encoded, so an '=' of their own
        // appears as %3D, and the padding of base64 can only come later. Lines without a key,
        // comments and section headers add nothing to the map.
        const qsizetype equals = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || line.startsWith('[') || equals <= 0)
            continue;
        const QByteArrayView keyBytes = line.first(equals).trimmed();
        if (line.size() > UserDefaults::maximumLineBytes) {
            // No value of ours; a key that long is none either, and the line is kept under one that no caller's
            // key becomes (QSettings takes the slashes off the keys it is asked for).
            const bool ownKey = keyBytes.size() <= 4096;
            const QString key = ownKey ? QString::fromUtf8(QByteArray::fromPercentEncoding(keyBytes.toByteArray()))
                                       : QStringLiteral("/line %1").arg(lineNumber);
            // Said from the main queue: the program reads its settings before it opens its log file.
            const QString message =
                QStringLiteral("The settings file's line %1 (%2) takes %3 MB, more than the "
                               "%4 MB a line may: it is not read, and is kept in the file as it is")
                    .arg(lineNumber)
                    .arg(ownKey ? u'"' + key.left(80) + u'"' : QStringLiteral("a key of %1 bytes").arg(keyBytes.size()))
                    .arg(double(line.size()) / (1 << 20), 0, 'f', 1)
                    .arg(UserDefaults::maximumLineBytes >> 20);
            DispatchQueue::main().async([message] { logFileIO().warning(message); });
            map.insert(
                key, QVariant::fromValue(KeptSettingsLine{contents, line.data() - contents.constData(), line.size()}));
            continue;
        }
        const QString key = QString::fromUtf8(QByteArray::fromPercentEncoding(keyBytes.toByteArray()));
        // Spaces around a value are dropped, but not those inside a quoted text. When a key
        // appears on several lines, the last one wins, as insert replaces the earlier entry.
        const QByteArrayView text = line.sliced(equals + 1).trimmed();
        // A value in no form of ours (written by hand, damaged, or beyond the bounds) is kept as the text it is.
        if (std::optional<QVariant> typed = decodeTyped(text))
            map.insert(key, std::move(*typed));
        else
            map.insert(key, QString::fromUtf8(text));
    }
    // Unreadable lines were kept as text or as they are, so no content makes the reading fail as a
    // whole.
    return true;
}

bool writeTypedIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    // A short write counts as a failure, so a full disk, for one, is reported to QSettings instead
    // of passing as a finished file.
    const auto out = [&device](QByteArrayView bytes) {
        return device.write(bytes.data(), bytes.size()) == bytes.size();
    };
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A kept line goes back byte for byte and contains its own key, so the map's key, possibly
        // a made-up one, is not written.
        if (it->metaType() == QMetaType::fromType<KeptSettingsLine>()) {
            if (!out(static_cast<const KeptSettingsLine *>(it->constData())->bytes()) || !out("\n"))
                return false;
            continue;
        }
        if (!out(QUrl::toPercentEncoding(it.key()) + '=') || !writeValue(*it, out) || !out("\n"))
            return false;
    }
    return true;
}

QSettings::Format typedIniFormat()
{
    // Registered once for the whole program, at first use: each call of registerFormat takes one
    // of the few places QSettings has for custom formats, and every store shares this one.
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("ini"), readTypedIni, writeTypedIni, Qt::CaseSensitive);
    return format;
}

std::optional<double> realFromText(const QString &text)
{
    return doubleFromString(QStringView(text).trimmed());
}

} // namespace

UserDefaults::Error::Error(Code code, const QString &message) : std::runtime_error(message.toStdString()), code_(code)
{
}

UserDefaults::Observation::Observation(std::weak_ptr<Observers> observers, quint64 id)
    : observers_(std::move(observers)), id_(id)
{
}

UserDefaults::Observation::Observation(Observation &&other) noexcept
    : observers_(std::move(other.observers_)), id_(std::exchange(other.id_, 0))
{
}

// The old observation is cancelled before the new one is taken over; otherwise its observer would
// stay registered with nothing left to remove it.
UserDefaults::Observation &UserDefaults::Observation::operator=(Observation &&other) noexcept
{
    if (this != &other) {
        cancel();
        observers_ = std::move(other.observers_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

UserDefaults::Observation::~Observation()
{
    cancel();
}

// Does nothing when the store is gone, or on a second call, because the weak pointer is then
// empty. It does not wait for a notification in progress: an observer already copied by
// notifyChanges can still be called once after this returns.
void UserDefaults::Observation::cancel()
{
    if (const auto observers = observers_.lock()) {
        std::lock_guard lock(observers->mutex);
        observers->entries.erase(id_);
    }
    observers_.reset();
    id_ = 0;
}

UserDefaults::UserDefaults() : UserDefaults(defaultFilePath())
{
}

// The observer list is held by a shared pointer so that an Observation can outlive the store and
// find that out through its weak pointer.
UserDefaults::UserDefaults(const QString &filePath)
    : settings_(std::make_unique<QSettings>(filePath, typedIniFormat())),
      observers_(std::make_shared<Observation::Observers>())
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Slidovia/Slidovia.ini");
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(mutex_);
    return settings_->fileName();
}

// Adds to the defaults registered earlier and replaces those with the same key. Observers hear of
// a new default only where no stored value hides it, since the effective values before and after
// are compared.
void UserDefaults::registerDefaults(const QVariantMap &defaults)
{
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
            oldValues.insert(it.key(), valueLocked(it.key()));
            registered_.insert(it.key(), *it);
        }
    }
    notifyChanges(defaults.keys(), oldValues);
}

void UserDefaults::registerDefaults(const PreferenceTable &table)
{
    {
        std::lock_guard lock(mutex_);
        // The checks work on a copy, which replaces tableKeys_ only when every row has passed. A
        // conflict in the last row therefore throws with nothing registered.
        std::map<QString, TableKey> keys = tableKeys_;
        QStringList declared;
        for (const PreferenceRow &row : table.rows()) {
            // A repeat within one table needs this test of its own: the owner test below accepts a
            // key whose owner is the same table.
            if (declared.contains(row.key))
                throw Error(Error::Code::duplicateKey,
                            QStringLiteral("the preferences \"%1\" declare \"%2\" twice").arg(table.name(), row.key));
            declared.append(row.key);
            const auto [owner, isNew] = keys.emplace(row.key, TableKey{&table, table.name()});
            // Tables are told apart by address, so registering the same table object again is
            // allowed, while another object declaring one of its keys is refused.
            if (!isNew && owner->second.table != &table)
                throw Error(Error::Code::duplicateKey,
                            QStringLiteral("the preferences \"%1\" declare \"%2\", which \"%3\" declare already")
                                .arg(table.name(), row.key, owner->second.tableName));
        }
        tableKeys_ = std::move(keys);
    }
    // Called after the block has released mutex_, which the other overload takes itself.
    registerDefaults(table.registeredDefaults());
}

QVariantMap UserDefaults::registeredDefaults() const
{
    std::lock_guard lock(mutex_);
    return registered_;
}

QVariant UserDefaults::value(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return valueLocked(key);
}

// Expects the caller to hold mutex_. A stored value wins over the registered default, and a key
// with neither gives an invalid QVariant.
QVariant UserDefaults::valueLocked(const QString &key) const
{
    const QVariant stored = storedLocked(key);
    return stored.isValid() ? stored : registered_.value(key);
}

QVariant UserDefaults::storedLocked(const QString &key) const
{
    QVariant stored = settings_->value(key);
    // A line too long to read counts as no value: lookups fall back to the default and contains()
    // says false, while the entry stays in the settings to be written back.
    if (stored.metaType() == QMetaType::fromType<KeptSettingsLine>())
        return QVariant();
    return stored;
}

// All checks come before the lock and the change, so an exception leaves the store as it was and
// no observer is called. An invalid value means removal.
void UserDefaults::setValue(const QString &key, const QVariant &value)
{
    if (!value.isValid()) {
        removeObject(key);
        return;
    }
    if (!isStorable(value))
        throw Error(Error::Code::valueNotStorable, QStringLiteral("cannot store a value of type %1 under \"%2\"")
                                                       .arg(QString::fromLatin1(value.metaType().name()), key));
    // What the file could not give back as it was stored is not stored: it would come back a text, or not at all.
    qsizetype streamBytes = 0;
    if (isInVariantForm(value)) {
        // A trial run of writing and reading: the form must fit the limit and then pass the
        // reader's rules on nesting and types.
        const std::optional<QByteArray> form = streamedWithin(value, maximumTypedValueBytes);
        if (!form || !decodeVariantForm(*form))
            throw Error(Error::Code::valueNotStorable,
                        QStringLiteral("a value of type %1 under \"%2\" is nested too deeply, too large or holds a "
                                       "type that is not read back")
                            .arg(QString::fromLatin1(value.metaType().name()), key));
        streamBytes = form->size();
    }
    // The count includes the line feed, which the reader leaves out of its own measure, so a line
    // accepted here is never too long there.
    if (lineSize(key, value, streamBytes) > maximumLineBytes)
        throw Error(Error::Code::valueNotStorable,
                    QStringLiteral("a value of type %1 under \"%2\" would take more than %3 MB in the settings file")
                        .arg(QString::fromLatin1(value.metaType().name()), key)
                        .arg(maximumLineBytes >> 20));
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        oldValues.insert(key, valueLocked(key));
        settings_->setValue(key, value);
    }
    notifyChanges({key}, oldValues);
}

// The key falls back to its registered default, which observers get as the new value. If the
// stored value equalled the default in value and type, they are not called.
void UserDefaults::removeObject(const QString &key)
{
    QVariantMap oldValues;
    {
        std::lock_guard lock(mutex_);
        oldValues.insert(key, valueLocked(key));
        settings_->remove(key);
    }
    notifyChanges({key}, oldValues);
}

bool UserDefaults::contains(const QString &key) const
{
    std::lock_guard lock(mutex_);
    return storedLocked(key).isValid();
}

// Returns a value that fits the row's declared type, or else the row's default. It is stricter
// than the getters below: the text "true" is not accepted for a boolean row.
QVariant UserDefaults::checkedValue(const PreferenceRow &row) const
{
    const QVariant stored = valueOrDefault(row);
    const PropertyTraits &traits = row.traits;
    const auto isInteger = [](const QVariant &value) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return true;
        default:
            return false;
        }
    };
    switch (traits.valueType) {
    case PropertyValueType::boolean:
        if (stored.typeId() == QMetaType::Bool)
            return stored;
        // A number in place of a boolean is converted when it is 0 or 1; a stored 2 gives the
        // default.
        if (isInteger(stored) && (stored.toLongLong() == 0 || stored.toLongLong() == 1))
            return stored.toLongLong() == 1;
        return row.defaultValue;
    case PropertyValueType::integer: {
        if (!isInteger(stored))
            return row.defaultValue;
        const qint64 number = stored.toLongLong();
        // With options listed, the number must be one of them: a stored 7 for options 1, 2 and 3
        // gives the default. Without options, any integer passes.
        const bool offered =
            traits.options.empty() || std::any_of(traits.options.begin(), traits.options.end(),
                                                  [number](const auto &option) { return option.first == number; });
        return offered ? QVariant(number) : row.defaultValue;
    }
    case PropertyValueType::real: {
        if (!isInteger(stored) && stored.typeId() != QMetaType::Double && stored.typeId() != QMetaType::Float)
            return row.defaultValue;
        const double number = stored.toDouble();
        // Integers are accepted and converted, so 3 becomes 3.0. Infinities and NaN give the
        // default.
        return std::isfinite(number) ? QVariant(number) : row.defaultValue;
    }
    default:
        return stored;
    }
}

// Numbers are true unless zero, so 0.5 is true. A text is true as "true" or "yes" in any case, or
// as a number other than zero; other texts, other types and a missing key are false.
bool UserDefaults::boolValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v) || isReal(v))
        return v.toDouble() != 0;
    if (v.metaType().id() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        if (text == u"true" || text == u"yes")
            return true;
        const auto real = realFromText(text);
        return real && *real != 0;
    }
    return false;
}

qint64 UserDefaults::integerValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v))
        return v.toLongLong();
    if (isReal(v))
        return intValidating(v.toDouble(), 0);
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        // The text is tried as an integer before it is tried as a real, because a double would
        // lose digits: 9007199254740993 would turn into 9007199254740992.
        const qint64 integer = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return integer;
        return intValidating(realFromText(v.toString()).value_or(0), 0);
    }
    return 0;
}

double UserDefaults::doubleValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v) || isReal(v))
        return v.toDouble();
    if (v.metaType().id() == QMetaType::QString)
        return realFromText(v.toString()).value_or(0);
    return 0;
}

// Booleans come out as "1" and "0", not as words. Byte arrays, containers and missing keys give
// none.
std::optional<QString> UserDefaults::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::QString)
        return v.toString();
    if (v.metaType().id() == QMetaType::Bool || isIntegral(v))
        return QString::number(v.toLongLong());
    if (isReal(v))
        return shortestString(v.toDouble());
    return std::nullopt;
}

// Only a byte array is returned; a text is not converted to bytes.
std::optional<QByteArray> UserDefaults::dataValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return std::nullopt;
}

// QSettings writes pending changes and takes in those made to the file elsewhere. Values that
// change this way are not announced to observers.
void UserDefaults::sync()
{
    std::lock_guard lock(mutex_);
    settings_->sync();
}

// The observer is not called for the present value, only for later changes to exactly this key. It
// stays registered as long as the returned Observation lives, so a discarded result ends the
// observation at once.
UserDefaults::Observation UserDefaults::observe(const QString &key, Observer observer)
{
    std::lock_guard lock(observers_->mutex);
    const quint64 id = observers_->nextID++;
    observers_->entries.emplace(id, std::make_pair(key, std::move(observer)));
    return Observation(observers_, id);
}

// Must be called without mutex_ held, since value() takes it. The new value is looked up here, so
// when two threads change a key at nearly the same time, an observer may be given the later of the
// two values.
void UserDefaults::notifyChanges(const QStringList &keys, const QVariantMap &oldValues)
{
    for (const QString &key : keys) {
        const QVariant newValue = value(key);
        const QVariant oldValue = oldValues.value(key);
        // The types are compared as well because QVariant holds the integer 1 and the real 1.0
        // equal, while a change from one to the other is to be reported.
        if (newValue == oldValue && newValue.metaType() == oldValue.metaType())
            continue;
        // The observers are copied and then called with the list unlocked, so that one may add or
        // cancel observations, its own included, without a deadlock.
        std::vector<Observer> toCall;
        {
            std::lock_guard lock(observers_->mutex);
            for (const auto &[id, entry] : observers_->entries) {
                if (entry.first == key)
                    toCall.push_back(entry.second);
            }
        }
        for (const Observer &observer : toCall)
            observer(key, newValue);
    }
}

const QString &UserDefaults::keyOf(const PreferenceRow &row)
{
    // Checked only in builds with assertions on; elsewhere a pattern row's key is returned as it
    // stands.
    Q_ASSERT_X(!row.isPattern(), "UserDefaults", "a pattern row's keys come from keyFor");
    return row.key;
}

// The program-wide store on the default file. It is built at the first call, which C++ makes once
// even when several threads arrive together.
UserDefaults &prefs()
{
    static UserDefaults store;
    return store;
}

} // namespace platform
