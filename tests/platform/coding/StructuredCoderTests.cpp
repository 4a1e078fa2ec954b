/*
 * Sends small model-like types through the structured encoder and decoder and checks what is
 * stored, what comes back and which errors arise. Each type writes itself into the container of
 * the encoder it is handed and is rebuilt by a constructor taking a decoder; slides hold layers
 * and layers hold points, so one sample slide exercises the nesting, the choice of class and the
 * user info passed down. The error tests wrap XML fragments into documents and compare the kind
 * and coding path of what is thrown. The last tests read one array element by element while the
 * document is parsed, with the remaining keys read from the decoder returned at the end.
 */
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <gtest/gtest.h>

using namespace platform;

namespace coding_tests {

// Passed to decoders as user info under purposeKey, where it is looked up by type as well as by
// key.
enum class Purpose { fileIO, deepCopy };
const QString purposeKey = QStringLiteral("purpose");

// A point with enumeration keys, as the model writes them.
struct Point {
    enum class Key { x, y };
    // The containers are given Key values directly and need this function for the stored name. It
    // is found through the argument because Key is a member of Point. Whatever is not x becomes
    // "y", so a third key needs a branch of its own.
    friend QString toString(Key key) { return key == Key::x ? QStringLiteral("x") : QStringLiteral("y"); }
    double x = 0;
    double y = 0;

    Point(double x, double y) : x(x), y(y) {}
    // Both coordinates are required: a missing or wrongly typed one throws, and the error's path
    // ends in "x" or "y".
    explicit Point(const StructuredDecoder &decoder)
    {
        const KeyedDecodingContainer values = decoder.container();
        x = values.decode<double>(Key::x);
        y = values.decode<double>(Key::y);
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encode(Key::x, x);
        values.encode(Key::y, y);
    }
    // Compares the doubles exactly, which suits the values used here, such as 0.5 and 0.25, that
    // binary holds without rounding.
    bool operator==(const Point &) const = default;
};

// A base and a derived class writing into one dictionary, the base first.
class Layer {
public:
    Layer() = default;
    explicit Layer(const StructuredDecoder &decoder)
    {
        const KeyedDecodingContainer values = decoder.container();
        // Null when the key is absent, and also when its value is of another type, so it must be
        // tested before it is read.
        const Purpose *purpose = decoder.userInfoValue<Purpose>(purposeKey);
        // An ordinary read forgives a missing uuid and takes "FRESH". The deep copy below reads
        // the key again as required, so there a missing uuid throws keyNotFound, and "T1" becomes
        // "COPY-T1".
        uuid = values.decodeIfPresent<QString>("uuid").value_or(QStringLiteral("FRESH"));
        if (purpose && *purpose == Purpose::deepCopy)
            uuid = QStringLiteral("COPY-") + values.decode<QString>("uuid");
        // The default covers a missing key, not a wrong type: a version stored as the string "six"
        // still throws typeMismatch.
        version = values.decodeIfPresent<qint64>("version").value_or(6);
        title = values.decodeIfPresent<QString>("title");
        points = values.decodeIfPresent<std::vector<Point>>("points").value_or(std::vector<Point>{});
    }
    // Layers are held through pointers to this base, and the virtual functions are also what lets
    // a dynamic cast find the derived class.
    virtual ~Layer() = default;
    virtual QString className() const { return QStringLiteral("Layer"); }
    virtual void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        // Calls the virtual function, so a TextLayer encoded through this base method stores
        // "TextLayer", the name by which Slide later picks the class.
        values.encode("className", className());
        values.encode("uuid", uuid);
        values.encode("version", version);
        // Leaves the key out when there is no title. Plain encode would store the text "$null" for
        // an empty optional.
        values.encodeIfPresent("title", title);
        values.encode("points", points);
    }

    QString uuid = QStringLiteral("A1");
    qint64 version = 6;
    std::optional<QString> title;
    std::vector<Point> points;
};

