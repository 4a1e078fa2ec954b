/*
 * Exercises keyed archives in both directions: the exact layout the archiver writes, the values
 * the unarchiver gives back, and the error kinds both end in. Note, with a strong child and a weak
 * parent, is the custom object that travels through; it must be registered with setClass or
 * registerClass before an unarchiver can build it. Layouts are compared as parsed property lists,
 * so whitespace in the expected XML does not count. Archives the writer would not produce are put
 * together by hand, where a PlistUid is a position in the "$objects" list and position 0 holds
 * "$null".
 */
#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PlistDictionary.h"
#include "platform/coding/PropertyList.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

// This file's own names, apart from those of the test files compiled with it.
namespace keyed_archive_tests {

using namespace platform;

namespace archive_tests {

// A model-like object: identity as a string object, scalars inline, a child and a conditional parent.
class Note : public KeyedCoding {
public:
    // The numeric value of each key indexes the name table in toString, so a new key has to be
    // inserted at the same position in both. A mismatch would store fields under each other's
    // names.
    enum class Key { uuid, version, locked, ratio, child, parent };
    friend QString toString(Key key)
    {
        static const QString names[] = {"uuid", "version", "locked", "ratio", "child", "parent"};
        return names[int(key)];
    }

    // These defaults show up in the layout test, which archives an untouched Note. Decoding
    // overwrites them, even when a field is absent from the archive.
    QString uuid = QStringLiteral("U1");
    qint64 version = 5;
    bool locked = true;
    double ratio = 0.5;
    std::shared_ptr<Note> child;
    // Weak, so that a parent and child pointing at each other do not keep one another alive.
    // Something else must own the parent for as long as it is needed.
    std::weak_ptr<Note> parent;

