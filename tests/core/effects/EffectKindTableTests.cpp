// The table of effect kinds is the one place that names them: every kind has one row, and every owner's
// slots, property table and stored keys are the table's.

#include "EffectTestSupport.h"

#include "effects/SVEffectKindTable.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSlideObject.h"

#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/PropertyList.h"
#include "platform/foundation/VariantConverter.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <set>

namespace {

const std::array<SVEffectKindRow, SVEffectKindRow::count> &rows()
{
    return SVEffectKindRow::all();
}

// The slot keys of the rows an owner stores, in the table's order.
QStringList slotKeys(std::optional<SVEffectHolder> offeredTo = std::nullopt)
{
    QStringList keys;
    for (const SVEffectKindRow &row : rows()) {
        if (!offeredTo || row.isOfferedBy(*offeredTo))
            keys << row.slotKey;
    }
    return keys;
}

// The keys among `keys` that name effect slots, in their order.
QStringList effectKeys(const QStringList &keys)
{
    static const QRegularExpression slot(QStringLiteral("^effect[A-Z]"));
    return keys.filter(slot);
}

QStringList keysOf(const platform::PlistDictionary &dictionary)
{
    QStringList keys;
    for (const auto &[key, value] : dictionary)
        keys << key;
    return keys;
}

// The entries of the root object of a keyed archive.
platform::PlistDictionary archivedFields(const std::shared_ptr<platform::KeyedCoding> &root)
{
    const platform::PlistDictionary archive = platform::PropertyList::read(valuetests::archived(root)).toDictionary();
    const platform::PlistArray objects = archive.value(QStringLiteral("$objects")).toArray();
    const quint64 uid =
        archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value;
    return objects[uid].toDictionary();
}

} // namespace

TEST(EffectKindTable, EveryKindHasOneRow)
{
    std::set<int> types;
    QSet<QString> classes;
    QSet<QString> keys;
    for (const SVEffectKindRow &row : rows()) {
        EXPECT_TRUE(types.insert(int(SVEffectType::Value(row.type))).second) << row.type.rawValue().toStdString();
        EXPECT_FALSE(classes.contains(row.className)) << row.className.toStdString();
        EXPECT_FALSE(keys.contains(row.slotKey)) << row.slotKey.toStdString();
        classes << row.className;
        keys << row.slotKey;
        EXPECT_EQ(SVEffectKindRow::of(row.type), &row);
        EXPECT_EQ(SVEffectKindRow::ofSlot(row.slotKey), &row);
        EXPECT_NE(row.holders, SVEffectHolders()) << row.className.toStdString() << " is offered nowhere";
        // A group copies only what its owner offers.
        EXPECT_EQ(row.copiedBy & ~row.holders, SVEffectHolders()) << row.className.toStdString();
    }
    // Every stored kind but the one no class creates.
    for (const SVEffectType type : SVEffectType::allCases()) {
        const bool hasClass = type != SVEffectType::none && type != SVEffectType::posterize;
        EXPECT_EQ(SVEffectKindRow::of(type) != nullptr, hasClass) << type.rawValue().toStdString();
    }
    EXPECT_EQ(SVEffectKindRow::ofSlot(u"effectPosterize"), nullptr);
}

// The listed order holds every row once, each at its own place.
TEST(EffectKindTable, TheListedOrderHoldsEveryRowOnceAtItsPlace)
{
    std::set<const SVEffectKindRow *> listed;
    for (std::size_t index = 0; index < SVEffectKindRow::count; ++index) {
        const SVEffectKindRow *row = SVEffectKindRow::listed()[index];
        ASSERT_NE(row, nullptr) << index;
        EXPECT_EQ(row->listedPlace, index + 1) << row->className.toStdString();
        EXPECT_TRUE(listed.insert(row).second) << row->className.toStdString();
    }
    for (const SVEffectKindRow &row : rows())
        EXPECT_TRUE(listed.contains(&row)) << row.className.toStdString();
}

