#include "PropertyList.h"

#include "CodingError.h"
#include "PlistDate.h"
#include "PlistDictionary.h"
#include "PlistInputCheck.h"
#include "PlistKeyCache.h"
#include "PlistXmlReader.h"
#include "PlistXmlWriter.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>
#include <unordered_set>
#include <vector>

namespace platform {

namespace {

// The containers directly inside a container, in order; for a dictionary its values.
std::vector<plist_t> childrenOf(plist_t node)
{
    std::vector<plist_t> children;
    const plist_type type = plist_get_node_type(node);
    if (type == PLIST_ARRAY) {
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        plist_t item = nullptr;
        for (plist_array_next_item(node, iterator, &item); item; plist_array_next_item(node, iterator, &item))
            children.push_back(item);
        std::free(iterator);
    } else if (type == PLIST_DICT) {
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        plist_t item = nullptr;
        for (plist_dict_next_item(node, iterator, nullptr, &item); item;
             plist_dict_next_item(node, iterator, nullptr, &item))
            children.push_back(item);
        std::free(iterator);
    }
    return children;
}

bool isContainer(plist_t node)
{
    const plist_type type = plist_get_node_type(node);
    return type == PLIST_ARRAY || type == PLIST_DICT;
}

// The library frees a tree recursing once per level, so a parsed tree that may be taller than this is first
// taken apart from below. Trees we build and trees read within the default depth limit are never taller.
constexpr int freeRecursionBound = PropertyList::defaultLimits.maximumDepth;

// Removes from `node` the children in `tall`, each freed on its own.
void removeChildren(plist_t node, const std::unordered_set<plist_t> &tall)
{
    if (plist_get_node_type(node) == PLIST_ARRAY) {
        const std::vector<plist_t> children = childrenOf(node);
        for (size_t i = children.size(); i-- > 0;)
            if (tall.contains(children[i]))
                plist_array_remove_item(node, static_cast<uint32_t>(i));
        return;
    }
    std::vector<QByteArray> keys;
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    char *key = nullptr;
    plist_t item = nullptr;
    for (plist_dict_next_item(node, iterator, &key, &item); item; plist_dict_next_item(node, iterator, &key, &item)) {
        if (tall.contains(item))
            keys.emplace_back(key);
        std::free(key);
        key = nullptr;
    }
    std::free(key);
    std::free(iterator);
    for (const QByteArray &name : keys)
        plist_dict_remove_item(node, name.constData());
}

void freeTree(plist_t root)
{
    if (!root)
        return;
    // Heights without recursion, children finishing before their parents.
    struct Frame {
        plist_t node;
        std::vector<plist_t> children;
        size_t next = 0;
        int height = 0;
    };
    std::vector<Frame> stack;
    std::unordered_set<plist_t> tall; // containers taller than the bound
    std::vector<plist_t> tallInOrder; // the same, each after the tall containers inside it
    stack.push_back({root, childrenOf(root)});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next < frame.children.size()) {
            const plist_t child = frame.children[frame.next++];
            if (isContainer(child))
                stack.push_back({child, childrenOf(child)});
            continue;
        }
        const int height = frame.height + 1;
        if (height > freeRecursionBound) {
            tall.insert(frame.node);
            tallInOrder.push_back(frame.node);
        }
        stack.pop_back();
        if (!stack.empty())
            stack.back().height = std::max(stack.back().height, height);
    }
    // Each tall container loses its tall children, which by then hold no tall ones, so no free recurses
    // deeper than the bound.
    for (const plist_t node : tallInOrder)
        removeChildren(node, tall);
    plist_free(root);
}