    // Most derived class first. The archive stores the whole chain as "$classes" and the first
    // name as "$classname".
    QStringList archiveClassChain() const override { return {"SVNote", "SVModelObject", "NSObject"}; }
    void encodeWith(KeyedArchiver &archiver) const override
    {
        // Comes before the child on purpose of the tests below: when parent and child are the same
        // object, the conditional reference is written before the object is stored. An unset or
        // expired parent locks to null and is stored as reference 0.
        archiver.encodeConditionalObject(Key::parent, parent.lock());
        archiver.encode(Key::uuid, uuid);
        archiver.encode(Key::version, version);
        archiver.encode(Key::locked, locked);
        archiver.encode(Key::ratio, ratio);
        archiver.encode(Key::child, child);
    }
    // Builds the object field by field under the same keys encodeWith uses. The note is handed
    // over once its fields are read, so a descendant that refers back to it while it is still
    // being decoded cannot get it yet.
    static std::shared_ptr<KeyedCoding> decode(KeyedUnarchiver &unarchiver)
    {
        auto note = std::make_shared<Note>();
        // The result is kept weakly, so this line does not own the parent. It stays reachable
        // after decoding if another field, such as `child`, holds the same object.
        note->parent = unarchiver.decodeObjectOf<Note>(Key::parent);
        // The string is stored as an object of its own and so needs a permitted class. Naming
        // NSString here lets a Note be read by an unarchiver whose own list holds nothing but
        // "SVNote". If the key is absent, toString turns the invalid value into an empty string.
        note->uuid = unarchiver.decodeObject(Key::uuid, {"NSString"}).toString();
        note->version = unarchiver.decodeInteger(Key::version);
        note->locked = unarchiver.decodeBool(Key::locked);
        note->ratio = unarchiver.decodeDouble(Key::ratio);
        note->child = unarchiver.decodeObjectOf<Note>(Key::child);
        return note;
    }
};

// Must equal Note's archiveClassChain, so that what the archiver writes is matched by this
// registration.
const QStringList noteChain{"SVNote", "SVModelObject", "NSObject"};

} // namespace archive_tests

using namespace archive_tests;

namespace {

QByteArray xmlList(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
           body + "\n</plist>\n";
}

// The XML form of an object reference: a dictionary with the single key CF$UID. The property list
// reader turns it into a PlistUid.
QByteArray uid(int value)
{
    return "<dict><key>CF$UID</key><integer>" + QByteArray::number(value) + "</integer></dict>";
}

// An archive built by hand around the given objects, with "root" referring to object 1.
PlistValue archiveOf(PlistArray objects, PlistDictionary top = {{"root", PlistUid{1}}})
{
    // Both arguments are taken by value and moved in, so callers can pass temporaries or a list
    // they still need. Positions in `objects` must be counted by hand: "$null" is 0 and the
    // default root is 1.
    return PlistDictionary{{"$archiver", "NSKeyedArchiver"},
                           {"$objects", std::move(objects)},
                           {"$top", std::move(top)},
                           {"$version", 100000}};
}

PlistValue classDescription(const QString &name)
{
    // Lists just the class and NSObject. Intermediate bases such as SVModelObject are left out, so
    // a test that gets in through such a base shows that the registered chain was consulted, not
    // the stored one.
    return PlistDictionary{{"$classes", PlistArray{name, "NSObject"}}, {"$classname", name}};
}

// Returns the kind of error that reading "root" ends in. The unarchiver is constructed inside the
// try block because an archive may be refused there as well as during decoding. If nothing is
// thrown, a failure is recorded and invalidValue returned, a kind none of the callers expects.
CodingError::Kind unarchiveFailure(const PlistValue &archive, const QStringList &allowed)
{
    try {
        KeyedUnarchiver unarchiver(archive, allowed);
        unarchiver.setClass(noteChain, Note::decode);
        unarchiver.decodeObject("root");
    } catch (const CodingError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "the archive was read";
    return CodingError::Kind::invalidValue;
}

// The class names behind the plain Qt values used here: maps, lists, strings, numbers, dates and
// byte arrays. Collections need the classes of their elements listed too.
const QStringList builtinClasses{"NSDictionary", "NSArray", "NSString", "NSNumber", "NSDate", "NSData"};

} // namespace

// Positions in the expected list: 0 is "$null", 1 the note, 2 its uuid string, 3 the class. The
// class comes last because the note's contents are stored first, although "$class" is the first
// key of the note. Scalars stand inline, and the empty parent and child both refer to 0.
TEST(KeyedArchiver, ObjectLayoutMatchesTheHandWrittenArchive)
{
    const QByteArray expected = xmlList(R"(<dict>
	<key>$archiver</key>
	<string>NSKeyedArchiver</string>
	<key>$objects</key>
	<array>
		<string>$null</string>
		<dict>
			<key>$class</key>)" +
                                        uid(3) + R"(
			<key>parent</key>)" +
                                        uid(0) + R"(
			<key>uuid</key>)" +
                                        uid(2) + R"(
			<key>version</key>
			<integer>5</integer>
			<key>locked</key>
			<true/>
			<key>ratio</key>
			<real>0.5</real>
			<key>child</key>)" +
                                        uid(0) + R"(
		</dict>
		<string>U1</string>
		<dict>
			<key>$classes</key>
			<array>
				<string>SVNote</string>
				<string>SVModelObject</string>
				<string>NSObject</string>
			</array>
			<key>$classname</key>
			<string>SVNote</string>
		</dict>
	</array>
	<key>$top</key>
	<dict>
		<key>root</key>)" + uid(1) +
                                        R"(
	</dict>
	<key>$version</key>
	<integer>100000</integer>
</dict>)");
    KeyedArchiver archiver;
    archiver.encodeRootObject(std::make_shared<Note>());
    const QByteArray written = archiver.encodedData(PropertyList::Format::xml);
    const PlistValue archive = PropertyList::read(written);
    EXPECT_EQ(archive, PropertyList::read(expected)) << written.constData();
    // Key order is checked separately, both for the archive's outer dictionary and for "$class"
    // leading the object's fields.
    EXPECT_EQ(archive.toDictionary().keys(), (QStringList{"$archiver", "$objects", "$top", "$version"}));
    EXPECT_EQ(archive.toDictionary().value("$objects").toArray().at(1).toDictionary().keys().first(), "$class");
}

