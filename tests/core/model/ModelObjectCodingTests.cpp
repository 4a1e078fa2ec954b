/*
 * Checks how model objects survive three stored forms: the structured tree, the property list and
 * the keyed archive, and the deep copy besides. The helpers at the top write an object, read it
 * back or look inside an archive, and the tests then alter single entries to see what each reader
 * accepts, replaces or rejects. Identity is the main theme: some roads keep the stored uuid,
 * others hand out a new one and note the pair in a map that is static to the model class, so the
 * fixture empties it around every test.
 */
#include "CodingTestSupport.h"
#include "ProbeThing.h"

#include "document/SVDocument.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the test files compiled with it.
namespace model_object_coding_tests {

using platform::CodingError;
using platform::PlistDictionary;
using platform::PlistValue;
using Purpose = SVModelObject::CodingPurpose;
using codingtest::archived;
using codingtest::with;

namespace {

// Forgets to name its own class for copies.
class ProbeForgetful : public ProbeThing {
public:
    using ProbeThing::ProbeThing;
};

// The class names handed to the unarchiver as those it may create from an archive.
const QStringList archiveClasses{QStringLiteral("ProbeThing"), QStringLiteral("ProbeChild")};

// The static initialiser runs its lambda once per process, however often tests call this, so the
// classes are not registered twice.
void registerProbes()
{
    static const bool registered = [] {
        SVModelObject::registerArchiveClass<ProbeThing>();
        SVModelObject::registerArchiveClass<ProbeChild>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The user info carries the coding purpose; left empty, the object is encoded with no purpose at
// all.
PlistDictionary structuredTree(const SVModelObject &object, platform::CodingUserInfo userInfo = {})
{
    return platform::StructuredEncoder::encodeToValue(object, std::move(userInfo)).toDictionary();
}

// Errors of the decoder pass through to the caller, which several tests rely on to inspect their
// kind.
std::shared_ptr<ProbeThing> decodeStructured(const PlistDictionary &tree, platform::CodingUserInfo userInfo = {})
{
    return platform::StructuredDecoder(PlistValue(tree), std::move(userInfo)).decode<std::shared_ptr<ProbeThing>>();
}

// Registration comes first because the archive names its classes by text only. The cast gives null
// when the root is an object of another class, so callers that expect a result assert it.
std::shared_ptr<ProbeThing> unarchived(const QByteArray &data)
{
    registerProbes();
    return std::dynamic_pointer_cast<ProbeThing>(
        platform::KeyedUnarchiver::codingObject(platform::KeyedUnarchiver::unarchivedObject(data, archiveClasses)));
}

// The archive's dictionary of the root object.
PlistDictionary archivedRootFields(const QByteArray &data)
{
    // A keyed archive keeps its objects in one flat array and refers to them by index. The root is
    // found through the reference under "$top", and that index picks its dictionary out of
    // "$objects".
    const PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
    const platform::PlistArray &objects = archive.find(QStringLiteral("$objects"))->toArray();
    const quint64 root =
        archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value;
    return objects[root].toDictionary();
}

// Follows one reference taken from an object's fields. The reference is an index into the array of
// the archive it came from, so it has no meaning in an archive that is laid out differently.
PlistValue archivedObject(const QByteArray &data, const PlistValue &reference)
{
    const PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
    return archive.value(QStringLiteral("$objects")).toArray()[reference.toUid().value];
}

// The identity map outlives any single object, so entries left by one test would show up in the
// next one's checks for an empty map or an exact size.
class ModelObjectCodingTest : public ::testing::Test {
protected:
    void SetUp() override { SVModelObject::clearUUIDMap(); }
    void TearDown() override { SVModelObject::clearUUIDMap(); }

    // A locked thing at version 5 with a child and two listed children.
    std::shared_ptr<ProbeThing> sampleTree()
    {
        auto thing = std::make_shared<ProbeThing>();
        thing->setAmount(2.5);
        thing->setChild(std::make_shared<ProbeChild>(1, 2));
        thing->setChildren({std::make_shared<ProbeChild>(3, 4), std::make_shared<ProbeChild>(5, 6)});
        thing->setTags({{QStringLiteral("t"), 9}});
        // Differs from the current version 6, so a reader that fell back to its default could not
        // pass for one that read the stored number.
        thing->setVersion(5);
        thing->setLocked(true);
        return thing;
    }
};

} // namespace

TEST_F(ModelObjectCodingTest, StructuredRoadWritesBaseKeysFirstAndReadsThemBack)
{
    const auto thing = sampleTree();
    const PlistDictionary tree = structuredTree(*thing);
    // The list is compared in order, not as a set: the four base keys first, then the probe's own.
    EXPECT_EQ(tree.keys(),
              (QStringList{"className", "uuid", "version", "locked", "amount", "child", "children", "tags"}));
    EXPECT_EQ(tree.value("className").toString(), QStringLiteral("ProbeThing"));
    EXPECT_EQ(tree.find("child")->toDictionary().value("className").toString(), QStringLiteral("ProbeChild"));
    EXPECT_EQ(tree.value("version").toInteger(), 5);

    const auto read = decodeStructured(tree);
    EXPECT_EQ(read->uuid(), thing->uuid());
    EXPECT_EQ(read->version(), 5);
    EXPECT_TRUE(read->locked());
    EXPECT_EQ(read->amount(), 2.5);
    EXPECT_EQ(read->child()->uuid(), thing->child()->uuid());
    // The tree holds no links upwards and no document was given in the user info, so both stay
    // null.
    EXPECT_FALSE(read->document());
    EXPECT_FALSE(read->parent());
    // Keeping the stored identity leaves nothing to translate, hence no entry in the map.
    EXPECT_TRUE(SVModelObject::uuidMap().isEmpty());
}

TEST_F(ModelObjectCodingTest, StructuredIdentityDependsOnThePurpose)
{
    const auto thing = std::make_shared<ProbeThing>();
    const PlistDictionary tree = structuredTree(*thing);
    struct Case {
        const char *name;
        platform::CodingUserInfo userInfo;
        bool keepsIdentity;
    };
    // Only deepCopy asks for a new identity. A missing purpose, or one stored as a plain number,
    // reads like file input and keeps the uuid.
    const Case cases[] = {
        {"fileIO", SVModelObject::codingUserInfo(Purpose::fileIO), true},
        {"move", SVModelObject::codingUserInfo(SVModelObject::move), true},
        {"no purpose", {}, true},
        {"purpose of another type", {{QString(SVModelObject::codingPurpose), 1}}, true},
        {"deepCopy", SVModelObject::codingUserInfo(Purpose::deepCopy), false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Needed in each round, so that the check of the map sees the entries of this case alone.
        SVModelObject::clearUUIDMap();
        const auto read = decodeStructured(tree, test.userInfo);
        EXPECT_EQ(read->uuid() == thing->uuid(), test.keepsIdentity);
        if (test.keepsIdentity)
            EXPECT_TRUE(SVModelObject::uuidMap().isEmpty());
        else
            EXPECT_EQ(SVModelObject::uuidMap(), (QHash<QString, QString>{{thing->uuid(), read->uuid()}}));
    }
}

TEST_F(ModelObjectCodingTest, StructuredStreamWithoutUUIDFailsOnlyForCopies)
{
    // The empty value stands for an absent entry, which is why the error expected further down is
    // keyNotFound and not typeMismatch.
    const PlistDictionary tree = with(structuredTree(ProbeThing()), "uuid", PlistValue());
    const auto read = decodeStructured(tree, SVModelObject::codingUserInfo(Purpose::fileIO));
    // A file without an identity gets a new one: 32 hex digits and 4 hyphens make 36 characters.
    EXPECT_EQ(read->uuid().size(), 36);
    try {
        decodeStructured(tree, SVModelObject::codingUserInfo(Purpose::deepCopy));
        FAIL() << "a copy without a stored identity was read";
    } catch (const CodingError &error) {
        // A copy records the old identity against the new one, so without a stored uuid it fails
        // instead of inventing one.
        EXPECT_EQ(error.kind(), CodingError::Kind::keyNotFound);
    }
}

TEST_F(ModelObjectCodingTest, StoredIdentitiesOutsideTheUUIDFormAreReplacedAsAChange)
{
    // Identities become parts of file names ("Cache/SVVisualObject-thumbnail-<uuid>.png").
    const QString lower = QStringLiteral("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    struct Case {
        QString stored;
        bool kept;
    };
    // The first two differ in case only, and each is kept exactly as stored. Of the rest, one is
    // too long at 37 characters, and the last three keep the length of 36 but break the form: a
    // slash where the first hyphen belongs, a letter that is no hex digit, and a null character at
    // the end.
    const Case cases[] = {
        {lower, true},
        {lower.toUpper(), true},
        {QStringLiteral("x/../../../outside/pwned"), false},
        {QStringLiteral(""), false},
        {lower + QStringLiteral("/"), false},
        {QString(lower).replace(8, 1, u'/'), false},
        {QString(lower).replace(0, 1, u'g'), false},
        {QString(lower).replace(35, 1, QChar(0)), false},
    };
    // Both base trees are made once and altered per case, so the uuid is the only entry that
    // changes from case to case.
    const PlistDictionary structured = structuredTree(ProbeThing());
    const PlistDictionary listed = ProbeThing().plist();
    for (const Case &test : cases) {
        SCOPED_TRACE(test.stored.toStdString());
        const auto fromStructure = decodeStructured(with(structured, "uuid", test.stored));
        const auto fromList = std::make_shared<ProbeThing>(with(listed, "uuid", test.stored), nullptr, nullptr);
        for (const auto &read : {fromStructure, fromList}) {
            EXPECT_EQ(read->uuid() == test.stored, test.kept);
            EXPECT_TRUE(SVModelObject::isUUIDString(read->uuid()));
            // The object is already at the current version, so a true result can only come from
            // the replaced identity. The call also uses up that mark, and the second call returns
            // false.
            EXPECT_EQ(read->upgrade(SVModelObject::modelVersion, nullptr), !test.kept) << "the document hears of it";
            EXPECT_FALSE(read->upgrade(SVModelObject::modelVersion, nullptr)) << "once";
        }
    }
    EXPECT_TRUE(SVModelObject::isUUIDString(SVModelObject::newUUIDString()));
}

TEST_F(ModelObjectCodingTest, EveryRoadKeepsVersionsOfAnySize)
{
    // Stored versions are 64-bit numbers; the object keeps the rare one beyond 32 bits aside.
    for (const qint64 version : {qint64(0), qint64(-1), qint64(1) << 40, std::numeric_limits<qint64>::min()}) {
        SCOPED_TRACE(version);
        auto thing = std::make_shared<ProbeThing>();
        thing->setVersion(version);
        EXPECT_EQ(decodeStructured(structuredTree(*thing))->version(), version);
        EXPECT_EQ(unarchived(archived(thing))->version(), version);
        // The property list writes the current version whatever the object holds, so the number
        // under test has to be put in by hand.
        const PlistDictionary listed = with(thing->plist(), "version", PlistValue(version));
        EXPECT_EQ(ProbeThing(listed, nullptr, nullptr).version(), version);
    }
}

// The document's file holds every base entry of every object, at its default too: a reader of a later model
// takes an absent "version" for its own. Files of ours that left them out at their defaults still read.
TEST_F(ModelObjectCodingTest, TheStructuredRoadWritesEveryBaseEntryForEveryPurposeAndReadsTreesWithoutTheOptionalOnes)
{
    const QStringList baseKeys{"className", "uuid", "version", "locked"};
    // The first case has both entries at their defaults, where a writer that saves space would
    // drop them; the others move one or both away from the default.
    const struct {
        qint64 version;
        bool locked;
    } cases[] = {{SVModelObject::modelVersion, false}, {5, false}, {SVModelObject::modelVersion, true}, {0, true}};
    for (const platform::CodingUserInfo &userInfo :
         {SVModelObject::codingUserInfo(Purpose::fileIO), platform::CodingUserInfo{},
          SVModelObject::codingUserInfo(Purpose::deepCopy)}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(QStringLiteral("version %1, locked %2").arg(c.version).arg(c.locked).toStdString());
            auto thing = std::make_shared<ProbeThing>();
            thing->setVersion(c.version);
            thing->setLocked(c.locked);
            const PlistDictionary tree = structuredTree(*thing, userInfo);
            // Only the first four keys are compared, since the probe's own entries follow them.
            EXPECT_EQ(tree.keys().mid(0, baseKeys.size()), baseKeys);
            EXPECT_EQ(tree.value(QStringLiteral("version")), PlistValue(c.version));
            EXPECT_EQ(tree.value(QStringLiteral("locked")), PlistValue(c.locked));
        }
    }

    // As the file was written for a while: an unlocked object of the current version without both keys.
    const auto thing = std::make_shared<ProbeThing>();
    // Starts from a complete tree and takes the two keys out, so that everything else is as
    // written today.
    PlistDictionary older = structuredTree(*thing, SVModelObject::codingUserInfo(Purpose::fileIO));
    older.remove(QStringLiteral("version"));
    older.remove(QStringLiteral("locked"));
    const auto read = decodeStructured(older, SVModelObject::codingUserInfo(Purpose::fileIO));
    EXPECT_EQ(read->uuid(), thing->uuid());
    EXPECT_EQ(read->version(), SVModelObject::modelVersion);
    EXPECT_FALSE(read->locked());
    // The property-list reader is given the same tree, as both forms use the same names for the
    // base entries, and it must fall back to the same defaults.
    const ProbeThing listed(older, nullptr, nullptr);
    EXPECT_EQ(listed.version(), SVModelObject::modelVersion);
    EXPECT_FALSE(listed.locked());
}

TEST_F(ModelObjectCodingTest, StructuredMistypedOrMissingBaseEntries)
{
    const PlistDictionary tree = structuredTree(ProbeThing());
    struct Case {
        const char *key;
        PlistValue value;
        // Empty means the reader has to accept the changed tree and use the default.
        std::optional<CodingError::Kind> error;
    };
    // The structured reader tells wrong from absent: a mistyped entry is an error, while a missing
    // version or locked takes its default. The number 1 does not pass for a boolean.
    const Case cases[] = {
        {"version", PlistValue("six"), CodingError::Kind::typeMismatch},
        {"locked", PlistValue(qint64(1)), CodingError::Kind::typeMismatch},
        {"uuid", PlistValue(qint64(7)), CodingError::Kind::typeMismatch},
        {"className", PlistValue(qint64(7)), std::nullopt}, // never read back
        {"version", PlistValue(), std::nullopt},
        {"locked", PlistValue(), std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.key);
        const PlistDictionary changed = with(tree, QString::fromLatin1(test.key), test.value);
        if (test.error) {
            try {
                decodeStructured(changed);
                ADD_FAILURE() << "no error";
            } catch (const CodingError &error) {
                EXPECT_EQ(error.kind(), *test.error);
            }
        } else {
            const auto read = decodeStructured(changed);
            // The tree comes from a new, unlocked object, so 6 and false are right both for the
            // altered className and for the two absent entries.
            EXPECT_EQ(read->version(), 6);
            EXPECT_FALSE(read->locked());
        }
    }
    // A number at the root has no keys to read from, so decoding fails before any entry matters.
    EXPECT_THROW(platform::StructuredDecoder(PlistValue(qint64(3))).decode<std::shared_ptr<ProbeThing>>(), CodingError);
}

TEST_F(ModelObjectCodingTest, PropertyListAlwaysWritesTheCurrentVersion)
{
    const auto thing = sampleTree();
    const PlistDictionary plist = thing->plist();
    // The children and tags that the sample holds are missing here, although the structured tree
    // writes them.
    EXPECT_EQ(plist.keys(), (QStringList{"className", "uuid", "version", "locked", "amount", "child"}));
    EXPECT_EQ(plist.value("className").toString(), QStringLiteral("ProbeThing"));
    // The sample itself is at version 5, so the 6 is supplied by the writer.
    EXPECT_EQ(plist.value("version").toInteger(), 6);

    // Read from a version-5 list, the object holds 5 but writes 6; the other roads write what it holds.
    const auto document = std::make_shared<SVDocument>();
    const auto owner = std::make_shared<ProbeThing>();
    // The document and owner are real objects, to show which of the two links the constructor
    // takes over: the parent is set, the document stays null and its registry stays empty.
    const auto read = std::make_shared<ProbeThing>(with(plist, "version", qint64(5)), document, owner);
    EXPECT_EQ(read->version(), 5);
    EXPECT_EQ(read->uuid(), thing->uuid());
    EXPECT_TRUE(read->locked());
    EXPECT_EQ(read->parent(), owner);
    EXPECT_FALSE(read->document());
    EXPECT_TRUE(document->uuidValidationRegistry().isEmpty());
    EXPECT_EQ(read->plist().value("version").toInteger(), 6);
    EXPECT_EQ(structuredTree(*read).value("version").toInteger(), 5);
    // The archive stores the version as a reference to a separate number object. The object is
    // archived twice here, and the reference from one archive is looked up in the other, which
    // works only while both are laid out alike.
    EXPECT_EQ(archivedObject(archived(read), archivedRootFields(archived(read)).value("version")).toInteger(), 5);
}

TEST_F(ModelObjectCodingTest, PropertyListMissingOrMistypedEntriesFallBackToDefaults)
{
    const auto thing = std::make_shared<ProbeThing>();
    thing->setLocked(true);
    // Version 4 and locked are both away from the defaults 6 and false, so a fallback is visible
    // in the result.
    const PlistDictionary plist = with(thing->plist(), "version", qint64(4));
    struct Case {
        const char *key;
        PlistValue value;
    };
    // No case raises an error, unlike on the structured road. The types are still strict: the text
    // "4", the fraction type's 4.0 and the number 1 for a boolean all count as absent.
    const Case cases[] = {
        {"uuid", PlistValue()},
        {"uuid", PlistValue(qint64(3))},
        {"version", PlistValue()},
        {"version", PlistValue("4")},
        {"version", PlistValue(4.0)},
        {"locked", PlistValue()},
        {"locked", PlistValue(qint64(1))},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.key);
        const QString key = QString::fromLatin1(test.key);
        const ProbeThing read(with(plist, key, test.value), nullptr, nullptr);
        // Only the altered entry may fall back. With version changed, for instance, the uuid is
        // kept, the version reads 6 and locked stays true.
        EXPECT_EQ(read.uuid() == thing->uuid(), key != "uuid");
        EXPECT_EQ(read.uuid().size(), 36);
        EXPECT_EQ(read.version(), key == "version" ? 6 : 4);
        EXPECT_EQ(read.locked(), key != "locked");
    }
    // With no entries at all, the result equals a new object.
    const ProbeThing empty(PlistDictionary(), nullptr, nullptr);
    EXPECT_EQ(empty.version(), 6);
    EXPECT_FALSE(empty.locked());
}

TEST_F(ModelObjectCodingTest, KeyedArchiveLayoutOfTheBaseEntries)
{
    // The owner is held in a local variable for the whole test, so its null reference below is due
    // to the archive and not to an owner that is already gone.
    const auto owner = std::make_shared<ProbeThing>();
    const auto thing = SVModelObject::make<ProbeThing>(std::make_shared<SVDocument>(), owner);
    thing->setVersion(5);
    const QByteArray data = archived(thing);
    // The values in this dictionary are references. Index 0 is the archive's own null object, so a
    // reference to 0 means no object.
    const PlistDictionary fields = archivedRootFields(data);
    // The document and the parent are not in the archive, so their conditional references stay null.
    EXPECT_EQ(fields.value("document").toUid().value, 0u);
    EXPECT_EQ(fields.value("parent").toUid().value, 0u);
    EXPECT_EQ(archivedObject(data, fields.value("uuid")).toString(), thing->uuid());
    EXPECT_EQ(archivedObject(data, fields.value("version")).toInteger(), 5);
    // Checks the stored type as well as the entry: locked has to be a true boolean in the archive,
    // not a number.
    EXPECT_EQ(archivedObject(data, fields.value("locked")).type(), PlistValue::Type::boolean);
    // The chain runs from the object's own class up to the root class, and a plain base object
    // simply starts one step later.
    EXPECT_EQ(thing->archiveClassChain(), (QStringList{"ProbeThing", "SVModelObject", "NSObject"}));
    EXPECT_EQ(SVModelObject(nullptr, nullptr).archiveClassChain(), (QStringList{"SVModelObject", "NSObject"}));
}

TEST_F(ModelObjectCodingTest, KeyedArchiveReadingGivesFreshIdentitiesAndRemembersTheStoredOne)
{
    const auto thing = sampleTree();
    const QByteArray data = archived(thing);
    // Reading the same bytes twice shows that the new identity is made per reading and not derived
    // from the archive.
    const auto first = unarchived(data);
    const auto second = unarchived(data);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->uuid(), thing->uuid());
    EXPECT_NE(first->uuid(), second->uuid());
    // The map keeps one entry per stored identity, so the second reading has overwritten what the
    // first one noted.
    EXPECT_EQ(SVModelObject::uuidMap().value(thing->uuid()), second->uuid());
    EXPECT_EQ(first->version(), 5);
    EXPECT_TRUE(first->locked());
    EXPECT_EQ(first->amount(), 2.5);
    ASSERT_TRUE(first->child());
    EXPECT_EQ(first->child()->values(), (ProbeChild::Values{1, 2}));
    // The child names its parent, which the archive holds: it is read as the object being read.
    EXPECT_EQ(SVModelObject::uuidMap().value(thing->child()->uuid()), second->child()->uuid());
}

TEST_F(ModelObjectCodingTest, KeyedArchiveWithMissingOrMistypedEntries)
{
    const QByteArray data = archived(std::make_shared<ProbeThing>());
    PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
    platform::PlistArray objects = archive.value("$objects").toArray();
    const quint64 root = archive.value("$top").toDictionary().value("root").toUid().value;
    const PlistDictionary fields = objects[root].toDictionary();
    // Swaps the root's dictionary in a copy of the object table and writes the archive anew. The
    // captured originals stay untouched, so the cases don't build on each other.
    const auto rewrite = [&](const PlistDictionary &changed) {
        platform::PlistArray copy = objects;
        copy[root] = PlistValue(changed);
        PlistDictionary top = archive;
        top.insert("$objects", PlistValue(copy));
        return platform::PropertyList::write(PlistValue(top), platform::PropertyList::Format::binary);
    };
    struct Case {
        const char *name;
        PlistDictionary fields;
        qint64 version;
        bool locked;
    };
    // UID 1 is the root object itself, which is no number and no string.
    const Case cases[] = {
        {"no version, no locked", with(with(fields, "version", PlistValue()), "locked", PlistValue()), 0, false},
        {"scalar version and locked", with(with(fields, "version", qint64(3)), "locked", true), 3, true},
        {"version names an object that is no number", with(fields, "version", PlistValue(platform::PlistUid{1})), 0,
         false},
        {"reference out of range", with(fields, "version", PlistValue(platform::PlistUid{999})), 0, false},
        {"uuid of another type", with(fields, "uuid", PlistValue(platform::PlistUid{1})), 6, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Clearing per case makes the check after the loop speak for the last case alone.
        SVModelObject::clearUUIDMap();
        const auto read = unarchived(rewrite(test.fields));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->version(), test.version);
        EXPECT_EQ(read->locked(), test.locked);
    }
    EXPECT_TRUE(SVModelObject::uuidMap().isEmpty()); // the last case stored no identity
}

TEST_F(ModelObjectCodingTest, DeepCopyGivesEveryObjectAFreshIdentityAndNoLinks)
{
    const auto document = std::make_shared<SVDocument>();
    const auto owner = std::make_shared<ProbeThing>();
    const auto thing = sampleTree();
    // Both links are set on the original so that their absence from the copy means something.
    thing->setParent(owner);
    thing->setDocument(document);

    const std::shared_ptr<ProbeThing> copy = thing->deepCopyAs<ProbeThing>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->instanceClassName(), QStringLiteral("ProbeThing"));
    EXPECT_FALSE(copy->document());
    EXPECT_FALSE(copy->parent());
    EXPECT_EQ(copy->amount(), 2.5);
    EXPECT_EQ(copy->version(), 5);
    EXPECT_TRUE(copy->locked());
    EXPECT_EQ(copy->tags(), thing->tags());