struct NodeDeleter {
    void operator()(void *node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// A tree from the parser: freed by the library once it is known to be low enough, else taken apart first.
struct ParsedTree {
    plist_t node = nullptr;
    bool knownLow = false;
    ~ParsedTree() { knownLow ? plist_free(node) : freeTree(node); }
};

[[noreturn]] void unreadable(const QString &why)
{
    throw CodingError(CodingError::Kind::dataCorrupted,
                      QStringLiteral("The given data is not a valid property list: ") + why);
}

[[noreturn]] void unwritable(const QString &why)
{
    throw CodingError(CodingError::Kind::invalidValue, QStringLiteral("Cannot write the property list: ") + why);
}

QDateTime dateFromNode(plist_t node)
{
    int32_t seconds = 0;
    int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    // The library truncates the stored real toward zero and hands out the fraction without its sign, a
    // hair below the written value: round to milliseconds and put the sign back.
    const qint64 fraction = (qint64(microseconds) + 500) / 1000;
    const qint64 msecs = qint64(seconds) * 1000 + (seconds < 0 ? -fraction : fraction);
    return QDateTime::fromMSecsSinceEpoch(msecs + PlistDate::referenceDateOffset * 1000, Qt::UTC);
}

// A string as the NUL-terminated UTF-8 the library takes; short ASCII texts, the common case, need no
// allocation.
class Utf8Text {
public:
    explicit Utf8Text(const QString &text)
    {
        const qsizetype length = text.size();
        bool ascii = length < qsizetype(sizeof small_);
        for (qsizetype i = 0; ascii && i < length; ++i) {
            const char16_t c = text.constData()[i].unicode();
            if (c == 0)
                unwritable(QStringLiteral("a string holding a NUL character"));
            ascii = c < 0x80;
            small_[i] = char(c);
        }
        if (ascii) {
            small_[length] = '\0';
            data_ = small_;
            return;
        }
        large_ = text.toUtf8();
        if (large_.contains('\0'))
            unwritable(QStringLiteral("a string holding a NUL character"));
        data_ = large_.constData();
    }
    const char *data() const { return data_; }

private:
    char small_[64];
    QByteArray large_;
    const char *data_ = nullptr;
};

PlistValue fromNode(plist_t node, int depth, int maximumDepth, PlistKeyCache &keys)
{
    if (depth > maximumDepth)
        unreadable(QStringLiteral("nesting deeper than %1 levels").arg(maximumDepth));
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return PlistValue(value != 0);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return PlistValue(static_cast<qint64>(value));
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return PlistValue(value);
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return PlistValue(QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        return PlistValue(QByteArray(bytes, static_cast<qsizetype>(length)));
    }
    case PLIST_DATE:
        return PlistValue(dateFromNode(node));
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return PlistValue(PlistUid{value});
    }
    case PLIST_ARRAY: {
        PlistArray array;
        array.reserve(plist_array_get_size(node));
        plist_array_iter iterator = nullptr;
        plist_array_new_iter(node, &iterator);
        plist_t item = nullptr;
        for (plist_array_next_item(node, iterator, &item); item; plist_array_next_item(node, iterator, &item))
            array.push_back(fromNode(item, depth + 1, maximumDepth, keys));
        std::free(iterator);
        return PlistValue(std::move(array));
    }
    case PLIST_DICT: {
        // The XML form writes a keyed archive's UIDs as one-entry dictionaries.
        if (plist_dict_get_size(node) == 1) {
            plist_t uid = plist_dict_get_item(node, "CF$UID");
            if (uid && plist_get_node_type(uid) == PLIST_UINT) {
                uint64_t value = 0;
                plist_get_uint_val(uid, &value);
                return PlistValue(PlistUid{value});
            }
        }
        PlistDictionary dictionary;
        dictionary.reserve(plist_dict_get_size(node));
        plist_dict_iter iterator = nullptr;
        plist_dict_new_iter(node, &iterator);
        char *key = nullptr;
        plist_t item = nullptr;
        for (plist_dict_next_item(node, iterator, &key, &item); item;
             plist_dict_next_item(node, iterator, &key, &item)) {
            dictionary.insert(keys.key(QByteArrayView(key, qstrlen(key))),
                              fromNode(item, depth + 1, maximumDepth, keys));
            std::free(key);
            key = nullptr;
        }
        std::free(key);
        std::free(iterator);
        return PlistValue(std::move(dictionary));
    }
    default:
        unreadable(QStringLiteral("a value of unknown type"));
    }
}

plist_t newDate(const QDateTime &date)
{
    const qint64 msecs = PlistDate::referenceMilliseconds(date);
    const qint64 seconds = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    return plist_new_date(static_cast<int32_t>(seconds), static_cast<int32_t>((msecs - seconds * 1000) * 1000));
}

plist_t toNode(const PlistValue &value, int depth)
{
    if (depth > PropertyList::defaultLimits.maximumDepth)
        unwritable(QStringLiteral("nesting deeper than %1 levels").arg(PropertyList::defaultLimits.maximumDepth));
    switch (value.type()) {
    case PlistValue::Type::null:
        unwritable(QStringLiteral("a property list cannot hold a null value"));
    case PlistValue::Type::boolean:
        return plist_new_bool(value.toBool() ? 1 : 0);
    case PlistValue::Type::integer:
        return plist_new_uint(static_cast<uint64_t>(value.toInteger()));
    case PlistValue::Type::real:
        return plist_new_real(value.toReal());
    case PlistValue::Type::string:
        return plist_new_string(Utf8Text(*value.stringIf()).data());
    case PlistValue::Type::data: {
        const QByteArray data = value.toData();
        return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
    }
    case PlistValue::Type::date:
        return newDate(value.toDate());
    case PlistValue::Type::uid:
        return plist_new_uid(value.toUid().value);
    case PlistValue::Type::array: {
        Node array(plist_new_array());
        for (const PlistValue &element : value.toArray())
            plist_array_append_item(array.get(), toNode(element, depth + 1));
        return array.release();
    }
    case PlistValue::Type::dictionary: {
        Node dictionary(plist_new_dict());
        for (const auto &[key, element] : value.toDictionary())
            plist_dict_set_item(dictionary.get(), Utf8Text(key).data(), toNode(element, depth + 1));
        return dictionary.release();
    }
    }
    unwritable(QStringLiteral("a value of unknown type"));
}

} // namespace