class TextLayer : public Layer {
public:
    TextLayer() = default;
    // The base constructor reads its keys from the same decoder first; the derived class then
    // takes its own key from the same dictionary.
    explicit TextLayer(const StructuredDecoder &decoder) : Layer(decoder)
    {
        // Required, unlike the title: a stored "$null" here throws valueNotFound.
        text = decoder.container().decode<QString>("text");
    }
    QString className() const override { return QStringLiteral("TextLayer"); }
    void encode(StructuredEncoder &encoder) const override
    {
        // The base must write first, which puts "text" after "points". The second container() call
        // returns the same dictionary, so the derived key joins the base's keys instead of
        // starting a new object.
        Layer::encode(encoder);
        encoder.container().encode("text", text);
    }
    QString text = QStringLiteral("Hello");
};

// Chooses each layer's class from its stored name, skipping names it does not know.
struct Slide {
    std::vector<std::shared_ptr<Layer>> layers;
    std::shared_ptr<Point> anchor;

    Slide() = default;
    explicit Slide(const StructuredDecoder &decoder)
    {
        const KeyedDecodingContainer values = decoder.container();
        // A missing anchor leaves a null pointer, but an anchor that is present and malformed
        // still throws.
        anchor = values.decodeIfPresent<std::shared_ptr<Point>>("anchor").value_or(nullptr);
        UnkeyedDecodingContainer list = values.nestedUnkeyedContainer("layers");
        // Each decode call moves the list on by one element, including those for which the
        // function below returns null, so the loop reaches the end.
        while (!list.isAtEnd()) {
            // The return type is spelled out because the branches return pointers to different
            // classes, which a lambda cannot deduce into one type.
            auto layer = list.decode([](const StructuredDecoder &element) -> std::shared_ptr<Layer> {
                // Looks at the name without building anything; the same element decoder then goes
                // to the chosen constructor, which reads the dictionary for itself.
                const QString name = element.container().dictionary().value("className").toString();
                if (name == "TextLayer")
                    return std::make_shared<TextLayer>(element);
                if (name == "Layer")
                    return std::make_shared<Layer>(element);
                // An unknown class is not an error. The element is dropped by the check below, so
                // it is also absent when the slide is encoded again.
                return nullptr;
            });
            if (layer)
                layers.push_back(layer);
        }
    }
    void encode(StructuredEncoder &encoder) const
    {
        KeyedEncodingContainer &values = encoder.container();
        values.encodeIfPresent("anchor", anchor);
        // The elements are pointers to the base, and each object's own virtual encode runs, so a
        // text layer keeps its extra key.
        values.encode("layers", layers);
    }
};

} // namespace coding_tests

using namespace coding_tests;

namespace {

// The first layer keeps the default uuid "A1" and has points but no title; the second has a title
// but no points. Between them they cover present and absent optionals as well as filled and empty
// lists.
Slide sampleSlide()
{
    Slide slide;
    auto layer = std::make_shared<Layer>();
    layer->points = {{0, 1}, {0.5, 0.25}};
    auto text = std::make_shared<TextLayer>();
    text->uuid = "T1";
    text->title = "Title";
    slide.layers = {layer, text};
    slide.anchor = std::make_shared<Point>(3, 4);
    return slide;
}

// Wraps the fragment into a whole document, reads it and returns the error. Parsing happens inside
// the try block too, so an error from either stage is caught.
CodingError decodeError(const QByteArray &xmlBody, const std::function<void(const StructuredDecoder &)> &read)
{
    const QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">" + xmlBody + "</plist>";
    try {
        read(StructuredDecoder::fromData(xml));
    } catch (const CodingError &error) {
        return error;
    }
    // ADD_FAILURE records the failure and goes on, whereas FAIL would return without a value and
    // so cannot be used in this function. The error returned below has a kind that none of the
    // callers' cases expect.
    ADD_FAILURE() << "no error for " << xmlBody.constData();
    return CodingError(CodingError::Kind::invalidValue, {});
}

} // namespace

