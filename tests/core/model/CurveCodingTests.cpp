/*
 * Checks how points and envelopes travel through the structured tree, the property list, the keyed
 * archive and the deep copy, and what each road makes of damaged input. Most tests write an
 * object, look at the written keys, then read it back with one field swapped through `with` or the
 * archive editor. The first two roads keep the uuid, while the archive and the copy hand out new
 * ones and note old to new in a static map, so that map has to be empty at the start of a test.
 * Mistyped fields throw on the structured road, whereas the property list and the archive fall
 * back to 0 or an empty list.
 */
#include "CodingTestSupport.h"
#include "CurveTestFixture.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <optional>

// This file's own names, apart from those of the test files compiled with it.
namespace curve_coding_tests {

using platform::CodingError;
using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;
using Purpose = SVModelObject::CodingPurpose;
using codingtest::archived;
using codingtest::with;

namespace {

// Both names go to the unarchiver whichever class is expected, because an envelope's archive also
// holds its points as objects.
const QStringList curveClasses{QStringLiteral("SVEnvelope"), QStringLiteral("SVPoint")};

PlistDictionary structuredTree(const SVModelObject &object)
{
    return platform::StructuredEncoder::encodeToValue(object).toDictionary();
}

// A CodingError passes straight through to the caller; the tests for mistyped fields depend on
// that.
template <class T> std::shared_ptr<T> decodeStructured(const PlistDictionary &tree)
{
    return platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<T>>();
}

// The cast gives null when the root is of another class, so callers assert the pointer before they
// use it.
template <class T> std::shared_ptr<T> unarchived(const QByteArray &data)
{
    return std::dynamic_pointer_cast<T>(
        platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(data, curveClasses)));
}

// The archive of `root` with the fields of its root object changed by `change`; further objects are appended
// to "$objects" by `extra` and referenced by the UIDs it answers.
class ArchiveEditor {
public:
    explicit ArchiveEditor(const QByteArray &data)
        : m_archive(platform::PropertyList::read(data).toDictionary()),
          m_objects(m_archive.value(QStringLiteral("$objects")).toArray()),
          m_root(m_archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value)
    {
    }

    // The root's UID is an index into "$objects", so the fields are found by plain subscript.
    PlistDictionary fields() const { return m_objects[m_root].toDictionary(); }
    // Appending at the end leaves the existing UIDs valid. With 5 objects in the table the new one
    // lands at index 5, the size becomes 6, and the UID answered is 6 - 1 = 5.
    PlistValue append(const PlistValue &object)
    {
        m_objects.push_back(object);
        return PlistValue(platform::PlistUid{m_objects.size() - 1});
    }
    // Works on copies of the table and the top dictionary, so one editor can serve a series of
    // cases that each start from the same archive. Objects appended earlier are included. Inside
    // this class the name hides the free `with`, which the tests call to change the fields before
    // passing them in here.
    QByteArray with(const PlistDictionary &fields) const
    {
        PlistArray objects = m_objects;
        objects[m_root] = PlistValue(fields);
        PlistDictionary top = m_archive;
        top.insert(QStringLiteral("$objects"), PlistValue(objects));
        return platform::PropertyList::write(PlistValue(top), platform::PropertyList::Format::binary);
    }

private:
    // The constructor reads m_objects and m_root out of m_archive, and members are initialised in
    // the order of declaration, so m_archive has to stay first.
    PlistDictionary m_archive;
    PlistArray m_objects;
    quint64 m_root;
};

// Archiving and deep copies leave entries in the static uuid map. It is cleared on both sides of a
// test so that neither an earlier test nor a later one sees foreign entries.
class CurveCodingTest : public CurveTest {
protected:
    void SetUp() override
    {
        CurveTest::SetUp();
        SVModelObject::clearUUIDMap();
    }
    void TearDown() override { SVModelObject::clearUUIDMap(); }
};

PlistValue texts(std::initializer_list<const char *> strings)
{
    PlistArray array;
    for (const char *text : strings)
        array.emplace_back(text);
    return PlistValue(array);
}

} // namespace

// Points

