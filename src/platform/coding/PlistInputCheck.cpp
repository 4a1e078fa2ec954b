#include "PlistInputCheck.h"

#include "CodingError.h"

#include <cstring>
#include <vector>

namespace platform {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw CodingError(CodingError::Kind::dataCorrupted,
                      QStringLiteral("The given data is not a valid property list: ") + why);
}

bool startsWithAt(const QByteArray &data, qsizetype pos, const char *text)
{
    const qsizetype length = static_cast<qsizetype>(std::strlen(text));
    return pos + length <= data.size() && std::memcmp(data.constData() + pos, text, static_cast<size_t>(length)) == 0;
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

quint64 readBigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// One object of a binary list as far as the structure check needs it.
struct BinaryObject {
    quint64 refsOffset = 0; // where the references of a container start
    quint64 refCount = 0;   // references held: elements, or keys and values of a dictionary
    bool container = false;
};

class BinaryChecker {
public:
    BinaryChecker(const QByteArray &data, const PropertyList::Limits &limits)
        : bytes_(reinterpret_cast<const uchar *>(data.constData())), size_(static_cast<quint64>(data.size())),
          limits_(limits)
    {
    }

    void run()
    {
        readTrailer();
        objects_.resize(objectCount_);
        for (quint64 i = 0; i < objectCount_; ++i)
            readObject(i);
        walkFromTop();
    }

private:
    void readTrailer()
    {
        if (size_ < 8 + 32 + 1 || std::memcmp(bytes_, "bplist00", 8) != 0)
            refuse(QStringLiteral("the binary header or trailer is missing"));
        const uchar *trailer = bytes_ + size_ - 32;
        offsetSize_ = trailer[6];
        refSize_ = trailer[7];
        objectCount_ = readBigEndian(trailer + 8, 8);
        topObject_ = readBigEndian(trailer + 16, 8);
        offsetTable_ = readBigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            refuse(QStringLiteral("the trailer gives impossible integer sizes"));
        // Every object takes at least one byte, which bounds the counts by the size of the data.
        if (objectCount_ < 1 || objectCount_ > size_ || topObject_ >= objectCount_)
            refuse(QStringLiteral("the trailer gives an impossible object count"));
        if (offsetTable_ < 9 || offsetTable_ > size_ - 32 || objectCount_ * offsetSize_ > size_ - 32 - offsetTable_)
            refuse(QStringLiteral("the offset table lies outside the data"));
    }

    void readObject(quint64 index)
    {
        const quint64 offset = readBigEndian(bytes_ + offsetTable_ + index * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= offsetTable_)
            refuse(QStringLiteral("an object offset lies outside the object area"));
        const uchar marker = bytes_[offset];
        const int kind = marker >> 4;
        const int info = marker & 0x0F;
        quint64 position = offset + 1;
        switch (kind) {
        case 0x0:
            if (info != 0x0 && info != 0x8 && info != 0x9 && info != 0xF)
                refuse(QStringLiteral("unknown object marker"));
            return;
        case 0x1:
            if (info > 4)
                refuse(QStringLiteral("unsupported integer size"));
            need(position, quint64(1) << info);
            return;
        case 0x2:
            if (info != 2 && info != 3)
                refuse(QStringLiteral("unsupported real size"));
            need(position, quint64(1) << info);
            return;
        case 0x3:
            if (info != 3)
                refuse(QStringLiteral("unsupported date size"));
            need(position, 8);
            return;
        case 0x4:
        case 0x5:
            need(position, readCount(info, position));
            return;
        case 0x6: {
            const quint64 count = readCount(info, position);
            if (count > size_)
                refuse(QStringLiteral("a string is longer than the data"));
            need(position, count * 2);
            return;
        }
        case 0x8:
            need(position, quint64(info) + 1);
            return;
        case 0xA:
        case 0xC:
        case 0xD: {
            quint64 count = readCount(info, position);
            if (count > size_)
                refuse(QStringLiteral("a container holds more references than the data"));
            if (kind == 0xD)
                count *= 2;
            need(position, count * refSize_);
            objects_[index] = BinaryObject{position, count, true};
            return;
        }
        default:
            refuse(QStringLiteral("unknown object marker"));
        }
    }

    // The count of a sized object: in the marker, or in an integer object that follows it.
    quint64 readCount(int info, quint64 &position)
    {
        if (info != 0xF)
            return static_cast<quint64>(info);
        need(position, 1);
        const uchar marker = bytes_[position];
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            refuse(QStringLiteral("a count is not an integer"));
        const int width = 1 << (marker & 0x0F);
        need(position + 1, static_cast<quint64>(width));
        const quint64 count = readBigEndian(bytes_ + position + 1, width);
        position += 1 + static_cast<quint64>(width);
        return count;
    }

    // `length` bytes from `position` must lie before the offset table.
    void need(quint64 position, quint64 length) const
    {
        if (position > offsetTable_ || length > offsetTable_ - position)
            refuse(QStringLiteral("an object runs past the end of the object area"));
    }

    quint64 reference(const BinaryObject &object, quint64 i) const
    {
        const quint64 ref = readBigEndian(bytes_ + object.refsOffset + i * refSize_, refSize_);
        if (ref >= objectCount_)
            refuse(QStringLiteral("a reference points past the object table"));
        return ref;
    }

    // Depth-first from the top object without recursion: refuses cycles, nesting beyond the depth limit and
    // trees that, once shared objects are copied out, would hold more values than the limit.
    void walkFromTop()
    {
        enum : uchar { unvisited, open, done };
        std::vector<uchar> state(objectCount_, unvisited);
        std::vector<quint64> expanded(objectCount_, 0);
        struct Frame {
            quint64 object;
            quint64 next;
        };
        std::vector<Frame> stack;
        const quint64 cap = static_cast<quint64>(limits_.maximumValueCount) + 1;
        stack.push_back({topObject_, 0});
        state[topObject_] = open;
        expanded[topObject_] = 1;
        while (!stack.empty()) {
            Frame &frame = stack.back();
            const BinaryObject &object = objects_[frame.object];
            if (frame.next == object.refCount) {
                state[frame.object] = done;
                const quint64 total = expanded[frame.object];
                stack.pop_back();
                if (!stack.empty()) {
                    quint64 &parent = expanded[stack.back().object];
                    parent = std::min(cap, parent + total);
                }
                continue;
            }
            const quint64 child = reference(object, frame.next++);
            if (state[child] == open)
                refuse(QStringLiteral("an object contains itself"));
            if (state[child] == done || !objects_[child].container) {
                quint64 &own = expanded[frame.object];
                own = std::min(cap, own + (state[child] == done ? expanded[child] : 1));
                continue;
            }
            if (stack.size() >= static_cast<size_t>(limits_.maximumDepth))
                refuse(QStringLiteral("nesting deeper than %1 levels").arg(limits_.maximumDepth));
            state[child] = open;
            expanded[child] = 1;
            stack.push_back({child, 0});
        }
        if (expanded[topObject_] > static_cast<quint64>(limits_.maximumValueCount))
            refuse(QStringLiteral("more than %1 values").arg(limits_.maximumValueCount));
        // Writers share strings and numbers, not containers, so every value costs at least one byte of
        // reference: more values than bytes means containers shared over and over to blow the list up.
        if (expanded[topObject_] > size_)
            refuse(QStringLiteral("shared containers expand to more values than the data has bytes"));
    }

    const uchar *bytes_;
    quint64 size_;
    const PropertyList::Limits &limits_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 topObject_ = 0;
    quint64 offsetTable_ = 0;
    std::vector<BinaryObject> objects_;
};

} // namespace