TEST(KeyedArchiver, DictionaryLayoutUsesKeysAndObjectsLists)
{
    // Each object is reserved before what it holds, its class follows its contents, and equal strings and
    // numbers are stored once.
    const QByteArray expected = xmlList(R"(<dict>
	<key>$archiver</key><string>NSKeyedArchiver</string>
	<key>$objects</key>
	<array>
		<string>$null</string>
		<dict>
			<key>$class</key>)" +
                                        uid(10) + R"(
			<key>NS.keys</key><array>)" +
                                        uid(2) + uid(3) + uid(4) + R"(</array>
			<key>NS.objects</key><array>)" +
                                        uid(5) + uid(6) + uid(8) + R"(</array>
		</dict>
		<string>count</string>
		<string>list</string>
		<string>when</string>
		<integer>3</integer>
		<dict>
			<key>$class</key>)" +
                                        uid(7) + R"(
			<key>NS.objects</key><array>)" +
                                        uid(2) + uid(5) + R"(</array>
		</dict>
		<dict><key>$classes</key><array><string>NSArray</string><string>NSObject</string></array>
			<key>$classname</key><string>NSArray</string></dict>
		<dict>
			<key>$class</key>)" +
                                        uid(9) + R"(
			<key>NS.time</key><real>1.5</real>
		</dict>
		<dict><key>$classes</key><array><string>NSDate</string><string>NSObject</string></array>
			<key>$classname</key><string>NSDate</string></dict>
		<dict><key>$classes</key><array><string>NSDictionary</string><string>NSObject</string></array>
			<key>$classname</key><string>NSDictionary</string></dict>
	</array>
	<key>$top</key><dict><key>root</key>)" +
                                        uid(1) + R"(</dict>
	<key>$version</key><integer>100000</integer>
</dict>)");
    // Archived dates count seconds from the start of 2001 in UTC, which is 978307200 in Unix time.
    // The extra 1,500 milliseconds give the NS.time of 1.5 expected above.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(978307201500, Qt::UTC);
    // The map iterates in key order, so the keys take positions 2 to 4. The number 3 is 5, the
    // list 6 with its class at 7, the date 8 with its class at 9, and the dictionary's own class
    // 10. The list's elements repeat "count" and 3, so they refer back to 2 and 5 and add no
    // objects.
    const QVariantMap map{{"count", 3}, {"list", QVariantList{"count", 3}}, {"when", when}};
    EXPECT_EQ(PropertyList::read(KeyedArchiver::archivedData(map)), PropertyList::read(expected));
}

TEST(KeyedArchiver, ConditionalObjectsAreKeptOnlyWhenStoredElsewhere)
{
    auto root = std::make_shared<Note>();
    auto child = std::make_shared<Note>();
    auto stranger = std::make_shared<Note>();
    root->uuid = "ROOT";
    child->uuid = "CHILD";
    root->child = child;
    child->parent = root;
    // The local variable keeps this note alive, so the reference 0 checked below comes from the
    // conditional rule and not from an expired pointer.
    root->parent = stranger; // never stored unconditionally

    KeyedArchiver archiver;
    archiver.encodeRootObject(root);
    // Holds the list in a variable of its own, because rootFields and childFields are references
    // into it.
    const PlistArray objects = archiver.finishEncoding().toDictionary().value("$objects").toArray();
    const PlistDictionary &rootFields = objects.at(1).toDictionary();
    EXPECT_EQ(rootFields.value("parent"), PlistValue(PlistUid{0}));
    // The child's position is taken from the root's reference instead of being written down, so
    // this check does not depend on the order in which the objects are stored.
    const PlistDictionary &childFields = objects.at(rootFields.value("child").toUid().value).toDictionary();
    EXPECT_EQ(childFields.value("parent"), PlistValue(PlistUid{1}));

    // A conditional reference written before the object itself is resolved at the end.
    auto first = std::make_shared<Note>();
    auto later = std::make_shared<Note>();
    first->parent = later;
    first->child = later;
    KeyedArchiver second;
    second.encodeRootObject(first);
    const PlistValue archive = second.finishEncoding();
    const PlistDictionary &firstFields = archive.toDictionary().value("$objects").toArray().at(1).toDictionary();
    // Needed besides the equality below, which would also hold if both references were 0.
    EXPECT_NE(firstFields.value("parent").toUid().value, 0u);
    EXPECT_EQ(firstFields.value("parent"), firstFields.value("child"));
}