TEST_F(CurveCodingTest, PointStructuredRoad)
{
    // 0.1 has no exact binary form, so the exact comparisons below would show any rounding on the
    // way.
    SVPoint point(0.1, -2.5);
    point.setLocked(true);
    const PlistDictionary tree = structuredTree(point);
    // The lists are compared position by position, so the order of the keys counts as well as
    // their names.
    EXPECT_EQ(tree.keys(), (QStringList{"className", "uuid", "version", "locked", "x", "y"}));
    EXPECT_EQ(tree.value("className").toString(), QStringLiteral("SVPoint"));
    EXPECT_EQ(tree.value("x"), PlistValue(0.1));

    const auto read = decodeStructured<SVPoint>(tree);
    EXPECT_EQ(read->x(), 0.1);
    EXPECT_EQ(read->y(), -2.5);
    EXPECT_EQ(read->uuid(), point.uuid());
    EXPECT_TRUE(read->locked());

    // An empty PlistValue stands for a missing field, which reads as 0. A whole number is accepted
    // for a coordinate, so 3 becomes 3.0, but a text is refused.
    EXPECT_EQ(decodeStructured<SVPoint>(with(tree, "y", PlistValue()))->y(), 0.0);
    EXPECT_EQ(decodeStructured<SVPoint>(with(tree, "x", PlistValue(qint64(3))))->x(), 3.0);
    // Written as try and catch because the kind of the error is checked too, not just that one is
    // thrown.
    try {
        decodeStructured<SVPoint>(with(tree, "x", PlistValue("three")));
        FAIL() << "a text was read as a coordinate";
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::typeMismatch);
    }
}

TEST_F(CurveCodingTest, PointPropertyList)
{
    const SVPoint point(0.1, 1e-7);
    const PlistDictionary plist = point.plist();
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "x", "y"}));

    const auto owner = std::make_shared<SVEnvelope>();
    // The parent is set by the constructor, but the document passed in is not what document()
    // answers afterwards: that stays null.
    const SVPoint read(plist, document, owner);
    EXPECT_EQ(read.x(), 0.1);
    EXPECT_EQ(read.y(), 1e-7);
    EXPECT_EQ(read.parent(), owner);
    EXPECT_EQ(read.document(), nullptr);

    struct Case {
        const char *key;
        PlistValue value;
    };
    // A missing value, a text and a boolean all read as 0. The text "1.0" is not parsed and true
    // does not count as 1, and the untouched x keeps its 0.1.
    const Case fallbacks[] = {{"y", PlistValue()}, {"y", PlistValue("1.0")}, {"y", PlistValue(true)}};
    for (const Case &c : fallbacks) {
        const SVPoint changed(with(plist, QString::fromLatin1(c.key), c.value), nullptr, nullptr);
        EXPECT_EQ(changed.x(), 0.1);
        EXPECT_EQ(changed.y(), 0.0);
    }
    EXPECT_EQ(SVPoint(with(plist, "x", PlistValue(qint64(4))), nullptr, nullptr).x(), 4.0);
}

TEST_F(CurveCodingTest, PointKeyedArchive)
{
    const auto point = std::make_shared<SVPoint>(0.25, -8);
    const QByteArray data = archived(point);
    ArchiveEditor editor(data);
    EXPECT_EQ(editor.fields().value("x"), PlistValue(0.25));
    EXPECT_EQ(editor.fields().value("y"), PlistValue(-8.0));

    const auto read = unarchived<SVPoint>(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->values(), point->values());
    EXPECT_EQ(read->x(), 0.25);
    // Reading an archive makes a new identity; the map leads from the archived uuid to the new
    // one, so references to the old object can be followed.
    EXPECT_NE(read->uuid(), point->uuid());
    EXPECT_EQ(SVModelObject::uuidMap().value(point->uuid()), read->uuid());

    // A missing or unreadable coordinate reads 0; the point is still made.
    const auto missing = unarchived<SVPoint>(editor.with(with(editor.fields(), "x", PlistValue())));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->values(), (SVPoint::Values{0, -8}));
    const auto mistyped = unarchived<SVPoint>(editor.with(with(editor.fields(), "y", PlistValue("high"))));
    ASSERT_TRUE(mistyped);
    EXPECT_EQ(mistyped->values(), (SVPoint::Values{0.25, 0}));
}

