/*
 * Checks the life of a reference to a file in a document's cache folder: made from a URL, recorded
 * once the file is there, stored and read back. The reference holds a bare file name, and its URL
 * is worked out from the document's current working directory, so it comes and goes with that
 * document. The fixture encodes references to a property list tree, which tests alter before
 * decoding it again.
 */
#include "FileRefFixtures.h"

#include "document/SVCacheFileRef.h"
#include "document/SVDocumentError.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <gtest/gtest.h>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

class CacheFileRefTest : public ::testing::Test {
protected:
    // The decoder creates the object itself, so the document reaches it through the coding user
    // info. Without it a decoded reference would have no folder to resolve its name against.
    std::shared_ptr<SVCacheFileRef> decoded(const PlistDictionary &tree,
                                            SVModelObject::CodingPurpose purpose = SVModelObject::CodingPurpose::fileIO)
    {
        return platform::StructuredDecoder(PlistValue(tree), SVModelObject::codingUserInfo(purpose, folders.document))
            .decode<std::shared_ptr<SVCacheFileRef>>();
    }
    PlistDictionary stored(const SVCacheFileRef &reference)
    {
        return platform::StructuredEncoder::encodeToValue(reference).toDictionary();
    }
    QUrl workingCache(const QString &name) const
    {
        return QUrl::fromLocalFile(folders.working + QStringLiteral("/Cache/") + name);
    }

    // GoogleTest builds a new fixture object for each test, so a test may clear the working
    // directory or switch to a package without affecting the others.
    filerefs::DocumentFolders folders;
};

TEST_F(CacheFileRefTest, ResolvesOnlyOnceTheFileIsRecorded)
{
    EXPECT_FALSE(SVCacheFileRef::make(QUrl(QStringLiteral("https://example.org/thumb.jpg"))));
    // Making a reference only notes the name. The URL stays empty until didCreateCacheFile reports
    // the file, so nobody is handed a path to a file still to be written.
    const auto reference = SVCacheFileRef::make(workingCache(QStringLiteral("thumb.jpg")));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->cacheFilename(), QStringLiteral("thumb.jpg"));
    EXPECT_FALSE(reference->url());
    EXPECT_EQ(reference->description(), QStringLiteral("nil"));

    reference->setCreatingCacheFile(true);
    // Recording the file also ends the creating state set above, so callers need not reset the
    // flag themselves.
    reference->didCreateCacheFile(folders.document, QStringLiteral("thumb.jpg"));
    EXPECT_EQ(reference->url(), workingCache(QStringLiteral("thumb.jpg")));
    EXPECT_EQ(reference->description(), QStringLiteral("Cache/thumb.jpg"));
    EXPECT_FALSE(reference->isCreatingCacheFile());
    // Not attached to a holder in the document: no save is asked for.
    EXPECT_FALSE(folders.document->cacheNeedsSaving());

    // The name is still recorded here. The URL empties because it is derived from the document at
    // each call and not kept from the earlier one.
    folders.document->setWorkingDirectoryURL(std::nullopt);
    EXPECT_FALSE(reference->url());
    EXPECT_FALSE(reference->exists());
}

TEST_F(CacheFileRefTest, AnAttachedReferenceAsksForTheCacheToBeSaved)
{
    const auto reference = SVCacheFileRef::make(workingCache(QStringLiteral("p.jpg")));
    // Attaching must come before recording: it is the recording of a file on an attached reference
    // that marks the cache as needing a save.
    reference->setDocument(folders.document);
    EXPECT_FALSE(reference->urlForFileInDocumentPackage());
    reference->didCreateCacheFile(folders.document, QStringLiteral("p.jpg"));
    EXPECT_TRUE(folders.document->cacheNeedsSaving());
    folders.usePackage();
    EXPECT_EQ(reference->urlForFileInDocumentPackage(),
              QUrl::fromLocalFile(folders.package + QStringLiteral("/Cache/p.jpg")));
}

TEST_F(CacheFileRefTest, TheURLEmptiesWithItsDocument)
{
    const auto reference = std::make_shared<SVCacheFileRef>();
    {
        // The test holds the only lasting owner of this document. If the reference kept it alive,
        // the URL would still resolve after the block ends.
        auto shortLived = std::make_shared<SVDocument>();
        shortLived->setWorkingDirectoryURL(QUrl::fromLocalFile(folders.working));
        reference->didCreateCacheFile(shortLived, QStringLiteral("x.png"));
        EXPECT_TRUE(reference->url());
    }
    EXPECT_FALSE(reference->url());
    EXPECT_EQ(reference->description(), QStringLiteral("nil"));
}

