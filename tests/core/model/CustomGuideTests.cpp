/*
 * Checks a guide that holds a single number: its default, how writes are announced, and how it is
 * stored and copied. A write is announced through the parent, which a counting owner stands in for
 * here, and registers no undo. On the coding side a missing value reads 0 on the three roads, but
 * a text in its place throws on the structured road and reads 0 from a property list.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVCustomGuide.h"

#include "platform/coding/CodingError.h"
#include "platform/foundation/KVO.h"

#include <gtest/gtest.h>

using namespace valuetests;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Stands in for the settings that hold the guides: counts the change announcements.
class GuideOwner : public SVModelObject {
public:
    GuideOwner() : SVModelObject(nullptr, nullptr) {}
    // Counts first and then forwards to the base class, so the owner's own announcement still
    // takes place.
    void publishObjectWillChange() override
    {
        ++notices;
        SVModelObject::publishObjectWillChange();
    }
    int notices = 0;
};

} // namespace

TEST(CustomGuide, DefaultsToTheMiddleOfTheStage)
{
    EXPECT_EQ(SVCustomGuide().value(), 0);
    EXPECT_EQ(SVCustomGuide(-120.5).value(), -120.5);
}

TEST(CustomGuide, EveryWriteAnnouncesTheOwnerAndRegistersNoUndo)
{
    // The document needs a working undo manager, or the check at the end that nothing can be
    // undone would prove nothing.
    auto document = documentWithUndo();
    auto owner = std::make_shared<GuideOwner>();
    owner->setDocument(document);
    auto guide = std::make_shared<SVCustomGuide>();
    guide->setParent(owner);
    guide->setDocument(document);

    int observed = 0;
    // No options are asked for, since only the number of calls matters and not the values they
    // carry.
    const platform::KVO observation(guide, QStringLiteral("value"), {},
                                    [&observed](platform::Object &, const platform::KeyValueChange &) { ++observed; });
    // The second write stores the same 40 and is announced again: there is no check for an
    // unchanged value, so two writes give two notices to the owner and two to the observer.
    guide->setValue(40);
    guide->setValue(40);
    EXPECT_EQ(owner->notices, 2);
    EXPECT_EQ(observed, 2);
    EXPECT_EQ(guide->value(), 40);
    EXPECT_FALSE(document->undoManager()->canUndo());
}

TEST(CustomGuide, WritesGoThroughEvenWhenLocked)
{
    SVCustomGuide guide(1);
    guide.setLocked(true);
    // Uses the write by key name with a QVariant, so the lock is shown not to hold back that path.
    guide.setValue(QVariant(5.0), QStringLiteral("value"));
    EXPECT_EQ(guide.value(), 5);
}

TEST(CustomGuide, WithoutOwnerAWriteJustStores)
{
    SVCustomGuide guide;
    // With no parent there is nobody to announce to, and the value must be stored all the same.
    guide.setValue(3);
    EXPECT_EQ(guide.value(), 3);
}

TEST(CustomGuide, Keys)
{
    EXPECT_EQ(toString(SVCustomGuide::Key::value), QStringLiteral("value"));
    EXPECT_EQ(SVCustomGuide::keyFromString(QStringLiteral("value")), SVCustomGuide::Key::value);
    // An unknown name gives a result that tests false; it is not mapped to some default key.
    EXPECT_FALSE(SVCustomGuide::keyFromString(QStringLiteral("position")));
}

TEST(CustomGuideCoding, StructuredRoad)
{
    const SVCustomGuide guide(12.25);
    const PlistDictionary tree = structuredTree(guide);
    EXPECT_EQ(tree.keys(), (QStringList{"className", "uuid", "version", "locked", "value"}));
    EXPECT_EQ(decodeStructured<SVCustomGuide>(tree)->value(), 12.25);
    // The empty braces make an empty PlistValue, which stands for a missing field.
    EXPECT_EQ(decodeStructured<SVCustomGuide>(with(tree, QStringLiteral("value"), {}))->value(), 0);
    EXPECT_THROW(decodeStructured<SVCustomGuide>(with(tree, QStringLiteral("value"), QStringLiteral("1"))),
                 platform::CodingError);
}

TEST(CustomGuideCoding, PropertyListRoad)
{
    const SVCustomGuide guide(-3);
    const PlistDictionary plist = guide.plist();
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "value"}));
    EXPECT_EQ(SVCustomGuide(plist, nullptr, nullptr).value(), -3);
    // The text "-3" is not parsed into a number, so the guide reads 0, not -3.
    EXPECT_EQ(SVCustomGuide(with(plist, QStringLiteral("value"), QStringLiteral("-3")), nullptr, nullptr).value(), 0);
    // Even a dictionary without a class name or uuid makes a usable guide.
    EXPECT_EQ(SVCustomGuide(PlistDictionary{}, nullptr, nullptr).value(), 0);
}

TEST(CustomGuideCoding, KeyedArchiveAndDeepCopy)
{
    const auto guide = std::make_shared<SVCustomGuide>(7.5);
    const QByteArray data = archived(guide);
    // The number is stored directly in the root object's fields as a real, not as a reference to
    // another entry.
    EXPECT_EQ(archivedRootFields(data).value(QStringLiteral("value")).type(), PlistValue::Type::real);
    const auto read = unarchived<SVCustomGuide>(data, QStringLiteral("SVCustomGuide"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(), 7.5);
    // An archive that names the class but has no fields still gives an object, so the pointer is
    // asserted before the default is checked.
    const auto empty = unarchived<SVCustomGuide>(archiveWithFields(QStringLiteral("SVCustomGuide"), {}),
                                                 QStringLiteral("SVCustomGuide"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->value(), 0);

    const auto copy = guide->deepCopyAs<SVCustomGuide>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->value(), 7.5);
    EXPECT_NE(copy->uuid(), guide->uuid());
}
