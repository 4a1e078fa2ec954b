/*
 * Takes one filled snippet record through defaults, equality, undo, locking, copying, text output
 * and encoding, and compares what comes back with the sample it started from. The first group of
 * tests works on the object and on the undo manager of its document. The coding group writes the
 * sample as a structured tree, a property list or a keyed archive and reads it back, then feeds in
 * damaged entries: the structured reader throws on a wrong type, while the other two readers fall
 * back to a default. Records that come back go through expectSameFields, because plain equality
 * leaves the group out.
 */
#include "ValueObjectsTestSupport.h"

#include "model/SVSnippetInfo.h"

#include "platform/coding/CodingError.h"

#include <gtest/gtest.h>

using namespace valuetests;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Order matters here: the tests compare baseKeys + ownKeys with the written keys as ordered lists,
// so the entries every model object writes must stand before those of the snippet.
const QStringList baseKeys{"className", "uuid", "version", "locked"};
// Besides the key order, this list drives the removal of fields in StructuredRoad and the lookup
// in PropertyTableReachesEveryField, so a new field has to be added here to be covered there.
const QStringList ownKeys{"identifier",       "groupID",      "revision",  "minimumApplicationVersion",
                          "installationPath", "displayNames", "universal", "sortPriority",
                          "creatorURL",       "sourceURL"};

// Apart from revision, each value must differ from the default of its field:
// SettersRegisterUndoOnlyForChanges assigns those nine to a new object and expects nine notices
// and nine undo steps.
SVSnippetInfo::Values sample()
{
    SVSnippetInfo::Values values;
    values.identifier = QStringLiteral("com.example.intro");
    values.groupID = QStringLiteral("intros");
    values.revision = 4;
    values.minimumApplicationVersion = 1200;
    values.installationPath = QStringLiteral("/snippets/intro");
    values.displayNames = {{QStringLiteral("de"), QStringLiteral("Einleitung")},
                           {QStringLiteral("en"), QStringLiteral("Intro")}};
    values.universal = true;
    values.sortPriority = -2;
    values.creatorURL = QStringLiteral("https://example.com/creator");
    values.sourceURL = QStringLiteral("https://example.com/source");
    return values;
}

std::shared_ptr<SVSnippetInfo> sampleInfo()
{
    auto info = std::make_shared<SVSnippetInfo>();
    info->setValues(sample());
    return info;
}

// The equality operator of Values ignores groupID, so a lost group would go unnoticed without the
// second check.
void expectSameFields(const SVSnippetInfo::Values &a, const SVSnippetInfo::Values &b)
{
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.groupID, b.groupID);
}

} // namespace

TEST(SnippetInfo, DefaultsAndTheirPropertyList)
{
    const SVSnippetInfo info;
    EXPECT_TRUE(info.values() == SVSnippetInfo::Values());
    EXPECT_FALSE(info.index());
    const PlistDictionary plist = info.plist();
    EXPECT_EQ(plist.keys(), baseKeys + ownKeys);
    EXPECT_EQ(plist.value(QStringLiteral("identifier")).toString(), QString());
    // The written types have to stay distinct, since the structured reader refuses an integer
    // where it expects a boolean.
    EXPECT_EQ(plist.value(QStringLiteral("revision")).type(), PlistValue::Type::integer);
    EXPECT_EQ(plist.value(QStringLiteral("universal")).type(), PlistValue::Type::boolean);
    EXPECT_TRUE(plist.value(QStringLiteral("displayNames")).toDictionary().isEmpty());
}