TEST(KeyedArchive, ObjectsRoundTripWithSharedIdentityAndBackReferences)
{
    auto root = std::make_shared<Note>();
    auto child = std::make_shared<Note>();
    root->uuid = "ROOT";
    root->version = 7;
    child->uuid = "CHILD";
    child->locked = false;
    root->child = child;
    root->parent = child; // stored through the child key as well
    // Makes a cycle: reading the root reads the child, which asks for the root again before it is
    // finished.
    child->parent = root; // refers back to the object being read

    // The permitted list holds "SVNote" alone; the uuid strings get through because Note::decode
    // names NSString itself.
    KeyedUnarchiver unarchiver(KeyedArchiver::archivedData(KeyedArchiver::objectVariant(root)), {"SVNote"});
    unarchiver.setClass(noteChain, Note::decode);
    auto back = unarchiver.decodeObjectOf<Note>("root");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->uuid, "ROOT");
    EXPECT_EQ(back->version, 7);
    EXPECT_TRUE(back->locked);
    EXPECT_EQ(back->ratio, 0.5);
    ASSERT_TRUE(back->child);
    EXPECT_EQ(back->child->uuid, "CHILD");
    EXPECT_FALSE(back->child->locked);
    // The parent was decoded before the child, yet both are one object: the second request for the
    // same position returns what the first one built.
    EXPECT_EQ(back->parent.lock(), back->child);
    // `back` still owns the root, so an expired pointer means the child received nothing for it. A
    // back reference to an unfinished object comes back empty here and does not make the read
    // fail, unlike an array that contains itself.
    EXPECT_TRUE(back->child->parent.expired());
}

TEST(KeyedArchive, BuiltinValuesRoundTrip)
{
    // The values are picked to compare exactly after the trip: 0.25 and the quarter second of the
    // date have exact binary forms, and the byte array is given its length because it starts with
    // a NUL. The "$dollar" entry checks that a key beginning with the archive's own prefix comes
    // back under the same name.
    const QVariantMap map{{"flag", true},
                          {"count", qint64(-12)},
                          {"ratio", 0.25},
                          {"name", "Slide"},
                          {"bytes", QByteArray("\0\1", 2)},
                          {"when", QDateTime::fromMSecsSinceEpoch(1'700'000'000'250, Qt::UTC)},
                          {"list", QVariantList{1, "two", QVariantMap{{"deep", false}}}},
                          {"$dollar", "escaped"}};
    for (const auto format : {PropertyList::Format::binary, PropertyList::Format::xml}) {
        const QByteArray data = KeyedArchiver::archivedData(map, format);
        EXPECT_EQ(KeyedUnarchiver::unarchivedObject(data, builtinClasses).toMap(), map);
    }
}

TEST(KeyedArchive, ScalarsAndObjectsAnswerDefaultsWhenAbsent)
{
    KeyedArchiver archiver;
    // Without a root object, values encoded directly belong to the archive's top level and are
    // read back there by key.
    archiver.encode("$weird", 3);
    archiver.encode("text", 7);
    // The list of permitted classes is empty: inline scalars carry no class, so reading them needs
    // no permission.
    KeyedUnarchiver unarchiver(archiver.finishEncoding(), {});
    EXPECT_EQ(unarchiver.decodeInteger("$weird"), 3);
    EXPECT_FALSE(unarchiver.decodeBool("missing"));
    EXPECT_EQ(unarchiver.decodeInteger("missing"), 0);
    EXPECT_EQ(unarchiver.decodeDouble("missing"), 0.0);
    EXPECT_EQ(unarchiver.decodeFloat("missing"), 0.0f);
    EXPECT_FALSE(unarchiver.decodeObject("missing").isValid());
    EXPECT_FALSE(unarchiver.containsValue("missing"));
    EXPECT_TRUE(unarchiver.containsValue("$weird"));
    try {
        // "text" holds the inline number 7 and not a reference to an object. A value that is
        // present but of the wrong sort is an error, whereas an absent one gives the default.
        unarchiver.decodeObject("text");
        FAIL();
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::typeMismatch);
    }
}