void PlistInputCheck::checkBinary(const QByteArray &data, const PropertyList::Limits &limits)
{
    BinaryChecker(data, limits).run();
}

void PlistInputCheck::checkXML(const QByteArray &data, const PropertyList::Limits &limits)
{
    int depth = 0;
    qint64 values = 0;
    qsizetype pos = 0;
    while ((pos = data.indexOf('<', pos)) >= 0) {
        const char *skipTo = nullptr;
        if (startsWithAt(data, pos, "<!--"))
            skipTo = "-->";
        else if (startsWithAt(data, pos, "<![CDATA["))
            skipTo = "]]>";
        else if (startsWithAt(data, pos, "<?"))
            skipTo = "?>";
        else if (startsWithAt(data, pos, "<!"))
            skipTo = ">";
        if (skipTo) {
            const qsizetype end = data.indexOf(skipTo, pos + 2);
            if (end < 0)
                return; // unterminated: the parser reports it
            pos = end + static_cast<qsizetype>(std::strlen(skipTo));
            continue;
        }
        const bool closing = pos + 1 < data.size() && data[pos + 1] == '/';
        qsizetype nameEnd = pos + (closing ? 2 : 1);
        const qsizetype nameStart = nameEnd;
        while (nameEnd < data.size() && isNameCharacter(data[nameEnd]))
            ++nameEnd;
        const QByteArrayView name(data.constData() + nameStart, nameEnd - nameStart);
        const qsizetype end = data.indexOf('>', nameEnd);
        if (end < 0)
            return;
        const bool container = name == "array" || name == "dict";
        if (closing) {
            if (container)
                --depth;
        } else if (name != "plist" && name != "key") {
            if (++values > limits.maximumValueCount)
                refuse(QStringLiteral("more than %1 values").arg(limits.maximumValueCount));
            if (container && data[end - 1] != '/' && ++depth > limits.maximumDepth)
                refuse(QStringLiteral("nesting deeper than %1 levels").arg(limits.maximumDepth));
        }
        pos = end + 1;
    }
}

} // namespace platform