TEST(SnippetInfo, EqualityIgnoresOnlyTheGroup)
{
    const SVSnippetInfo::Values base = sample();
    using Change = std::function<void(SVSnippetInfo::Values &)>;
    // The flag holds the result expected from comparing the changed record with the untouched one.
    struct Case {
        const char *name;
        Change change;
        bool equal;
    };
    // One row for each field, so a field forgotten in the comparison shows up by name. Only the
    // groupID row may stay equal after its change.
    const Case cases[] = {
        {"groupID", [](auto &v) { v.groupID = QStringLiteral("other"); }, true},
        {"identifier", [](auto &v) { v.identifier += u'x'; }, false},
        {"revision", [](auto &v) { ++v.revision; }, false},
        {"minimumApplicationVersion", [](auto &v) { ++v.minimumApplicationVersion; }, false},
        {"installationPath", [](auto &v) { v.installationPath.clear(); }, false},
        {"displayNames", [](auto &v) { v.displayNames.remove(QStringLiteral("de")); }, false},
        {"universal", [](auto &v) { v.universal = false; }, false},
        {"sortPriority", [](auto &v) { v.sortPriority = 0; }, false},
        {"creatorURL", [](auto &v) { v.creatorURL.clear(); }, false},
        {"sourceURL", [](auto &v) { v.sourceURL.clear(); }, false},
        // Composed and decomposed forms of the same text are the same text.
        {"canonical identifier", [](auto &v) { v.identifier = QStringLiteral("caf\u00e9"); }, false},
    };
    for (const Case &c : cases) {
        // Every row starts from a new copy; otherwise the identifier change of the second row
        // would make all later rows unequal and hide a missing field.
        SVSnippetInfo::Values changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.name;
        EXPECT_EQ(changed != base, !c.equal) << c.name;
    }
    // The precomposed identifier has four code units and the decomposed one five, yet both spell
    // the same word. Comparison therefore has to go by canonical equivalence, for the identifier
    // as well as for the texts inside displayNames, where a plain QString comparison would report
    // a difference.
    SVSnippetInfo::Values composed = base;
    SVSnippetInfo::Values decomposed = base;
    composed.identifier = QStringLiteral("caf\u00e9");
    decomposed.identifier = QStringLiteral("cafe\u0301");
    composed.displayNames.insert(QStringLiteral("fr"), QStringLiteral("\u00e9t\u00e9"));
    decomposed.displayNames.insert(QStringLiteral("fr"), QStringLiteral("e\u0301te\u0301"));
    EXPECT_TRUE(composed == decomposed);
}

TEST(SnippetInfo, SettersRegisterUndoOnlyForChanges)
{
    auto document = documentWithUndo();
    auto info = std::make_shared<SVSnippetInfo>(document, nullptr);
    // The document has to be attached before the first setter runs, because the steps counted
    // below are registered with its undo manager.
    info->setDocument(document);
    platform::UndoManager &undo = *document->undoManager();
    int notices = 0;
    // The lambda refers to the counter by reference. The counter is declared first, so it is
    // destroyed after the subscription.
    auto subscription = info->objectWillChange().sink([&notices] { ++notices; });

    // Assigning the value a field already has counts as no change: no undo step and no notice.
    info->setIdentifier(QString());
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(notices, 0);

    // The revision is stored, but it takes no part in undo and is not announced. It therefore
    // survives the undo loop further down.
    info->setRevision(9);
    EXPECT_EQ(info->revision(), 9);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(notices, 0);

    // Nine fields are set and the revision is left out, so the 4 of the sample must not appear in
    // the expected values.
    const SVSnippetInfo::Values target = sample();
    info->setIdentifier(target.identifier);
    info->setGroupID(target.groupID);
    info->setMinimumApplicationVersion(target.minimumApplicationVersion);
    info->setInstallationPath(target.installationPath);
    info->setDisplayNames(target.displayNames);
    info->setUniversal(target.universal);
    info->setSortPriority(target.sortPriority);
    info->setCreatorURL(target.creatorURL);
    info->setSourceURL(target.sourceURL);
    EXPECT_EQ(notices, 9);
    // The name list shows just the latest step although nine can be undone, so it is no measure of
    // how many there are. The loop below counts them instead.
    EXPECT_EQ(undo.undoStepNames(), QStringList{QStringLiteral("sourceURL")});
    int steps = 0;
    while (undo.canUndo()) {
        undo.undo();
        ++steps;
    }
    EXPECT_EQ(steps, 9);
    // After the last undo all fields are back at their defaults, except the revision, which keeps
    // the 9 set earlier.
    SVSnippetInfo::Values expected;
    expected.revision = 9;
    expectSameFields(info->values(), expected);
    // Undo ran from sourceURL back to identifier, so the first redo brings back the identifier.
    undo.redo();
    EXPECT_EQ(info->identifier(), target.identifier);
}