TEST(KeyedArchive, SecureDecodingRefusesClassesOutsideTheList)
{
    const PlistValue archive =
        PropertyList::read(KeyedArchiver::archivedData(KeyedArchiver::objectVariant(std::make_shared<Note>())));
    // Note is registered inside the helper, so the refusal comes from the permitted list and not
    // from an unknown class.
    EXPECT_EQ(unarchiveFailure(archive, {"NSDictionary", "NSString"}), CodingError::Kind::typeMismatch);
    // A base named by the registration admits the class.
    KeyedUnarchiver unarchiver(archive, {"SVModelObject"});
    unarchiver.setClass(noteChain, Note::decode);
    EXPECT_TRUE(unarchiver.decodeObjectOf<Note>("root"));

    // Elements of a collection are checked as well.
    const PlistValue list = PropertyList::read(KeyedArchiver::archivedData(QVariantList{"text"}));
    // The array itself is permitted; its string element is what gets refused.
    EXPECT_EQ(unarchiveFailure(list, {"NSArray"}), CodingError::Kind::typeMismatch);
    EXPECT_EQ(KeyedUnarchiver(list, {"NSArray", "NSString"}).decodeObject("root").toList(), QVariantList{"text"});
}

TEST(KeyedArchive, ProcessWideClassesAreFound)
{
    // The registration outlasts this test and applies to the whole process, so it uses a class
    // name that no other test here relies on.
    KeyedUnarchiver::registerClass({"SVGlobalNote", "SVModelObject", "NSObject"}, Note::decode);
    const PlistValue archive = archiveOf(
        {"$null", PlistDictionary{{"$class", PlistUid{2}}, {"version", 9}}, classDescription("SVGlobalNote")});
    // No setClass call follows, so the decoder must come from the process-wide registration.
    // SVModelObject appears in that registered chain but not in the stored description, and still
    // admits the object.
    KeyedUnarchiver unarchiver(archive, {"SVModelObject"});
    auto note = unarchiver.decodeObjectOf<Note>("root");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->version, 9);
    // The archive has no uuid, so decoding replaces the default "U1" with an empty string.
    EXPECT_EQ(note->uuid, QString());
}

TEST(KeyedArchive, MutableCollectionsAndStoredBasesAreRead)
{
    // SVUnknownList is registered nowhere, so the reader has to go down the stored "$classes"
    // until it meets a name it can read as an array. Position 1 is the list, 2 its element and 3
    // the class description.
    const PlistValue archive = archiveOf(
        {"$null", PlistDictionary{{"$class", PlistUid{3}}, {"NS.objects", PlistArray{PlistUid{2}}}}, "element",
         PlistDictionary{{"$classes", PlistArray{"SVUnknownList", "NSMutableArray", "NSArray", "NSObject"}},
                         {"$classname", "SVUnknownList"}}});
    EXPECT_EQ(KeyedUnarchiver(archive, builtinClasses).decodeObject("root").toList(), QVariantList{"element"});
}