TEST_F(CurveCodingTest, PointDeepCopy)
{
    // The point starts with a document so that the null document of the copy shows that the link
    // is not carried over.
    const auto point = attachedPoint(3, 4);
    const auto copy = point->deepCopyAs<SVPoint>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->values(), point->values());
    EXPECT_NE(copy->uuid(), point->uuid());
    EXPECT_EQ(copy->document(), nullptr);
    EXPECT_EQ(SVModelObject::uuidMap().value(point->uuid()), copy->uuid());
}

// Envelopes

TEST_F(CurveCodingTest, EnvelopeStructuredRoadWritesObjectsAndTexts)
{
    const auto envelope = SVModelObject::make<SVEnvelope>(pointList({{0, 0}, {0.5, 1}, {1, 0.25}}));
    // A text such as "{0.5, 1}" has no room for a lock or a uuid. Finding both on the middle point
    // after reading proves that it came from "rawPoints".
    envelope->points()[1]->setLocked(true);
    const PlistDictionary tree = structuredTree(*envelope);
    EXPECT_EQ(tree.keys(), (QStringList{"className", "uuid", "version", "locked", "rawPoints", "points"}));
    EXPECT_EQ(tree.value("points"), texts({"{0, 0}", "{0.5, 1}", "{1, 0.25}"}));
    const PlistArray &raw = tree.value("rawPoints").toArray();
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[1].toDictionary().value("uuid").toString(), envelope->points()[1]->uuid());

    // Both present: the point objects win, with their identities and locks.
    const auto read = decodeStructured<SVEnvelope>(tree);
    EXPECT_EQ(coordinates(read->points()), coordinates(envelope->points()));
    EXPECT_EQ(read->points()[1]->uuid(), envelope->points()[1]->uuid());
    EXPECT_TRUE(read->points()[1]->locked());
    // Decoded points are attached when the owner next sets the envelope's links.
    EXPECT_EQ(read->points()[1]->parent(), nullptr);
}

TEST_F(CurveCodingTest, EnvelopeStructuredReadingOfEitherKey)
{
    const PlistDictionary tree = structuredTree(*envelope({{0, 0}, {1, 1}}));
    struct Case {
        const char *name;
        PlistDictionary tree;
        std::vector<SVPoint::Values> points;
    };
    // Texts are used only when the objects are missing: with both present, "{9, 9}" is ignored.
    // With neither the envelope is empty, and the unreadable "junk" still yields one point, at (0,
    // 0), instead of an error.
    const Case cases[] = {
        {"texts only",
         with(with(tree, "rawPoints", PlistValue()), "points", texts({"{0.2, 0.3}", "{1, 2}"})),
         {{0.2, 0.3}, {1, 2}}},
        {"objects only", with(tree, "points", PlistValue()), {{0, 0}, {1, 1}}},
        {"objects win over different texts", with(tree, "points", texts({"{9, 9}"})), {{0, 0}, {1, 1}}},
        {"neither", with(with(tree, "rawPoints", PlistValue()), "points", PlistValue()), {}},
        {"unreadable text", with(with(tree, "rawPoints", PlistValue()), "points", texts({"junk"})), {{0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = decodeStructured<SVEnvelope>(c.tree);
        EXPECT_EQ(coordinates(read->points()), c.points);
    }

    // Wrong types throw here, unlike the unreadable text above. The last case keeps its valid
    // "rawPoints", so a number among the texts is an error even though the objects would have won.
    const std::pair<const char *, PlistValue> broken[] = {
        {"rawPoints", PlistValue("none")},
        {"rawPoints", PlistValue(PlistArray{PlistValue(qint64(1))})},
        {"rawPoints", PlistValue(PlistArray{PlistValue("$null")})},
        {"points", PlistValue(PlistArray{PlistValue(qint64(1))})},
    };
    for (const auto &[key, value] : broken) {
        SCOPED_TRACE(key);
        EXPECT_THROW(decodeStructured<SVEnvelope>(with(tree, QString::fromLatin1(key), value)), CodingError);
    }
}

TEST_F(CurveCodingTest, EnvelopePropertyList)
{
    const auto envelope = SVModelObject::make<SVEnvelope>(pointList({{0, 0}, {0.1, 1}, {1, 0}}));
    const PlistDictionary plist = envelope->plist();
    // There is no "rawPoints" on this road, so the identities and locks of the points are not
    // written, only their coordinates.
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "points"}));
    EXPECT_EQ(plist.value("points"), texts({"{0, 0}", "{0.1, 1}", "{1, 0}"}));

    const SVEnvelope read(plist, document, nullptr);
    EXPECT_EQ(coordinates(read.points()), coordinates(envelope->points()));
    EXPECT_EQ(read.uuid(), envelope->uuid());

    // One bad element empties the whole list: the third case holds a readable "{0, 0}" beside the
    // number and still gives 0 points, not 1. A single text outside a list is not taken as a point
    // either.
    const std::pair<const char *, PlistValue> emptyCases[] = {
        {"missing", PlistValue()},
        {"not a list", PlistValue("{0, 0}")},
        {"a list with a number", PlistValue(PlistArray{PlistValue("{0, 0}"), PlistValue(qint64(1))})},
    };
    for (const auto &[name, value] : emptyCases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SVEnvelope(with(plist, "points", value), nullptr, nullptr).countOfPoints(), 0);
    }
}