class StructuredRoundTrip : public ::testing::TestWithParam<PropertyList::Format> {};

// Runs once for each format of the suite below, so both must rebuild the same objects.
TEST_P(StructuredRoundTrip, NestedObjectsAndClassesComeBack)
{
    const QByteArray bytes = StructuredEncoder::encode(sampleSlide(), GetParam());
    const Slide back = StructuredDecoder::decode<Slide>(bytes);
    // Stops the test on a mismatch, because the lines below index into the vector.
    ASSERT_EQ(back.layers.size(), 2u);
    EXPECT_EQ(back.layers[0]->className(), "Layer");
    // The extra parentheses keep the commas of the braces from being taken as further macro
    // arguments.
    EXPECT_EQ(back.layers[0]->points, (std::vector<Point>{{0, 1}, {0.5, 0.25}}));
    EXPECT_FALSE(back.layers[0]->title.has_value());
    // Checks the real type of the object, which a matching class name alone would not prove.
    auto text = std::dynamic_pointer_cast<TextLayer>(back.layers[1]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->uuid, "T1");
    EXPECT_EQ(text->title, "Title");
    EXPECT_EQ(text->text, "Hello");
    ASSERT_TRUE(back.anchor);
    EXPECT_EQ(*back.anchor, Point(3, 4));
}

INSTANTIATE_TEST_SUITE_P(BothForms, StructuredRoundTrip,
                         ::testing::Values(PropertyList::Format::xml, PropertyList::Format::binary));

TEST(StructuredEncoder, WritesKeysInCallOrderAndLeavesOutAbsentOptionals)
{
    const PlistValue value = StructuredEncoder::encodeToValue(sampleSlide());
    const PlistDictionary &layer = value.toDictionary().value("layers").toArray().at(0).toDictionary();
    // "title" is missing here because this layer has none; the text layer below has it between
    // "version" and "points".
    EXPECT_EQ(layer.keys(), (QStringList{"className", "uuid", "version", "points"}));
    const PlistDictionary &text = value.toDictionary().value("layers").toArray().at(1).toDictionary();
    EXPECT_EQ(text.keys(), (QStringList{"className", "uuid", "version", "title", "points", "text"}));
    EXPECT_EQ(value.toDictionary().keys(), (QStringList{"anchor", "layers"}));

    // Checks the order again in the written text. The keys are known to be present from the check
    // above, which matters because indexOf returns -1 for a missing one and would count as
    // earlier.
    const QByteArray xml = PropertyList::writeXML(PlistValue(layer));
    EXPECT_LT(xml.indexOf("<key>className</key>"), xml.indexOf("<key>uuid</key>"));
    EXPECT_LT(xml.indexOf("<key>version</key>"), xml.indexOf("<key>points</key>"));
}

TEST(StructuredEncoder, NestedContainersKeepTheirPlaceAndNilIsStoredAsText)
{
    struct Record {
        void encode(StructuredEncoder &encoder) const
        {
            KeyedEncodingContainer &values = encoder.container();
            values.encode("first", 1);
            // In C++ a character pointer converts to bool more readily than to QString, so this
            // pins down that a bare literal is stored as text.
            values.encode("literal", "text");
            // Both containers are opened before "none" and "missing" are written and filled
            // afterwards. They must stay where they were opened, and their contents must still
            // arrive in the tree.
            KeyedEncodingContainer &inner = values.nestedContainer("inner");
            UnkeyedEncodingContainer &list = values.nestedUnkeyedContainer("list");
            values.encodeNil("none");
            // An empty optional given to plain encode keeps its key and stores "$null", just as
            // encodeNil does.
            values.encode("missing", std::optional<int>());
            inner.encode("deep", true);
            list.encode(QStringLiteral("a"));
            list.nestedContainer().encode("k", 2.5);
            list.encodeNil();
        }
    };
    const PlistValue value = StructuredEncoder::encodeToValue(Record());
    const PlistDictionary &top = value.toDictionary();
    EXPECT_EQ(top.keys(), (QStringList{"first", "literal", "inner", "list", "none", "missing"}));
    EXPECT_EQ(top.value("literal").toString(), "text");
    EXPECT_EQ(top.value("inner"), PlistValue(PlistDictionary{{"deep", true}}));
    // The dictionary opened inside the list keeps its place between the string and the null, which
    // is stored as text here as well.
    EXPECT_EQ(top.value("list"), PlistValue(PlistArray{"a", PlistDictionary{{"k", 2.5}}, "$null"}));
    EXPECT_EQ(top.value("none").toString(), "$null");
    EXPECT_EQ(top.value("missing").toString(), "$null");
}