// A list written by a newer version may hold a class this one does not know: only that element is left
// out, while a plain read of the same list still fails as a whole.
TEST(KeyedArchive, ArraysCanSkipElementsOfUnknownClasses)
{
    // Position 1 is the array with elements 2, 3 and 2 again. Object 2 is an SVNote described at
    // 4, object 3 an SVFutureNote described at 6, and 5 describes the array.
    const PlistValue archive = archiveOf(
        {"$null",
         PlistDictionary{{"$class", PlistUid{5}}, {"NS.objects", PlistArray{PlistUid{2}, PlistUid{3}, PlistUid{2}}}},
         PlistDictionary{{"$class", PlistUid{4}}, {"version", 3}},
         PlistDictionary{{"$class", PlistUid{6}}, {"version", 4}}, classDescription("SVNote"),
         classDescription("NSArray"), classDescription("SVFutureNote")});
    {
        KeyedUnarchiver unarchiver(archive, {"SVModelObject"});
        unarchiver.setClass(noteChain, Note::decode);
        // NSArray is permitted for this call, so the array is not the reason for the error; the
        // unknown element is.
        EXPECT_THROW(unarchiver.decodeObject("root", {"NSArray"}), CodingError);
    }
    KeyedUnarchiver unarchiver(archive, {"SVModelObject"});
    unarchiver.setClass(noteChain, Note::decode);
    // The array is accepted although neither the unarchiver's list nor this call names NSArray. Of
    // the three references, the one to the unknown class is dropped and the two to object 2
    // remain.
    const std::optional<QVariantList> notes = unarchiver.decodeArraySkippingUnknownClasses("root", {});
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->size(), 2);
    // The element stored twice is one object.
    EXPECT_EQ(KeyedUnarchiver::codingObject(notes->at(0)), KeyedUnarchiver::codingObject(notes->at(1)));
    // An absent key gives an empty optional, which callers can tell apart from an array whose
    // elements were all skipped.
    EXPECT_FALSE(unarchiver.decodeArraySkippingUnknownClasses("missing", {}));
    // Known but refused elements are still refused.
    KeyedUnarchiver strict(archive, {"NSString"});
    // With SVNote registered, its elements are known but not permitted by a list of NSString.
    // Skipping covers unknown classes and must not turn a refusal into a silently shorter list.
    strict.setClass(noteChain, Note::decode);
    EXPECT_THROW(strict.decodeArraySkippingUnknownClasses("root", {}), CodingError);
}