TEST_F(CurveCodingTest, EnvelopeKeyedArchive)
{
    const auto envelope = SVModelObject::make<SVEnvelope>(pointList({{0, 0}, {0.5, 1}, {1, 0}}));
    const QByteArray data = archived(envelope);
    const auto read = unarchived<SVEnvelope>(data);
    ASSERT_TRUE(read);
    EXPECT_EQ(coordinates(read->points()), coordinates(envelope->points()));
    EXPECT_NE(read->points()[0]->uuid(), envelope->points()[0]->uuid());
    // The points inside the envelope are mapped one by one as well, not only the root object.
    EXPECT_EQ(SVModelObject::uuidMap().value(envelope->points()[0]->uuid()), read->points()[0]->uuid());

    // The string and the number must be appended before editor.with is called, since it writes the
    // table as it stands then. In the cases that don't refer to them they just lie unused in the
    // archive.
    ArchiveEditor editor(data);
    const PlistValue text = editor.append(PlistValue("points"));
    const PlistValue number = editor.append(PlistValue(qint64(5)));
    // UID 999 points far past the end of this small table. Like the other cases it costs only the
    // points: the envelope itself is still made, with none.
    const std::pair<const char *, PlistValue> emptyCases[] = {
        {"missing", PlistValue()},
        {"a string", text},
        {"a number", number},
        {"out of range", PlistValue(platform::PlistUid{999})},
    };
    for (const auto &[name, value] : emptyCases) {
        SCOPED_TRACE(name);
        const auto changed = unarchived<SVEnvelope>(editor.with(with(editor.fields(), "points", value)));
        ASSERT_TRUE(changed);
        EXPECT_EQ(changed->countOfPoints(), 0);
    }
}

TEST_F(CurveCodingTest, EnvelopeDeepCopy)
{
    const auto envelope = attachedEnvelope({{0, 0}, {0.5, 1}, {1, 0}});
    const auto copy = envelope->deepCopyAs<SVEnvelope>();
    ASSERT_TRUE(copy);
    // Equality holds although the copied points have other uuids, so it does not depend on their
    // identity.
    EXPECT_TRUE(copy->isEqual(*envelope));
    EXPECT_EQ(copy->document(), nullptr);
    EXPECT_EQ(copy->parent(), nullptr);
    for (std::size_t i = 0; i < copy->points().size(); ++i) {
        const auto &original = envelope->points()[i];
        const auto &copied = copy->points()[i];
        EXPECT_NE(copied, original);
        EXPECT_NE(copied->uuid(), original->uuid());
        EXPECT_EQ(SVModelObject::uuidMap().value(original->uuid()), copied->uuid());
        // A deep copy links its points to the new envelope at once, whereas points from the
        // structured road have no parent at first.
        EXPECT_EQ(copied->parent(), copy);
        EXPECT_EQ(copied->document(), nullptr);
    }
    EXPECT_EQ(SVModelObject::uuidMap().value(envelope->uuid()), copy->uuid());
}

} // namespace curve_coding_tests