    const std::pair<std::shared_ptr<SVModelObject>, std::shared_ptr<SVModelObject>> pairs[] = {
        {thing, copy},
        {thing->child(), copy->child()},
        {thing->children()[0], copy->children()[0]},
        {thing->children()[1], copy->children()[1]},
    };
    const QHash<QString, QString> map = SVModelObject::uuidMap();
    // One entry for each copied object: the thing, its single child and the two listed children.
    // The owner is not among them, as the copy does not follow the parent link.
    EXPECT_EQ(map.size(), 4);
    for (const auto &[original, copied] : pairs) {
        ASSERT_TRUE(copied);
        EXPECT_NE(copied, original);
        EXPECT_NE(copied->uuid(), original->uuid());
        // The map leads from the old identity to the new one, which lets references by uuid be
        // translated after a copy.
        EXPECT_EQ(map.value(original->uuid()), copied->uuid());
        EXPECT_FALSE(copied->document());
    }
    // The copy's children are linked to the copy.
    EXPECT_EQ(copy->child()->parent(), copy);
    EXPECT_EQ(copy->children()[1]->parent(), copy);
    EXPECT_EQ(copy->children()[1]->values(), (ProbeChild::Values{5, 6}));
}

TEST_F(ModelObjectCodingTest, FailingDeepCopyIsReportedToTheCaller)
{
    const auto unwritable = std::make_shared<ProbeThing>();
    unwritable->unwritable = true;
    // Inherits the way ProbeThing names its class for copies, so a copy would come back as a
    // ProbeThing and lose the actual class.
    const auto forgetful = std::make_shared<ProbeForgetful>();
    const std::shared_ptr<SVModelObject> cases[] = {unwritable, forgetful};
    for (const auto &object : cases) {
        SCOPED_TRACE(object->instanceClassName().toStdString());
        try {
            object->deepCopy();
            ADD_FAILURE() << "the copy succeeded";
        } catch (const SVModelObject::Error &error) {
            // Different causes reach the caller as one kind of error, with the object's identifier
            // in the message to tell which object failed.
            EXPECT_EQ(error.error(), SVModelObject::Errors::deepCopyFailed);
            EXPECT_EQ(error.message(), QStringLiteral("deepCopy() failed for object ") + object->instanceIdentifier());
        }
    }
}

