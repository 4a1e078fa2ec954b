#include "PlistInputCheck.h"

#include "CodingError.h"

#include "platform/foundation/LogCategories.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

[[noreturn]] void refuse(const QString &why)
{
    throw CodingError(CodingError::Kind::dataCorrupted,
                      QStringLiteral("The given data is not a valid property list: ") + why);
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
    quint64 byteSize = 0;   // the bytes of a string or data object, copied out for every reference
    bool container = false;
    bool dictionary = false;
    bool holdsNul = false; // a string with a U+0000 character
    int kind = 0;
    quint64 countAt = 0; // where the count is: the marker itself, or the bytes of the integer after it
    int countWidth = 0;  // 0 when the count is in the marker
    quint64 textAt = 0;  // where the characters start
    quint64 count = 0;   // characters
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

    bool holdsNuls() const
    {
        return std::any_of(objects_.begin(), objects_.end(),
                           [](const BinaryObject &object) { return object.holdsNul; });
    }

    // Moves every string's other characters to its front over its NULs and writes the shorter count in
    // place: the count's field keeps its width, and what follows the characters is never read.
    qint64 removeNuls(QByteArray &data) const
    {
        qint64 removed = 0;
        for (const BinaryObject &object : objects_) {
            if (!object.holdsNul)
                continue;
            uchar *bytes = reinterpret_cast<uchar *>(data.data());
            const int unit = object.kind == 0x6 ? 2 : 1;
            quint64 kept = 0;
            for (quint64 i = 0; i < object.count; ++i) {
                const uchar *from = bytes + object.textAt + i * unit;
                if (std::all_of(from, from + unit, [](uchar byte) { return byte == 0; }))
                    continue;
                std::memmove(bytes + object.textAt + kept * unit, from, size_t(unit));
                ++kept;
            }
            removed += qint64(object.count - kept);
            if (object.countWidth == 0) {
                bytes[object.countAt] = uchar((bytes[object.countAt] & 0xF0) | kept);
            } else {
                quint64 value = kept;
                for (int i = object.countWidth - 1; i >= 0; --i, value >>= 8)
                    bytes[object.countAt + quint64(i)] = uchar(value & 0xFF);
            }
        }
        return removed;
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
        case 0x5: {
            const quint64 count = readCount(info, position);
            need(position, count);
            objects_[index].byteSize = count;
            objects_[index].holdsNul = kind == 0x5 && std::memchr(bytes_ + position, 0, count) != nullptr;
            noteText(objects_[index], kind, offset, info, position, count);
            return;
        }
        case 0x6: {
            const quint64 count = readCount(info, position);
            if (count > size_)
                refuse(QStringLiteral("a string is longer than the data"));
            need(position, count * 2);
            objects_[index].byteSize = count * 2;
            for (quint64 i = 0; i < count && !objects_[index].holdsNul; ++i)
                objects_[index].holdsNul = bytes_[position + 2 * i] == 0 && bytes_[position + 2 * i + 1] == 0;
            noteText(objects_[index], kind, offset, info, position, count);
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
            objects_[index] = BinaryObject{position, count, 0, true, kind == 0xD, false};
            return;
        }
        default:
            refuse(QStringLiteral("unknown object marker"));
        }
    }

    static void noteText(BinaryObject &object, int kind, quint64 marker, int info, quint64 textAt, quint64 count)
    {
        object.kind = kind;
        object.textAt = textAt;
        object.count = count;
        object.countAt = info == 0xF ? marker + 2 : marker;
        object.countWidth = info == 0xF ? int(textAt - marker - 2) : 0;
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

    // Depth-first from the top object without recursion: refuses cycles, nesting beyond the depth limit,
    // dictionary keys holding U+0000 (the library asserts on them) and trees that, once shared objects are
    // copied out, would hold more values or more string and data bytes than the limits allow.
    void walkFromTop()
    {
        enum : uchar { unvisited, open, done };
        std::vector<uchar> state(objectCount_, unvisited);
        // Values and string or data bytes of each finished object once its shared objects are copied out.
        std::vector<Expansion> expanded(objectCount_);
        struct Frame {
            quint64 object;
            quint64 next;
        };
        std::vector<Frame> stack;
        stack.push_back({topObject_, 0});
        state[topObject_] = open;
        expanded[topObject_] = ownExpansion(objects_[topObject_]);
        while (!stack.empty()) {
            Frame &frame = stack.back();
            const BinaryObject &object = objects_[frame.object];
            if (frame.next == object.refCount) {
                state[frame.object] = done;
                const Expansion total = expanded[frame.object];
                stack.pop_back();
                if (!stack.empty())
                    expanded[stack.back().object].add(total);
                continue;
            }
            const bool key = object.dictionary && frame.next < object.refCount / 2;
            const quint64 child = reference(object, frame.next++);
            if (key && objects_[child].holdsNul)
                refuse(QStringLiteral("a dictionary key holds a NUL character"));
            if (state[child] == open)
                refuse(QStringLiteral("an object contains itself"));
            if (state[child] == done || !objects_[child].container) {
                expanded[frame.object].add(state[child] == done ? expanded[child] : ownExpansion(objects_[child]));
                continue;
            }
            if (stack.size() >= static_cast<size_t>(limits_.maximumDepth))
                refuse(QStringLiteral("nesting deeper than %1 levels").arg(limits_.maximumDepth));
            state[child] = open;
            expanded[child] = ownExpansion(objects_[child]);
            stack.push_back({child, 0});
        }
        const Expansion &total = expanded[topObject_];
        const qint64 valueLimit = PropertyList::valueLimit(limits_, qint64(size_), PropertyList::Format::binary);
        if (total.values > static_cast<quint64>(valueLimit))
            refuse(QStringLiteral("more than %1 values").arg(valueLimit));
        // Writers share strings and numbers, not containers, so every value costs at least one byte of
        // reference: more values than bytes means containers shared over and over to blow the list up.
        if (total.values > size_)
            refuse(QStringLiteral("shared containers expand to more values than the data has bytes"));
        // A shared string is copied once for every reference to it. Real lists share short names and keys, so
        // their copies stay within a small multiple of the data; a long string referenced over and over does
        // not.
        if (total.bytes > PlistInputCheck::expandedBytesLimit(size_))
            refuse(QStringLiteral("shared strings or data expand to more than %1 bytes")
                       .arg(PlistInputCheck::expandedBytesLimit(size_)));
    }

    // Saturating sums, so that a list built to overflow them is still refused.
    struct Expansion {
        quint64 values = 0;
        quint64 bytes = 0;
        void add(const Expansion &other)
        {
            values = std::min(cap, values + other.values);
            bytes = std::min(cap, bytes + other.bytes);
        }
        static constexpr quint64 cap = quint64(1) << 62;
    };

    static Expansion ownExpansion(const BinaryObject &object) { return Expansion{1, object.byteSize}; }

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

qint64 PlistInputCheck::checkBinary(QByteArray &data, const PropertyList::Limits &limits)
{
    BinaryChecker checker(data, limits);
    checker.run();
    const qint64 removed = checker.removeNuls(data);
    if (removed == 0)
        return 0;
    // The objects of a crafted list may share bytes, so that taking the NULs out of one string moves NULs
    // (or a new count) into another, a dictionary key among them: the list as rewritten is checked again,
    // and must hold no NUL any more.
    BinaryChecker rewritten(data, limits);
    rewritten.run();
    if (rewritten.holdsNuls())
        refuse(QStringLiteral("string objects share their characters"));
    return removed;
}

void PlistInputCheck::logRemovedNuls(qint64 count)
{
    logFileIO().warning(QStringLiteral("PropertyList: removed %1 NUL character(s) from string values, which no "
                                       "property list can write back")
                            .arg(count));
}

quint64 PlistInputCheck::expandedBytesLimit(quint64 dataSize)
{
    return expandedBytesFloor + expandedBytesFactor * dataSize;
}

} // namespace platform