// Setters on a locked object drop the value silently, without an error. The revision is the
// exception and must still be stored.
TEST(SnippetInfo, LockedInfoStoresOnlyTheRevision)
{
    SVSnippetInfo info;
    info.setLocked(true);
    info.setIdentifier(QStringLiteral("x"));
    info.setDisplayNames({{QStringLiteral("en"), QStringLiteral("X")}});
    info.setUniversal(true);
    info.setRevision(3);
    SVSnippetInfo::Values expected;
    expected.revision = 3;
    expectSameFields(info.values(), expected);
}

TEST(SnippetInfo, PropertyTableReachesEveryField)
{
    SVSnippetInfo info;
    info.setValue(QVariant(QStringLiteral("id")), QStringLiteral("identifier"));
    info.setValue(QVariant(qint64(5)), QStringLiteral("revision"));
    info.setValue(QVariant(true), QStringLiteral("universal"));
    // QVariant has no constructor for a map of strings to strings, so the map has to be wrapped
    // with fromValue.
    info.setValue(QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("en"), QStringLiteral("E")}}),
                  QStringLiteral("displayNames"));
    EXPECT_EQ(info.identifier(), QStringLiteral("id"));
    EXPECT_EQ(info.revision(), 5);
    EXPECT_TRUE(info.universal());
    EXPECT_EQ(info.displayNames().value(QStringLiteral("en")), QStringLiteral("E"));
    // Only four properties are written above. This loop makes sure that the remaining ones can be
    // found by name too.
    for (const QString &key : ownKeys)
        EXPECT_TRUE(info.propertyTable().find(key)) << key.toStdString();
    // An unknown name gives an empty result instead of some default key, so callers have to test
    // it before use.
    EXPECT_EQ(SVSnippetInfo::keyFromString(QStringLiteral("sortPriority")), SVSnippetInfo::Key::sortPriority);
    EXPECT_FALSE(SVSnippetInfo::keyFromString(QStringLiteral("name")));
}

TEST(SnippetInfo, CopyTakesTheRecordOfAnotherObject)
{
    auto src = sampleInfo();
    auto dst = std::make_shared<SVSnippetInfo>();
    // The lock must not stop the copy: unlike the single setters, copying replaces the whole
    // record of a locked target.
    dst->setLocked(true);
    SVSnippetInfo::copy(src, dst);
    expectSameFields(dst->values(), sample());
    // A null on either side, or the same object on both, has to leave the target as it was.
    SVSnippetInfo::copy(nullptr, dst);
    SVSnippetInfo::copy(src, nullptr);
    SVSnippetInfo::copy(dst, dst);
    expectSameFields(dst->values(), sample());
}

TEST(SnippetInfo, Description)
{
    // The text has its own field order, with universal first, which differs from the order of the
    // encoded keys. Strings are quoted and numbers are not, and the names come sorted by language
    // code because QMap iterates in key order.
    const QString expected = QStringLiteral("SVSnippetInfo\n"
                                            "{\n"
                                            "    universal = true\n"
                                            "    identifier = \"com.example.intro\"\n"
                                            "    groupID = \"intros\"\n"
                                            "    installationPath = \"/snippets/intro\"\n"
                                            "    displayNames = { de=\"Einleitung\" en=\"Intro\" }\n"
                                            "    revision = 4\n"
                                            "    minimumApplicationVersion = 1200\n"
                                            "    sortPriority = -2\n"
                                            "    creatorURL = \"https://example.com/creator\"\n"
                                            "    sourceURL = \"https://example.com/source\"\n"
                                            "}");
    EXPECT_EQ(sampleInfo()->description(), expected);

    // Below a model object the lines are indented by one tab.
    auto info = sampleInfo();
    auto owner = std::make_shared<SVSnippetInfo>();
    info->setParent(owner);
    // The class name itself stays unindented; the tab goes before the braces and in front of the
    // four spaces of the fields.
    EXPECT_TRUE(info->description().startsWith(QStringLiteral("SVSnippetInfo\n\t{\n\t    universal = true\n")));
    EXPECT_TRUE(info->description().endsWith(QStringLiteral("\n\t}")));
}

// Coding