TEST(StructuredEncoder, RefusesToWriteNothingAtTheTopAndMixedContainers)
{
    struct Empty {
        void encode(StructuredEncoder &) const {}
    };
    // The first call makes the object a dictionary; asking for a list afterwards contradicts that
    // and throws, even though nothing has been written.
    struct Mixed {
        void encode(StructuredEncoder &encoder) const
        {
            encoder.container();
            encoder.unkeyedContainer();
        }
    };
    // The same empty object is accepted below the top, where it becomes an empty dictionary.
    struct HoldsEmpty {
        void encode(StructuredEncoder &encoder) const { encoder.container().encode("empty", Empty()); }
    };
    EXPECT_THROW(StructuredEncoder::encodeToValue(Empty()), CodingError);
    EXPECT_THROW(StructuredEncoder::encodeToValue(Mixed()), CodingError);
    EXPECT_EQ(StructuredEncoder::encodeToValue(HoldsEmpty()).toDictionary().value("empty"),
              PlistValue(PlistDictionary()));
}

TEST(StructuredCoder, UserInfoReachesNestedObjects)
{
    const PlistValue value = StructuredEncoder::encodeToValue(sampleSlide());
    // The purpose is given to the outermost decoder alone, yet it has to reach each layer through
    // the slide's list. The prefix on "T1" shows that it did.
    const Slide copy = StructuredDecoder(value, {{purposeKey, Purpose::deepCopy}}).decode<Slide>();
    EXPECT_EQ(copy.layers[1]->uuid, "COPY-T1");
    // The same key now holds a string. The lookup by type must find nothing, so the layer reads
    // its uuid unchanged.
    const Slide plain = StructuredDecoder(value, {{purposeKey, QStringLiteral("not a purpose")}}).decode<Slide>();
    EXPECT_EQ(plain.layers[1]->uuid, "T1");
}

TEST(StructuredDecoder, ContainerAnswersKeysAndPresence)
{
    // The keys are deliberately out of alphabetical order, so allKeys must follow the stored
    // order. "a" is present but null, while "c" is not there at all.
    const StructuredDecoder decoder(PlistDictionary{{"b", 1}, {"a", "$null"}});
    const KeyedDecodingContainer values = decoder.container();
    EXPECT_EQ(values.allKeys(), (QStringList{"b", "a"}));
    EXPECT_TRUE(values.contains("a"));
    EXPECT_TRUE(values.decodeNil("a"));
    EXPECT_FALSE(values.decodeNil("b"));
    // A null and a missing key look the same through decodeIfPresent; contains tells them apart.
    EXPECT_FALSE(values.decodeIfPresent<QString>("a").has_value());
    EXPECT_FALSE(values.decodeIfPresent<int>("c").has_value());
    // Asking for an optional makes null an acceptable value, where a plain required type would
    // throw.
    EXPECT_EQ(values.decode<std::optional<int>>("a"), std::nullopt);
}