TEST_F(ModelObjectCodingTest, CodingUserInfoCarriesPurposeAndDocument)
{
    const auto document = std::make_shared<SVDocument>();
    const platform::CodingUserInfo userInfo = SVModelObject::codingUserInfo(Purpose::fileIO, document);
    // Both values travel in the same user info and are read back by separate functions, so each is
    // checked on its own.
    EXPECT_EQ(SVModelObject::codingPurposeIn(userInfo), Purpose::fileIO);
    EXPECT_EQ(SVModelObject::codingDocumentIn(userInfo), document);
    EXPECT_TRUE(userInfo.contains(QStringLiteral("com.halvorn.Slidovia.codingPurpose")));
    EXPECT_TRUE(userInfo.contains(QStringLiteral("com.halvorn.Slidovia.codingDocument")));
    // With nothing stored, both lookups give an empty result and don't fail.
    EXPECT_FALSE(SVModelObject::codingPurposeIn({}));
    EXPECT_FALSE(SVModelObject::codingDocumentIn({}));
    // The key names exist as an enumeration and as string constants, and the two have to agree
    // because either may be used to reach an entry.
    EXPECT_EQ(toString(SVModelObject::Key::className), QString(SVModelObject::classNameKey));
    EXPECT_EQ(toString(SVModelObject::Key::uuid), QString(SVModelObject::uuidKey));
    EXPECT_EQ(QString(SVModelObject::classKey), QStringLiteral("class"));
    // A new object is at the current version and has no replaced identity, so upgrading it reports
    // no change.
    EXPECT_FALSE(SVModelObject(nullptr, nullptr).upgrade(SVModelObject::modelVersion, nullptr));
}

} // namespace model_object_coding_tests
