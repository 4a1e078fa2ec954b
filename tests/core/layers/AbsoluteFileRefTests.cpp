/*
 * Covers a file reference built around one absolute path: making it from a URL, comparing it with
 * other kinds of reference, and storing it. Storage goes by three roads, the structured encoder,
 * the plist dictionary and the keyed archive, and each must give back the same URL. The last test
 * pins down where the roads part: the plist road passes over a path of the wrong type, while the
 * structured road refuses it.
 */
#include "document/SVAbsoluteFileRef.h"
#include "document/SVMediaFileRef.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <gtest/gtest.h>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

const QUrl photo = QUrl::fromLocalFile(QStringLiteral("/home/anna/Pictures/lake.jpg"));

TEST(AbsoluteFileRefTest, OnlyFileURLsMakeAReference)
{
    // A refused URL gives an empty result rather than a reference without a path. The constructor
    // can still build a pathless reference from nullopt, and it describes itself as nil.
    EXPECT_FALSE(SVAbsoluteFileRef::make(QUrl(QStringLiteral("https://example.org/lake.jpg"))));
    EXPECT_FALSE(SVAbsoluteFileRef::make(QUrl()));
    const auto reference = SVAbsoluteFileRef::make(photo);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->path(), QStringLiteral("/home/anna/Pictures/lake.jpg"));
    EXPECT_EQ(reference->description(), QStringLiteral("/home/anna/Pictures/lake.jpg"));
    EXPECT_EQ(SVAbsoluteFileRef(std::nullopt).description(), QStringLiteral("nil"));
}

TEST(AbsoluteFileRefTest, ReferencesToTheSamePathAreEqualWhateverTheirKind)
{
    const auto absolute = SVAbsoluteFileRef::make(photo);
    const auto media = SVModelObject::make<SVMediaFileRef>(SVMediaFileRef::Values{photo, {}, {}});
    const auto other = SVAbsoluteFileRef::make(QUrl::fromLocalFile(QStringLiteral("/tmp/other.jpg")));
    EXPECT_TRUE(absolute->isEqual(*SVAbsoluteFileRef::make(photo)));
    // Equality is checked in both directions because the two classes each have a part in the
    // comparison, and an answer that depended on the left side would be easy to miss.
    EXPECT_TRUE(absolute->isEqual(*media));
    EXPECT_TRUE(media->isEqual(*absolute));
    EXPECT_FALSE(absolute->isEqual(*other));
    // Two references without a location count as equal, even across the two classes.
    EXPECT_TRUE(SVAbsoluteFileRef(std::nullopt).isEqual(SVMediaFileRef()));
}

TEST(AbsoluteFileRefTest, EveryRoadKeepsThePath)
{
    const auto reference = SVAbsoluteFileRef::make(photo);

    const PlistDictionary tree = platform::StructuredEncoder::encodeToValue(*reference).toDictionary();
    EXPECT_EQ(tree.value(QStringLiteral("absolutePath")).toString(), reference->path());
    EXPECT_EQ(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVAbsoluteFileRef>>()->url(), photo);

    EXPECT_EQ(SVAbsoluteFileRef(reference->plist(), nullptr, nullptr).url(), photo);

    // The class is registered before the archive is written and read, and the unarchiver is also
    // given its name as a class it may create.
    SVAbsoluteFileRef::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(reference));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVAbsoluteFileRef")});
    const auto read = std::dynamic_pointer_cast<SVAbsoluteFileRef>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->url(), photo);
}

TEST(AbsoluteFileRefTest, OlderInitialPathIsReadAndMistypedPathsDiffer)
{
    PlistDictionary plist = SVAbsoluteFileRef(std::nullopt).plist();
    plist.insert(QStringLiteral("initialPath"), QStringLiteral("/old/place.mov"));
    // An integer under absolutePath is treated like a missing path here, so the text under
    // initialPath is used.
    plist.insert(QStringLiteral("absolutePath"), qint64(3));
    EXPECT_EQ(SVAbsoluteFileRef(plist, nullptr, nullptr).path(), QStringLiteral("/old/place.mov"));

    PlistDictionary tree = platform::StructuredEncoder::encodeToValue(SVAbsoluteFileRef(std::nullopt)).toDictionary();
    tree.insert(QStringLiteral("initialPath"), QStringLiteral("/old/place.mov"));
    EXPECT_EQ(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVAbsoluteFileRef>>()->path(),
              QStringLiteral("/old/place.mov"));
    // The same integer now throws, although initialPath still holds usable text: a wrong type is
    // an error on this road, not a reason to fall back.
    tree.insert(QStringLiteral("absolutePath"), qint64(3));
    EXPECT_THROW(platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVAbsoluteFileRef>>(),
                 platform::CodingError);
}

} // namespace