TEST(StructuredDecoder, NumbersConvertOnlyWhenTheyFit)
{
    // Each value probes one limit: 2.0 is whole and converts to int, 1.5 is not; 300 fits 16 bits
    // but not the 127 of a signed byte; 1e300 exceeds both float, at about 3.4e38, and a 64-bit
    // integer.
    const StructuredDecoder decoder(
        PlistDictionary{{"int", 7}, {"whole", 2.0}, {"half", 1.5}, {"big", 300}, {"huge", 1e300}});
    const KeyedDecodingContainer values = decoder.container();
    EXPECT_EQ(values.decode<double>("int"), 7.0);
    EXPECT_EQ(values.decode<int>("whole"), 2);
    EXPECT_EQ(values.decode<qint16>("big"), 300);
    EXPECT_EQ(values.decode<float>("half"), 1.5f);
    // Pairs a key, used to name a failure, with the read that must be refused. A number that does
    // not fit counts as corrupted data, not as a type mismatch, because the stored type was a
    // number.
    for (const auto &[key, read] : std::vector<std::pair<QString, std::function<void()>>>{
             {"half", [&] { values.decode<int>("half"); }},
             {"big", [&] { values.decode<qint8>("big"); }},
             {"huge", [&] { values.decode<float>("huge"); }},
             {"huge", [&] { values.decode<qint64>("huge"); }},
         }) {
        try {
            read();
            ADD_FAILURE() << key.toStdString();
        } catch (const CodingError &error) {
            EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted) << error.what();
        }
    }
}

TEST(StructuredDecoder, ErrorsNameTheirKindAndCodingPath)
{
    // Builds a slide and throws it away; what matters is the error raised while it reads.
    const auto readSlide = [](const StructuredDecoder &decoder) { Slide{decoder}; };
    // decodeError makes its decoder without user info, so a second one is built here from the same
    // value with the purpose added. It starts at the top of the document, which keeps the coding
    // path complete.
    const auto readPurposeCopy = [](const StructuredDecoder &decoder) {
        StructuredDecoder(decoder.value(), {{purposeKey, Purpose::deepCopy}}).decode<Slide>();
    };
    // Each path lists the keys from the top down to the value at fault, with array elements
    // written as "Index 0". The first case needs the deep copy, since an ordinary read would
    // replace the missing uuid with "FRESH". An error at the top itself has an empty path.
    const struct {
        const char *name;
        QByteArray xml;
        std::function<void(const StructuredDecoder &)> read;
        CodingError::Kind kind;
        QStringList path;
    } cases[] = {
        {"missing required key",
         "<dict><key>layers</key><array><dict><key>className</key><string>Layer</string></dict></array></dict>",
         readPurposeCopy,
         CodingError::Kind::keyNotFound,
         {"layers", "Index 0", "uuid"}},
        {"string for an integer",
         "<dict><key>layers</key><array><dict><key>className</key><string>Layer</string><key>version</key><string>six</"
         "string></dict></array></dict>",
         readSlide,
         CodingError::Kind::typeMismatch,
         {"layers", "Index 0", "version"}},
        {"null for a required value",
         "<dict><key>layers</key><array><dict><key>className</key><string>TextLayer</string><key>text</"
         "key><string>$null</string></dict></array></dict>",
         readSlide,
         CodingError::Kind::valueNotFound,
         {"layers", "Index 0", "text"}},
        {"point coordinate that is a bool",
         "<dict><key>layers</key><array/><key>anchor</key><dict><key>x</key><true/><key>y</key><real>1</real></dict></"
         "dict>",
         readSlide,
         CodingError::Kind::typeMismatch,
         {"anchor", "x"}},
        {"array element of the wrong type",
         "<dict><key>layers</key><array><dict><key>className</key><string>Layer</string><key>points</"
         "key><array><string>p</string></array></dict></array></dict>",
         readSlide,
         CodingError::Kind::typeMismatch,
         {"layers", "Index 0", "points", "Index 0"}},
        {"no layers at all", "<dict/>", readSlide, CodingError::Kind::keyNotFound, {"layers"}},
        {"top is an array", "<array/>", readSlide, CodingError::Kind::typeMismatch, {}},
        {"invalid UUID",
         "<dict><key>id</key><string>not-a-uuid</string></dict>",
         [](const StructuredDecoder &d) { d.container().decode<QUuid>("id"); },
         CodingError::Kind::dataCorrupted,
         {"id"}},
    };
    for (const auto &c : cases) {
        const CodingError error = decodeError(c.xml, c.read);
        EXPECT_EQ(error.kind(), c.kind) << c.name << ": " << error.what();
        EXPECT_EQ(error.codingPath(), c.path) << c.name << ": " << error.what();
        // The message must name each step of the path too, so that a logged error can be traced
        // without the path object. With an empty path there is nothing to check.
        for (const QString &element : c.path)
            EXPECT_TRUE(QString::fromStdString(error.what()).contains(element)) << error.what();
    }
}