std::optional<PropertyList::Format> PropertyList::detectFormat(const QByteArray &data)
{
    if (data.startsWith("bplist"))
        return Format::binary;
    // XML may start with a byte-order mark or white space before its declaration.
    const QByteArray head = data.left(64).trimmed();
    if (head.startsWith("<?xml") || head.startsWith("<plist") || head.startsWith("<!DOCTYPE") ||
        head.startsWith("\xEF\xBB\xBF<"))
        return Format::xml;
    return std::nullopt;
}

qint64 PropertyList::valueLimit(const Limits &limits, qint64 dataSize, Format format)
{
    if (!limits.followsData)
        return limits.maximumValueCount;
    // A binary value costs at least the one byte of a reference to it.
    const qint64 paidFor = format == Format::xml ? dataSize / xmlBytesPerValue : dataSize;
    return std::max(limits.maximumValueCount, paidFor);
}

qint64 PropertyList::dataSizeLimit(const Limits &limits, Format format)
{
    const qint64 addressable = format == Format::binary ? largestBinaryList : std::numeric_limits<qsizetype>::max();
    return limits.followsData ? addressable : std::min(limits.maximumDataSize, addressable);
}

namespace {

// The form of bytes that are to be parsed, after the checks every reader makes before it starts.
PropertyList::Format checkedFormat(const QByteArray &data, const PropertyList::Limits &limits)
{
    if (data.isEmpty())
        unreadable(QStringLiteral("the data is empty"));
    const std::optional<PropertyList::Format> format = PropertyList::detectFormat(data);
    if (!format)
        unreadable(QStringLiteral("neither the XML nor the binary form"));
    const qint64 largest = PropertyList::dataSizeLimit(limits, *format);
    if (data.size() > largest)
        unreadable(QStringLiteral("the data is larger than %1 bytes").arg(largest));
    return *format;
}

PlistValue readBinary(const QByteArray &data, const PropertyList::Limits &limits)
{
    QByteArray bytes = data;
    if (const qint64 removed = PlistInputCheck::checkBinary(bytes, limits))
        PlistInputCheck::logRemovedNuls(removed);
    plist_t parsed = nullptr;
    plist_from_bin(bytes.constData(), static_cast<uint32_t>(bytes.size()), &parsed);
    if (!parsed)
        unreadable(QStringLiteral("malformed binary form"));
    ParsedTree root{parsed};
    PlistKeyCache keys;
    PlistValue value = fromNode(root.node, 1, limits.maximumDepth, keys);
    // Read whole, so no deeper than the limit.
    root.knownLow = limits.maximumDepth <= freeRecursionBound;
    return value;
}

} // namespace

PlistValue PropertyList::read(const QByteArray &data, const Limits &limits)
{
    if (checkedFormat(data, limits) == Format::xml)
        return PlistXmlReader::read(data, limits);
    return readBinary(data, limits);
}

PlistValue PropertyList::read(const QByteArray &data, const Limits &limits, const QString &key,
                              const std::function<void(qsizetype, PlistValue &&)> &element)
{
    if (checkedFormat(data, limits) == Format::xml)
        return PlistXmlReader::read(data, limits, key, element);
    // The binary form's objects lie anywhere in the data: it is read whole, and its elements handed out after.
    PlistValue root = readBinary(data, limits);
    const PlistDictionary *dictionary = root.dictionaryIf();
    const PlistValue *found = dictionary ? dictionary->find(key) : nullptr;
    if (!found || !found->arrayIf())
        return root;
    PlistDictionary rest = *dictionary;
    const PlistValue elements = *found;
    rest.insert(key, PlistArray{});
    root = PlistValue();
    qsizetype index = 0;
    for (const PlistValue &value : elements.toArray()) {
        PlistValue copy = value;
        element(index++, std::move(copy));
    }
    return PlistValue(std::move(rest));
}

void PropertyList::checkReadable(const QByteArray &data, const Limits &limits)
{
    // An XML list within the size limit can hold no more values than its bytes pay for, and our writers
    // nest no deeper than the default limit: such a list needs no parse to be known readable.
    if (detectFormat(data) == Format::xml && admitsXMLBySize(data.size(), limits))
        return;
    try {
        read(data, limits);
    } catch (const CodingError &error) {
        throw CodingError(CodingError::Kind::invalidValue,
                          QStringLiteral("The property list would not read back: ") + error.message());
    }
}

bool PropertyList::admitsXMLBySize(qsizetype size, const Limits &limits)
{
    return size <= dataSizeLimit(limits, Format::xml) &&
           size / xmlBytesPerValue <= valueLimit(limits, size, Format::xml) &&
           limits.maximumDepth >= defaultLimits.maximumDepth;
}

QByteArray PropertyList::write(const PlistValue &value, Format format)
{
    if (format == Format::xml)
        return PlistXmlWriter::write(value);
    const Node root(toNode(value, 1));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root.get(), &bytes, &length);
    if (!bytes)
        unwritable(QStringLiteral("the writer produced nothing"));
    QByteArray result(bytes, static_cast<qsizetype>(length));
    plist_to_bin_free(bytes);
    return result;
}

} // namespace platform