// What the row says of a kind is what its class is: type, stored class name, stored fields and property
// table, and a copy or an archive of it is read back as its own class.
TEST(EffectKindTable, EveryRowDescribesItsClass)
{
    for (const SVEffectKindRow &row : rows()) {
        SCOPED_TRACE(row.className.toStdString());
        const std::shared_ptr<SVEffectObject> effect = row.make();
        ASSERT_TRUE(effect);
        EXPECT_EQ(effect->type(), row.type);
        EXPECT_EQ(effect->instanceClassName(), row.className);
        EXPECT_EQ(effect->archiveClassChain().first(), row.className);
        EXPECT_EQ(&effect->propertyTable(), &row.propertyTable());
        const QStringList fields = row.fieldKeys();
        EXPECT_EQ(fields.mid(0, 2), (QStringList{"enabled", "amount"}));
        // Each is a property, or an entry the stored form holds.
        const platform::PlistDictionary stored = effect->plist();
        for (const QString &key : fields)
            EXPECT_TRUE(effect->propertyTable().find(key) || stored.contains(key)) << key.toStdString();

        const std::shared_ptr<SVModelObject> copy = effect->deepCopy();
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->instanceClassName(), row.className);
        const auto unarchived = effecttests::unarchive<SVEffectObject>(valuetests::archived(effect), row.className);
        ASSERT_TRUE(unarchived);
        EXPECT_EQ(unarchived->instanceClassName(), row.className);
        EXPECT_EQ(unarchived->type(), row.type);
    }
}

// A layer and a slide hold a slot for every kind, in the table's order and under the rows' keys in their
// property tables; a layer stores every slot, a slide the kinds offered to slides, on every road.
TEST(EffectKindTable, EveryOwnersSlotsPropertiesAndStoredKeysAreTheTables)
{
    using Owner = std::pair<std::shared_ptr<SVModelObject>, QStringList>;
    const std::vector<Owner> owners{
        {SVModelObject::make<SVImageObject>(nullptr, nullptr), slotKeys()},
        {SVModelObject::make<SVSlideObject>(nullptr, nullptr), slotKeys(SVEffectHolder::slide)},
    };
    for (const auto &[owner, stored] : owners) {
        SCOPED_TRACE(owner->instanceClassName().toStdString());
        const auto *holder = dynamic_cast<const SVEffectsProtocol *>(owner.get());
        ASSERT_NE(holder, nullptr);
        QStringList properties;
        for (const auto &property : owner->propertyTable().properties()) {
            if (effectKeys({property->key()}).isEmpty())
                continue;
            properties << property->key();
            const auto *row = SVEffectKindRow::ofSlot(property->key());
            ASSERT_NE(row, nullptr) << property->key().toStdString();
            EXPECT_EQ(property->childTable(), &row->propertyTable());
        }
        EXPECT_EQ(properties, slotKeys());
        for (std::size_t index = 0; index < rows().size(); ++index) {
            const std::shared_ptr<SVEffectObject> &effect = holder->effectSlots().at(index);
            ASSERT_TRUE(effect) << rows()[index].className.toStdString();
            EXPECT_EQ(effect->type(), rows()[index].type);
            EXPECT_EQ(owner->value(rows()[index].slotKey + QStringLiteral(".enabled")), QVariant(false));
        }

        EXPECT_EQ(effectKeys(keysOf(owner->plist())), stored);
        EXPECT_EQ(effectKeys(keysOf(valuetests::structuredTree(*owner))), stored);
        EXPECT_EQ(effectKeys(keysOf(archivedFields(owner))), stored);
    }
}

// The typed slots and the slots by the kinds' names are the same objects.
TEST(EffectKindTable, TypedSlotsAreTheNamedOnes)
{
    const auto layer = SVModelObject::make<SVImageObject>(nullptr, nullptr);
    EXPECT_EQ(layer->effect<SVBlurEffectObject>(), layer->effectBlur());
    EXPECT_EQ(layer->effect<SVWoodcutEffectObject>(), layer->effectWoodcut());
    const auto blur = SVModelObject::make<SVBlurEffectObject>();
    layer->setEffect(blur);
    EXPECT_EQ(layer->effectBlur(), blur);
    EXPECT_EQ(platform::VariantConverter<std::shared_ptr<SVBlurEffectObject>>::fromVariant(
                  layer->value(QStringLiteral("effectBlur"))),
              blur);
}