TEST(StructuredDecoder, UnkeyedContainerStopsAtItsEnd)
{
    const StructuredDecoder decoder(PlistArray{1, "$null", 3});
    UnkeyedDecodingContainer list = decoder.unkeyedContainer();
    EXPECT_EQ(list.decode<int>(), 1);
    // Returns nothing for the null but still steps past it, which leaves the index at 2.
    EXPECT_EQ(list.decodeIfPresent<int>(), std::nullopt);
    // A failed read does not move the list on: the index stays at 2, and the same element can then
    // be read as the integer it is.
    EXPECT_THROW(list.decode<QString>(), CodingError);
    EXPECT_EQ(list.currentIndex(), 2);
    EXPECT_EQ(list.decode<int>(), 3);
    EXPECT_TRUE(list.isAtEnd());
    try {
        // All three elements are consumed, so this reads past the end. The path names the place
        // where an element would have been, index 3.
        list.decode<int>();
        FAIL();
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::valueNotFound);
        EXPECT_EQ(error.codingPath(), QStringList{"Index 3"});
    }
}

TEST(StructuredDecoder, CorruptBytesEndInDataCorrupted)
{
    try {
        // The bytes end right after a key, with no value and no closing tags. The parser's
        // complaint must reach the caller as a CodingError like the others.
        StructuredDecoder::decode<Slide>("<?xml version=\"1.0\"?><plist><dict><key>layers</key>");
        FAIL();
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted);
    }
}

TEST(StructuredCoder, ScalarsMapsAndUuidsRoundTrip)
{
    struct Values {
        std::map<QString, int> counts{{"b", 2}, {"a", 1}};
        QMap<QString, QStringList> names{{"x", {"p", "q"}}};
        QUuid id = QUuid::fromString(QStringLiteral("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}"));
        // The length is given because the first byte is zero; without it the literal would be read
        // as an empty string.
        QByteArray bytes{"\0\1\2", 3};
        // In UTC and on a whole second, as the XML form of a plist stores dates without fractions.
        QDateTime when = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC);
        // 0.1 has no exact binary form, so the text must carry enough digits to give back the very
        // same float.
        float ratio = 0.1f;

        Values() = default;
        explicit Values(const StructuredDecoder &decoder)
        {
            const KeyedDecodingContainer c = decoder.container();
            counts = c.decode<std::map<QString, int>>("counts");
            names = c.decode<QMap<QString, QStringList>>("names");
            id = c.decode<QUuid>("id");
            bytes = c.decode<QByteArray>("bytes");
            when = c.decode<QDateTime>("when");
            ratio = c.decode<float>("ratio");
        }
        void encode(StructuredEncoder &encoder) const
        {
            KeyedEncodingContainer &c = encoder.container();
            c.encode("counts", counts);
            c.encode("names", names);
            c.encode("id", id);
            c.encode("bytes", bytes);
            c.encode("when", when);
            c.encode("ratio", ratio);
        }
    };
    const Values original;
    const PlistValue value = StructuredEncoder::encodeToValue(original);
    // UUIDs are stored as text in capitals and without braces, although this one was made from
    // small letters in braces.
    EXPECT_EQ(value.toDictionary().value("id").toString(), "6BA7B810-9DAD-11D1-80B4-00C04FD430C8");
    const Values back =
        StructuredDecoder::decode<Values>(StructuredEncoder::encode(original, PropertyList::Format::xml));
    EXPECT_EQ(back.counts, original.counts);
    EXPECT_EQ(back.names, original.names);
    EXPECT_EQ(back.id, original.id);
    EXPECT_EQ(back.bytes, original.bytes);
    EXPECT_EQ(back.when, original.when);
    EXPECT_EQ(back.ratio, original.ratio);
}

