/*
 * Checks what image layers and audio items share as media objects: the file reference, the
 * lifetime in slides, and access to values by key. An image starts with a lifetime of 1, an audio
 * item with 0, which means that its span is automatic. The slide's index is set by hand, and the
 * slides covered are counted from it.
 */
#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"

#include <gtest/gtest.h>

namespace {

TEST(VisualObjectMediaTest, LayersAreMediaObjects)
{
    const auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    EXPECT_EQ(image->lifetime(), 1);
    EXPECT_EQ(image->value(QStringLiteral("lifetime")).toLongLong(), 1);

    // The path is only a name here; the test creates no such file.
    const auto reference = SVModelObject::make<SVMediaFileRef>(
        SVMediaFileRef::Values{QUrl::fromLocalFile(QStringLiteral("/tmp/lake.jpg")), {}, {}});
    // Setting by key must do the same as the setter, including making the layer the parent of the
    // reference.
    image->setValue(QVariant::fromValue(platform::ObjectPointer(reference)), QStringLiteral("workingFileRef"));
    EXPECT_EQ(image->workingFileRef(), reference);
    EXPECT_EQ(reference->parent(), image);

    // A slide has an index only while it belongs to a document.
    const auto document = std::make_shared<SVDocument>();
    const auto slide = SVModelObject::make<SVSlideObject>(document, document);
    slide->updateCachedIndex(2);
    image->setParent(slide);
    // The range includes its end: index 2 with a lifetime of 1 gives 2 and 3.
    EXPECT_EQ(image->slideIndexes(), (std::vector<qsizetype>{2, 3}));
    EXPECT_EQ(
        image->archiveClassChain(),
        (QStringList{QStringLiteral("SVImageObject"), QStringLiteral("SVVisualObject"), QStringLiteral("SVMediaObject"),
                     QStringLiteral("SVModelObject"), QStringLiteral("NSObject")}));
}

TEST(AudioObjectMediaTest, AudioItemsAreMediaObjectsWithAnAutomaticSpan)
{
    const auto item = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
    EXPECT_EQ(item->lifetime(), 0);
    EXPECT_TRUE(item->mediaValues().isNaturalLifetime());

    const auto reference = SVModelObject::make<SVMediaFileRef>(
        SVMediaFileRef::Values{QUrl::fromLocalFile(QStringLiteral("/tmp/song.m4a")), {}, {}});
    item->setWorkingFileRef(reference);
    EXPECT_EQ(reference->parent(), item);
    item->setExternalDurationValue(12.5);
    // Read through the base class and by key, the duration must be the audio item's own value.
    EXPECT_DOUBLE_EQ(static_cast<const SVMediaObject &>(*item).duration(), 12.5);
    EXPECT_DOUBLE_EQ(item->value(QStringLiteral("duration")).toDouble(), 12.5);

    // A slide has an index only while it belongs to a document.
    const auto document = std::make_shared<SVDocument>();
    const auto slide = SVModelObject::make<SVSlideObject>(document, document);
    slide->updateCachedIndex(3);
    item->setParent(slide);
    item->setLifetime(2);
    // The slide's index 3 plus the lifetime 2.
    EXPECT_EQ(item->outgoingSlideIndex(), 5);
}

} // namespace
