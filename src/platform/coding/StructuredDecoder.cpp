#include "StructuredDecoder.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

namespace {

// The parsed elements on their way from the parsing thread to the decoding one, at most `window` at a time,
// so that a parse running ahead holds little more than a few elements' trees. The trees come back once
// decoded and are freed on the parsing thread, which made them: freed on the decoding thread, each of their
// nodes would wait for the allocator's lock that the parse holds for every node it makes.
class ElementPipe {
public:
    // Raised on the parsing thread when the decoding one has given up: it ends the parse.
    struct Stopped {};

    void push(qsizetype index, PlistValue &&value)
    {
        // Declared before the lock: freed once it is released.
        std::vector<PlistValue> decoded;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < window || stopped_; });
        decoded.swap(decoded_);
        if (stopped_)
            throw Stopped{};
        queue_.emplace_back(index, std::move(value));
        ready_.notify_one();
    }

    // Hands back an element's tree once it has been decoded.
    void giveBack(PlistValue &&value)
    {
        const std::lock_guard lock(mutex_);
        decoded_.push_back(std::move(value));
    }

    void finish(std::exception_ptr error)
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        error_ = std::move(error);
        ready_.notify_one();
    }

    // The next element in order; none once the parse has ended and every element has been taken.
    std::optional<std::pair<qsizetype, PlistValue>> pop()
    {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty() || finished_; });
        if (queue_.empty())
            return std::nullopt;
        std::pair<qsizetype, PlistValue> next = std::move(queue_.front());
        queue_.pop_front();
        room_.notify_one();
        return next;
    }

    void stop()
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
        room_.notify_one();
    }

    std::exception_ptr error() const
    {
        const std::lock_guard lock(mutex_);
        return error_;
    }

private:
    static constexpr std::size_t window = 16;
    mutable std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable ready_;
    std::deque<std::pair<qsizetype, PlistValue>> queue_;
    std::vector<PlistValue> decoded_;
    bool finished_ = false;
    bool stopped_ = false;
    std::exception_ptr error_;
};

} // namespace

StructuredDecoder::StructuredDecoder(PlistValue root, CodingUserInfo userInfo)
    : value_(std::move(root)), userInfo_(std::make_shared<const CodingUserInfo>(std::move(userInfo)))
{
}

StructuredDecoder StructuredDecoder::fromData(const QByteArray &data, CodingUserInfo userInfo)
{
    return StructuredDecoder(PropertyList::read(data), std::move(userInfo));
}

StructuredDecoder StructuredDecoder::fromData(const QByteArray &data, CodingUserInfo userInfo,
                                              const PropertyList::Limits &limits, const QString &key,
                                              const std::function<void(const StructuredDecoder &)> &element)
{
    auto shared = std::make_shared<const CodingUserInfo>(std::move(userInfo));
    const CodingPath arrayPath = CodingPath().appending(CodingPath::Element::forKey(key));
    const auto decodeElement = [&](qsizetype index, PlistValue &&value) {
        element(StructuredDecoder(std::move(value), shared, arrayPath, CodingPath::Element::forIndex(index)));
    };
    // Parsing and decoding take about as long as each other: side by side, a large document opens in
    // little more than the longer of the two.
    PlistValue root;
    ElementPipe pipe;
    std::thread parser;
    try {
        parser = std::thread([&] {
            try {
                root = PropertyList::read(data, limits, key, [&pipe](qsizetype index, PlistValue &&value) {
                    pipe.push(index, std::move(value));
                });
                pipe.finish(nullptr);
            } catch (const ElementPipe::Stopped &) {
                pipe.finish(nullptr);
            } catch (...) {
                pipe.finish(std::current_exception());
            }
        });
    } catch (const std::system_error &) {
        // No thread to be had: both on this one.
        root = PropertyList::read(data, limits, key, decodeElement);
    }
    if (parser.joinable()) {
        try {
            while (auto next = pipe.pop()) {
                // The decoder shares the tree, which goes back whole to be freed.
                decodeElement(next->first, PlistValue(next->second));
                pipe.giveBack(std::move(next->second));
            }
        } catch (...) {
            pipe.stop();
            parser.join();
            throw;
        }
        parser.join();
        if (const std::exception_ptr error = pipe.error())
            std::rethrow_exception(error);
    }
    StructuredDecoder top(std::move(root), CodingUserInfo{});
    top.userInfo_ = std::move(shared);
    return top;
}