// The structured tree and the plist carry the file name over. The keyed archive and the deep copy
// give a valid reference without a name, so a copy never shares the cache file of its source.
TEST_F(CacheFileRefTest, EveryRoadStoresOnlyTheName)
{
    const auto reference = std::make_shared<SVCacheFileRef>();
    reference->didCreateCacheFile(folders.document, QStringLiteral("thumb.jpg"));

    const PlistDictionary tree = stored(*reference);
    EXPECT_EQ(tree.value(QStringLiteral("cacheFilename")).toString(), QStringLiteral("thumb.jpg"));
    EXPECT_EQ(decoded(tree)->url(), workingCache(QStringLiteral("thumb.jpg")));

    const SVCacheFileRef fromPlist(reference->plist(), folders.document, nullptr);
    EXPECT_EQ(fromPlist.url(), workingCache(QStringLiteral("thumb.jpg")));

    SVCacheFileRef::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(reference));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVCacheFileRef")});
    const auto archived = std::dynamic_pointer_cast<SVCacheFileRef>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
    ASSERT_TRUE(archived);
    EXPECT_FALSE(archived->cacheFilename());

    const auto copy = reference->deepCopyAs<SVCacheFileRef>();
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->cacheFilename());
    EXPECT_FALSE(copy->url());
}

TEST_F(CacheFileRefTest, OlderKeysGiveTheNameInTheirOrder)
{
    // The encoding of an empty reference supplies the other stored entries, so each case adds just
    // the keys that it is about.
    const PlistDictionary base = stored(SVCacheFileRef());
    struct Case {
        std::vector<std::pair<QString, QString>> entries;
        QString expected;
    };
    // cacheFilename wins over relativePath, and relativePath over lastKnownPath; initialPath is
    // tried alone. From the older keys only the last path component is used, so
    // "/old/Show.svs/Cache/i.png" gives "i.png" wherever the slideshow lies now.
    const Case cases[] = {
        {{{QStringLiteral("relativePath"), QStringLiteral("Cache/abc.png")}}, QStringLiteral("abc.png")},
        {{{QStringLiteral("relativePath"), QStringLiteral("Cache/r.png")},
          {QStringLiteral("lastKnownPath"), QStringLiteral("/old/Show.svs/Cache/l.png")}},
         QStringLiteral("r.png")},
        {{{QStringLiteral("initialPath"), QStringLiteral("/old/Show.svs/Cache/i.png")}}, QStringLiteral("i.png")},
        {{{QStringLiteral("cacheFilename"), QStringLiteral("c.png")},
          {QStringLiteral("relativePath"), QStringLiteral("Cache/r.png")}},
         QStringLiteral("c.png")},
    };
    for (const Case &entry : cases) {
        PlistDictionary tree = base;
        for (const auto &[key, value] : entry.entries)
            tree.insert(key, value);
        EXPECT_EQ(decoded(tree)->cacheFilename(), entry.expected) << entry.expected.toStdString();
    }
    PlistDictionary mistyped = base;
    // The two readers differ on a wrong type: the structured decoder throws, while the plist
    // constructor goes on without a name.
    mistyped.insert(QStringLiteral("cacheFilename"), qint64(4));
    EXPECT_THROW(decoded(mistyped), platform::CodingError);
    EXPECT_FALSE(SVCacheFileRef(mistyped, folders.document, nullptr).cacheFilename());
}

// Reading must not fail on a name that is no plain file name, such as "a/b" or "..": the reference
// loads but counts as having no file. Otherwise its URL could point outside the cache folder.
TEST_F(CacheFileRefTest, CraftedNamesThatLeaveTheCacheCountAsNoFile)
{
    const PlistDictionary base = stored(SVCacheFileRef());
    for (const QString &crafted :
         {QStringLiteral("../../etc/passwd"), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("")}) {
        PlistDictionary tree = base;
        tree.insert(QStringLiteral("cacheFilename"), crafted);
        const auto structured = decoded(tree);
        const SVCacheFileRef listed(tree, folders.document, nullptr);
        // Runs the same checks on both readers, as each takes the name from the tree in its own
        // way.
        for (const SVCacheFileRef *read : std::initializer_list<const SVCacheFileRef *>{structured.get(), &listed}) {
            EXPECT_FALSE(read->cacheFilename()) << crafted.toStdString();
            EXPECT_FALSE(read->url()) << crafted.toStdString();
        }
    }
    PlistDictionary legacy = base;
    // The last component of this older path is "..", so the name has to be checked after it is cut
    // out of the path, not only when it comes from cacheFilename.
    legacy.insert(QStringLiteral("relativePath"), QStringLiteral("Cache/.."));
    EXPECT_FALSE(decoded(legacy)->cacheFilename());
    // Recording is stricter than reading: a bad name given by the program itself throws and is not
    // quietly dropped.
    EXPECT_THROW(SVCacheFileRef().didCreateCacheFile(folders.document, QStringLiteral("../x")), SVDocumentException);
}

} // namespace
