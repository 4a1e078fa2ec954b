#include "core/model/ValueObjectsTestSupport.h"

#include "document/SVCacheFileRef.h"
#include "effects/SVEffectKindRow.h"
#include "layers/SVMediaObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVTransform.h"

#include <gtest/gtest.h>

#include <functional>

// This file's own names, apart from those of the test files compiled with it.
namespace visual_object_stored_keys_tests {

namespace {

using Key = SVVisualObject::Key;

// A layer that writes every key it may: a smart group, a thumbnail file, placeholder values.
std::shared_ptr<SVVisualObject> everyKeyLayer()
{
    auto layer = SVModelObject::make<SVVisualObject>(nullptr, nullptr);
    layer->setPseudo3DLayer(true);
    layer->setSmartGroupUUIDs({QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")});
    layer->setThumbnailFileRef(std::make_shared<SVCacheFileRef>(QStringLiteral("thumbnail.png")));
    layer->setMetadata(
        platform::PlistDictionary{{QStringLiteral("camera"), platform::PlistValue(QStringLiteral("Kite"))}});
    return layer;
}

struct Road {
    const char *name;
    std::function<platform::PlistDictionary(const std::shared_ptr<SVMediaObject> &)> stored;
};

const std::vector<Road> &roads()
{
    static const std::vector<Road> all{
        {"structured",
         [](const std::shared_ptr<SVMediaObject> &object) { return valuetests::structuredTree(*object); }},
        {"plist", [](const std::shared_ptr<SVMediaObject> &object) { return object->plist(); }},
        {"archive",
         [](const std::shared_ptr<SVMediaObject> &object) {
             return valuetests::archivedRootFields(valuetests::archived(object));
         }},
    };
    return all;
}

// The keys the layer writes beyond those of its base, of its effect slots and of the older flat form.
QStringList ownKeys(const Road &road, const std::shared_ptr<SVVisualObject> &layer)
{
    const platform::PlistDictionary base = road.stored(SVModelObject::make<SVMediaObject>(nullptr, nullptr));
    QStringList others;
    for (const SVEffectKindRow &row : SVEffectKindRow::all())
        others.append(row.slotKey);
    for (int key = int(Key::legacyClass); key <= int(Key::blendMode); ++key)
        others.append(toString(Key(key)));
    QStringList keys;
    for (const auto &[key, value] : road.stored(layer)) {
        if (!base.contains(key) && !others.contains(key) && key != QStringLiteral("$class"))
            keys.append(key);
    }
    return keys;
}

} // namespace

// The layer stores nothing of its own that its field table does not list, on any road.
TEST(VisualObjectStoredKeysTest, EveryStoredKeyOfTheLayerComesFromItsFieldTable)
{
    const QStringList table = SVVisualObject::fieldKeys();
    const auto layer = everyKeyLayer();
    for (const Road &road : roads()) {
        SCOPED_TRACE(road.name);
        const QStringList keys = ownKeys(road, layer);
        EXPECT_TRUE(keys.contains(toString(Key::smartGroup))) << keys.join(u' ').toStdString();
        EXPECT_TRUE(keys.contains(toString(Key::thumbnailFile))) << keys.join(u' ').toStdString();
        for (const QString &key : keys)
            EXPECT_TRUE(table.contains(key)) << key.toStdString();
    }
}

} // namespace visual_object_stored_keys_tests
