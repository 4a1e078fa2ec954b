/*
 * Sends one transparent layer with known values through the structured coder, the property list
 * and the keyed archive, and checks what comes back. storedLayer() supplies the same starting
 * layer to both tests, so a difference after reading comes from the road taken.
 */
#include "layers/SVTransparentObject.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <gtest/gtest.h>

using platform::PlistDictionary;
using platform::PlistValue;

namespace {

std::shared_ptr<SVTransparentObject> storedLayer()
{
    const auto layer = SVModelObject::make<SVTransparentObject>(nullptr, nullptr);
    layer->setMirrored(true);
    layer->setPseudo3DFactor(0.5);
    layer->setFileReplaceBehavior(2);
    layer->transforms().front()->setZoom(1.5);
    return layer;
}

TEST(TransparentObject, StoresExactlyTheVisualKeys)
{
    const auto layer = storedLayer();
    EXPECT_EQ(layer->legacyClassName(), QStringLiteral("SVTransparentItem"));
    const PlistDictionary tree = platform::StructuredEncoder::encodeToValue(*layer).toDictionary();
    // The structured tree names the type SVTransparentItem, while the unarchiver below is given
    // SVTransparentObject.
    EXPECT_EQ(tree.find(QStringLiteral("class"))->toString(), QStringLiteral("SVTransparentItem"));

    const auto read = platform::StructuredDecoder(PlistValue(tree)).decode<std::shared_ptr<SVTransparentObject>>();
    ASSERT_TRUE(read);
    // Encoding the read layer again shows keys lost or added while reading. A value dropped by the
    // encoder would be missing from both trees, which is why the getters are checked as well.
    EXPECT_EQ(platform::StructuredEncoder::encodeToValue(*read).toDictionary(), tree);
    EXPECT_TRUE(read->mirrored());
    EXPECT_DOUBLE_EQ(read->pseudo3DFactor(), 0.5);
    EXPECT_EQ(read->fileReplaceBehavior(), 2);
    EXPECT_DOUBLE_EQ(read->transforms().front()->zoom(), 1.5);
}

TEST(TransparentObject, OtherRoadsKeepTheVisualValues)
{
    const auto layer = storedLayer();
    const auto listed = SVModelObject::make<SVTransparentObject>(layer->plist(), nullptr, nullptr);
    EXPECT_TRUE(listed->mirrored());
    EXPECT_EQ(listed->fileReplaceBehavior(), 2);

    // The class is registered before the archive is written and read back by name.
    SVTransparentObject::registerArchiveClass();
    platform::KeyedArchiver archiver;
    archiver.encodeRootObject(std::static_pointer_cast<SVModelObject>(layer));
    platform::KeyedUnarchiver coder(archiver.finishEncoding(), {QStringLiteral("SVTransparentObject")});
    // The decoded root comes back as a general object; the cast gives null if it is of another
    // type.
    const auto archived = std::dynamic_pointer_cast<SVTransparentObject>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObject(QStringLiteral("root"))));
    ASSERT_TRUE(archived);
    EXPECT_TRUE(archived->mirrored());
    EXPECT_DOUBLE_EQ(archived->transforms().front()->zoom(), 1.5);
}

} // namespace