// Archives no writer makes must end in the decoder's error, never in a crash or a hang.
TEST(KeyedArchive, BrokenArchivesEndInErrors)
{
    const PlistValue arrayClass = classDescription("NSArray");
    // A chain of 10,000 arrays in which object i holds a reference to object i + 1; the shared
    // class description goes to position 10,001.
    PlistArray deep{"$null"};
    for (int i = 1; i <= 10000; ++i)
        deep.push_back(
            PlistDictionary{{"$class", PlistUid{10001}}, {"NS.objects", PlistArray{PlistUid{quint64(i + 1)}}}});
    // The loop gave the last array a reference to 10,001, which is the class description.
    // Replacing it with an empty array ends the chain properly, so that depth is what the case
    // tests.
    deep.back() = PlistDictionary{{"$class", PlistUid{10001}}, {"NS.objects", PlistArray{}}};
    deep.push_back(arrayClass);

    // Most cases are damage to the structure and expect dataCorrupted. The last one is sound as an
    // archive, but its version is a string, so the error arises when Note::decode asks for an
    // integer and is a typeMismatch.
    const struct {
        const char *name;
        PlistValue archive;
        CodingError::Kind kind;
    } cases[] = {
        {"not an archive", PlistDictionary{{"root", 1}}, CodingError::Kind::dataCorrupted},
        {"objects not a list", PlistDictionary{{"$objects", 1}, {"$top", PlistDictionary{}}},
         CodingError::Kind::dataCorrupted},
        {"root out of range", archiveOf({"$null"}, {{"root", PlistUid{99}}}), CodingError::Kind::dataCorrupted},
        {"array containing itself",
         archiveOf(
             {"$null", PlistDictionary{{"$class", PlistUid{2}}, {"NS.objects", PlistArray{PlistUid{1}}}}, arrayClass}),
         CodingError::Kind::dataCorrupted},
        {"arrays containing each other",
         archiveOf({"$null", PlistDictionary{{"$class", PlistUid{3}}, {"NS.objects", PlistArray{PlistUid{2}}}},
                    PlistDictionary{{"$class", PlistUid{3}}, {"NS.objects", PlistArray{PlistUid{1}}}}, arrayClass}),
         CodingError::Kind::dataCorrupted},
        {"element out of range",
         archiveOf(
             {"$null", PlistDictionary{{"$class", PlistUid{2}}, {"NS.objects", PlistArray{PlistUid{40}}}}, arrayClass}),
         CodingError::Kind::dataCorrupted},
        {"object that is its own class", archiveOf({"$null", PlistDictionary{{"$class", PlistUid{1}}}}),
         CodingError::Kind::dataCorrupted},
        {"class that is not a dictionary", archiveOf({"$null", PlistDictionary{{"$class", PlistUid{2}}}, "NSArray"}),
         CodingError::Kind::dataCorrupted},
        {"unknown class", archiveOf({"$null", PlistDictionary{{"$class", PlistUid{2}}}, classDescription("SVNobody")}),
         CodingError::Kind::dataCorrupted},
        {"dictionary with uneven lists",
         archiveOf({"$null",
                    PlistDictionary{
                        {"$class", PlistUid{3}}, {"NS.keys", PlistArray{PlistUid{2}}}, {"NS.objects", PlistArray{}}},
                    "key", classDescription("NSDictionary")}),
         CodingError::Kind::dataCorrupted},
        {"dictionary key that is a number",
         archiveOf({"$null",
                    PlistDictionary{{"$class", PlistUid{3}},
                                    {"NS.keys", PlistArray{PlistUid{2}}},
                                    {"NS.objects", PlistArray{PlistUid{2}}}},
                    7, classDescription("NSDictionary")}),
         CodingError::Kind::dataCorrupted},
        {"date without time",
         archiveOf({"$null", PlistDictionary{{"$class", PlistUid{2}}}, classDescription("NSDate")}),
         CodingError::Kind::dataCorrupted},
        {"10,000 nested arrays", archiveOf(deep), CodingError::Kind::dataCorrupted},
        {"scalar where an integer belongs",
         archiveOf({"$null", PlistDictionary{{"$class", PlistUid{2}}, {"version", "six"}}, classDescription("SVNote")}),
         CodingError::Kind::typeMismatch},
    };
    for (const auto &c : cases) {
        // SVNobody is permitted here on purpose: with it left out, the case could end as a class
        // refusal, a typeMismatch, instead of showing what an unregistered class leads to.
        EXPECT_EQ(unarchiveFailure(c.archive, builtinClasses + QStringList{"SVNote", "SVNobody"}), c.kind) << c.name;
    }
}

TEST(KeyedArchive, TruncatedBytesEndInDataCorrupted)
{
    const QByteArray data = KeyedArchiver::archivedData(QVariantMap{{"a", 1}});
    try {
        // The last five bytes are cut off, so the data no longer forms a complete property list;
        // the caller sees the same error kind as for a damaged object table.
        KeyedUnarchiver::unarchivedObject(data.left(data.size() - 5), builtinClasses);
        FAIL();
    } catch (const CodingError &error) {
        EXPECT_EQ(error.kind(), CodingError::Kind::dataCorrupted);
    }
}

TEST(KeyedArchiver, RefusesValuesNoArchiveCanHold)
{
    // Three values without an archived form: a type the archiver does not handle, an invalid
    // element inside a list, and a date that is not set. They must fail while writing, not leave a
    // gap for the reader to find.
    EXPECT_THROW(KeyedArchiver::archivedData(QVariant(QPointF(1, 2))), CodingError);
    EXPECT_THROW(KeyedArchiver::archivedData(QVariantList{1, QVariant()}), CodingError);
    EXPECT_THROW(KeyedArchiver::archivedData(QDateTime()), CodingError);
    KeyedArchiver finished;
    // Finishing closes the archiver even when nothing was encoded; a value added afterwards would
    // be missing from the finished archive, so encode throws.
    finished.finishEncoding();
    EXPECT_THROW(finished.encode("late", 1), CodingError);
}

} // namespace keyed_archive_tests