namespace {

// A document of `count` points under "points" beside a name, as the streaming read meets a show's slides;
// `damagedAfter` breaks the bytes after that many points.
QByteArray pointsDocument(int count, int damagedAfter = -1)
{
    QByteArray xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>points</key><array>";
    for (int index = 0; index < count; ++index) {
        // Puts an unclosed element in front of point `damagedAfter`: with 40, points 0 to 39 are
        // whole and the damage follows. The default of -1 matches no index and leaves the document
        // intact.
        if (index == damagedAfter)
            xml += "<dict><key>x</key><real>oops";
        xml += "<dict><key>x</key><real>" + QByteArray::number(index) + "</real><key>y</key><real>0</real></dict>";
    }
    return xml + "</array><key>name</key><string>trip</string></dict></plist>";
}

// Collects the x of each point as it is handed over. The vector is lost if the read throws, so a
// test that wants the points seen before an error gathers them through `each`.
std::vector<double> streamedPoints(const QByteArray &xml, const std::function<void(double)> &each = {})
{
    std::vector<double> seen;
    const StructuredDecoder top = StructuredDecoder::fromData(
        xml, {}, PropertyList::defaultLimits, QStringLiteral("points"), [&](const StructuredDecoder &element) {
            seen.push_back(coding_tests::Point(element).x);
            // An empty std::function throws when called, and the default argument is empty.
            if (each)
                each(seen.back());
        });
    // The streamed array is consumed on the way, while the keys beside it stay readable in the
    // decoder that is returned. "name" stands after the array, so the read must have gone on to
    // the end of the document.
    EXPECT_EQ(top.container().decode<QString>("name"), "trip");
    return seen;
}

} // namespace

TEST(StructuredDecoderStream, HandsOverEveryElementInOrderAndKeepsTheRest)
{
    // Many more elements than the parse may run ahead by.
    const std::vector<double> seen = streamedPoints(pointsDocument(500));
    ASSERT_EQ(seen.size(), 500u);
    for (std::size_t index = 0; index < seen.size(); ++index)
        ASSERT_EQ(seen[index], double(index));
}

TEST(StructuredDecoderStream, WhatAnElementThrowsEndsTheReadAndIsWhatTheCallerGets)
{
    int handed = 0;
    try {
        streamedPoints(pointsDocument(500), [&](double x) {
            ++handed;
            // Thrown from inside the callback while the parse is under way. The read must stop
            // there and pass the error to the caller with its message unchanged.
            if (x == 3)
                throw CodingError(CodingError::Kind::dataCorrupted, QStringLiteral("slide 3"));
        });
        FAIL() << "no error";
    } catch (const CodingError &error) {
        EXPECT_EQ(error.message(), "slide 3");
    }
    // Points 0, 1, 2 and 3 are counted, the last before it throws. A fifth would mean that
    // elements were still handed over after the failure.
    EXPECT_EQ(handed, 4);
}

TEST(StructuredDecoderStream, DamagedBytesFailOnceEveryElementBeforeThemIsHandedOver)
{
    std::vector<double> seen;
    // The damage lies before point 40, so the 40 whole points must all arrive before the error
    // does, even if the parser has already run into the broken bytes.
    EXPECT_THROW(streamedPoints(pointsDocument(100, 40), [&](double x) { seen.push_back(x); }), CodingError);
    EXPECT_EQ(seen.size(), 40u);
}
