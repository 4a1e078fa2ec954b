// Identities a layer's stored tree gives its keyframe points and transforms: one that is no UUID is
// replaced on reading, and the upgrade that follows reports the repair, so the document counts as edited.

#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "model/SVModelObject.h"
#include "model/SVTransform.h"

#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"

#include <functional>
#include <gtest/gtest.h>

using platform::PlistArray;
using platform::PlistDictionary;
using platform::PlistValue;

namespace {

// Picks objects by the layer's entry they lie in and their own entries.
using Matcher = std::function<bool(const QString &layerKey, const PlistDictionary &object)>;

// Gives every object of the tree that the matcher picks the stored identity `identity`; answers how many.
int replaceIdentities(PlistValue &value, const Matcher &picks, const QString &identity,
                      const QString &layerKey = QString())
{
    int replaced = 0;
    if (const PlistDictionary *found = value.dictionaryIf()) {
        // Changes go into a copy, because `found` points into `value` and is still being iterated.
        // `value` is overwritten only after the loop.
        PlistDictionary dictionary = *found;
        for (const auto &[key, stored] : *found) {
            PlistValue child = stored;
            // The root call has a null layerKey, so each key of the layer's own dictionary becomes
            // the name for everything below it. Deeper levels pass that name on unchanged.
            replaced += replaceIdentities(child, picks, identity, layerKey.isNull() ? key : layerKey);
            dictionary.insert(key, std::move(child));
        }
        // The null check spares the layer's own identity at the root. Only objects nested inside
        // it are offered to the matcher.
        if (!layerKey.isNull() && dictionary.contains(QStringLiteral("uuid")) && picks(layerKey, dictionary)) {
            dictionary.insert(QStringLiteral("uuid"), identity);
            ++replaced;
        }
        value = PlistValue(std::move(dictionary));
    } else if (const PlistArray *array = value.arrayIf()) {
        PlistArray copy = *array;
        for (PlistValue &element : copy)
            replaced += replaceIdentities(element, picks, identity, layerKey);
        value = PlistValue(std::move(copy));
    }
    return replaced;
}

// Every stored identity of the tree is a UUID.
bool everyIdentityIsAUUID(const PlistValue &value)
{
    if (const PlistDictionary *dictionary = value.dictionaryIf()) {
        const PlistValue *uuid = dictionary->find(QStringLiteral("uuid"));
        // A dictionary without a uuid entry is no failure. The search simply goes on into its
        // values.
        if (uuid && !SVModelObject::isUUIDString(uuid->toString()))
            return false;
        for (const auto &entry : *dictionary) {
            if (!everyIdentityIsAUUID(entry.second))
                return false;
        }
    } else if (const PlistArray *array = value.arrayIf()) {
        for (const PlistValue &element : *array) {
            if (!everyIdentityIsAUUID(element))
                return false;
        }
    }
    // Plain values such as numbers and texts end up here and pass.
    return true;
}

bool has(const PlistDictionary &object, const char *key)
{
    return object.contains(QString::fromLatin1(key));
}

// Returns the base pointer, so the readers for both layer kinds fit the one function type in the
// table below.
template <class Layer> std::shared_ptr<SVModelObject> readAs(const PlistValue &tree)
{
    return platform::StructuredDecoder(tree).decode<std::shared_ptr<Layer>>();
}

// An object that also has a zoom is not taken for a point, even with x and y present.
bool isPoint(const PlistDictionary &object)
{
    return has(object, "x") && has(object, "y") && !has(object, "zoom");
}

TEST(StoredIdentityTest, AReplacedIdentityOfAPointOrTransformIsReportedByTheUpgrade)
{
    // The layer is stored as a function, so each row builds its own object. `repaired` states both
    // whether the matcher should find something and what the first upgrade should answer.
    struct Case {
        const char *what;
        std::function<std::shared_ptr<SVVisualObject>()> layer;
        std::function<std::shared_ptr<SVModelObject>(const PlistValue &tree)> read;
        Matcher picks;
        bool repaired;
    };
    const auto picture = [] {
        auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        // Gives the "transforms" entry two objects to pick from, one with set values and one with
        // defaults.
        layer->setTransforms(
            {SVModelObject::make<SVTransform>(0.1, 0.2, 1.5, 10.0), SVModelObject::make<SVTransform>()});
        return std::static_pointer_cast<SVVisualObject>(layer);
    };
    const auto map = [] {
        return std::static_pointer_cast<SVVisualObject>(SVModelObject::make<SVMapObject>(nullptr, nullptr));
    };
    const auto readPicture = readAs<SVImageObject>;
    const auto readMap = readAs<SVMapObject>;
    // The two rows that replace nothing are the controls: an untouched tree must make upgrade
    // answer false, so a true in the other rows comes from the replaced identity.
    const Case cases[] = {
        {"nothing replaced", picture, readPicture, [](const QString &, const PlistDictionary &) { return false; },
         false},
        {"the opacity curve's points", picture, readPicture,
         [](const QString &key, const PlistDictionary &object) {
             return key == QLatin1String("opacityEnvelope") && isPoint(object);
         },
         true},
        {"transforms", picture, readPicture,
         [](const QString &key, const PlistDictionary &) { return key == QLatin1String("transforms"); }, true},
        {"nothing of a map replaced", map, readMap, [](const QString &, const PlistDictionary &) { return false; },
         false},
        {"a map's cloud wind speeds", map, readMap,
         [](const QString &key, const PlistDictionary &) { return key.startsWith(QLatin1String("cloudWindSpeed")); },
         true},
    };
    for (const Case &c : cases) {
        const std::shared_ptr<SVVisualObject> layer = c.layer();
        PlistValue tree = platform::StructuredEncoder::encodeToValue(*layer);
        const int replaced = replaceIdentities(tree, c.picks, QStringLiteral("../not-an-identity"));
        // Guards the rest of the round: a matcher that no longer finds its objects would leave the
        // tree intact and test nothing.
        EXPECT_EQ(replaced > 0, c.repaired) << c.what;
        const std::shared_ptr<SVModelObject> read = c.read(tree);
        ASSERT_TRUE(read) << c.what;
        // Reading makes the repair, but the object remembers it until upgrade is called. Both
        // calls pass the same modelVersion, so the change from true to false comes from that
        // memory being used up.
        EXPECT_EQ(read->upgrade(SVModelObject::modelVersion, nullptr), c.repaired) << c.what;
        EXPECT_FALSE(read->upgrade(SVModelObject::modelVersion, nullptr)) << c.what << ": reported once";
        // Encoding the object again shows that the bad text was really replaced and would not be
        // written back to storage.
        EXPECT_TRUE(everyIdentityIsAUUID(platform::StructuredEncoder::encodeToValue(*read))) << c.what;
    }
}

} // namespace