void StructuredDecoder::fail(CodingError::Kind kind, const QString &message) const
{
    throw CodingError(kind, message, codingPath());
}

void StructuredDecoder::mismatch(const QString &expected) const
{
    fail(CodingError::Kind::typeMismatch, QStringLiteral("Expected to decode %1 but found %2 instead.")
                                              .arg(expected, PlistValue::typeName(value_.type())));
}

void StructuredDecoder::doesNotFit(const QString &number, const QString &type) const
{
    fail(CodingError::Kind::dataCorrupted,
         QStringLiteral("Parsed property list number <%1> does not fit in %2.").arg(number, type));
}

KeyedDecodingContainer StructuredDecoder::container() const
{
    if (isNil())
        fail(CodingError::Kind::valueNotFound,
             QStringLiteral("Cannot get keyed decoding container -- found null value instead."));
    if (value_.type() != PlistValue::Type::dictionary)
        mismatch(QStringLiteral("Dictionary"));
    return KeyedDecodingContainer(value_, userInfo_, path());
}

UnkeyedDecodingContainer StructuredDecoder::unkeyedContainer() const
{
    if (isNil())
        fail(CodingError::Kind::valueNotFound,
             QStringLiteral("Cannot get unkeyed decoding container -- found null value instead."));
    if (value_.type() != PlistValue::Type::array)
        mismatch(QStringLiteral("Array"));
    return UnkeyedDecodingContainer(value_, userInfo_, path());
}

bool KeyedDecodingContainer::decodeNil(const QString &key) const
{
    return StructuredDecoder::isNilValue(required(key));
}

KeyedDecodingContainer KeyedDecodingContainer::nestedContainer(const QString &key) const
{
    return StructuredDecoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key)).container();
}

UnkeyedDecodingContainer KeyedDecodingContainer::nestedUnkeyedContainer(const QString &key) const
{
    return StructuredDecoder(required(key), userInfo_, path_, CodingPath::Element::forKey(key)).unkeyedContainer();
}

StructuredDecoder KeyedDecodingContainer::decoder(const QString &key) const
{
    const PlistValue *found = dictionary().find(key);
    return StructuredDecoder(found ? *found : PlistValue(), userInfo_, path_, CodingPath::Element::forKey(key));
}

const PlistValue &UnkeyedDecodingContainer::current() const
{
    if (isAtEnd())
        throw CodingError(CodingError::Kind::valueNotFound, QStringLiteral("Unkeyed container is at end."),
                          path_.elementsWith(CodingPath::Element::forIndex(index_)));
    return array()[static_cast<size_t>(index_)];
}

bool UnkeyedDecodingContainer::decodeNil()
{
    if (!StructuredDecoder::isNilValue(current()))
        return false;
    ++index_;
    return true;
}

KeyedDecodingContainer UnkeyedDecodingContainer::nestedContainer()
{
    KeyedDecodingContainer nested =
        StructuredDecoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_)).container();
    ++index_;
    return nested;
}

UnkeyedDecodingContainer UnkeyedDecodingContainer::nestedUnkeyedContainer()
{
    UnkeyedDecodingContainer nested =
        StructuredDecoder(current(), userInfo_, path_, CodingPath::Element::forIndex(index_)).unkeyedContainer();
    ++index_;
    return nested;
}

StructuredDecoder UnkeyedDecodingContainer::decoder()
{
    StructuredDecoder element(current(), userInfo_, path_, CodingPath::Element::forIndex(index_));
    ++index_;
    return element;
}

} // namespace platform