TEST(SnippetInfoCoding, StructuredRoad)
{
    const auto info = sampleInfo();
    const PlistDictionary tree = structuredTree(*info);
    EXPECT_EQ(tree.keys(), baseKeys + ownKeys);
    expectSameFields(decodeStructured<SVSnippetInfo>(tree)->values(), sample());

    // Only the base entries remain. Missing snippet entries are no error on this road and leave
    // the defaults in place.
    PlistDictionary sparse = tree;
    for (const QString &key : ownKeys)
        sparse.remove(key);
    expectSameFields(decodeStructured<SVSnippetInfo>(sparse)->values(), SVSnippetInfo::Values());

    // A present entry of the wrong type throws. The integer 1 is not taken as true, and a single
    // number among the display names is enough to refuse the whole record.
    for (const auto &[key, value] :
         {std::pair{"identifier", PlistValue(1)}, std::pair{"revision", PlistValue("1")},
          std::pair{"displayNames", PlistValue(PlistDictionary{{"en", 3}})}, std::pair{"universal", PlistValue(1)},
          std::pair{"sourceURL", PlistValue(false)}}) {
        EXPECT_THROW(decodeStructured<SVSnippetInfo>(with(tree, QString::fromLatin1(key), value)),
                     platform::CodingError)
            << key;
    }
}

TEST(SnippetInfoCoding, PropertyListRoad)
{
    const PlistDictionary plist = sampleInfo()->plist();
    EXPECT_EQ(plist.keys(), baseKeys + ownKeys);
    expectSameFields(SVSnippetInfo(plist, nullptr, nullptr).values(), sample());

    struct Case {
        const char *key;
        PlistValue value;
    };
    // Here a wrong type costs only the field concerned. Nothing is converted: 1.5 is not cut to 1,
    // and true is not read as 1. The displayNames row has one good entry and one bad one, and the
    // whole map is dropped, not just the bad entry.
    const Case mistyped[] = {
        {"identifier", 1},
        {"revision", "4"},
        {"minimumApplicationVersion", 1.5},
        {"displayNames", PlistDictionary{{"en", "Intro"}, {"de", 7}}},
        {"universal", 1},
        {"sortPriority", true},
        {"creatorURL", PlistValue(platform::PlistArray{})},
    };
    for (const Case &c : mistyped) {
        const SVSnippetInfo read(with(plist, QString::fromLatin1(c.key), c.value), nullptr, nullptr);
        // The expected value comes from a new object, so the row stays right if a default changes.
        const QVariant fallback = SVSnippetInfo().value(QString::fromLatin1(c.key));
        EXPECT_EQ(read.value(QString::fromLatin1(c.key)), fallback) << c.key;
    }
}

TEST(SnippetInfoCoding, KeyedArchive)
{
    const auto info = sampleInfo();
    const QByteArray data = archived(info);
    const PlistDictionary fields = archivedRootFields(data);
    // Strings and maps are stored as references to other objects of the archive, while numbers and
    // booleans sit directly in the fields of the record.
    EXPECT_EQ(fields.value(QStringLiteral("identifier")).type(), PlistValue::Type::uid);
    EXPECT_EQ(fields.value(QStringLiteral("displayNames")).type(), PlistValue::Type::uid);
    EXPECT_EQ(fields.value(QStringLiteral("revision")).type(), PlistValue::Type::integer);
    EXPECT_EQ(fields.value(QStringLiteral("universal")).type(), PlistValue::Type::boolean);
    const auto read = unarchived<SVSnippetInfo>(data, QStringLiteral("SVSnippetInfo"));
    ASSERT_TRUE(read);
    expectSameFields(read->values(), sample());

    // A missing flag reads as false and the integer given for the identifier reads as an empty
    // string; neither makes unarchiving fail.
    const auto sparse = unarchived<SVSnippetInfo>(
        archiveWithFields(QStringLiteral("SVSnippetInfo"), {{"revision", 2}, {"identifier", 5}}),
        QStringLiteral("SVSnippetInfo"));
    ASSERT_TRUE(sparse);
    EXPECT_FALSE(sparse->universal());
    EXPECT_EQ(sparse->revision(), 2);
    EXPECT_EQ(sparse->identifier(), QString());
}

TEST(SnippetInfoCoding, DeepCopy)
{
    const auto info = sampleInfo();
    const auto copy = info->deepCopyAs<SVSnippetInfo>();
    ASSERT_TRUE(copy);
    expectSameFields(copy->values(), sample());
    // The copy is an object of its own, so it must not share the identity of its source.
    EXPECT_NE(copy->uuid(), info->uuid());
}
