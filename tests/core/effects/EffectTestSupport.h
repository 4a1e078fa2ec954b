#pragma once

#include "core/model/ValueObjectsTestSupport.h"

#include "effects/SVEffectObject.h"

#include "model/SVColor.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"

#include "platform/coding/PropertyList.h"
#include "platform/foundation/Cancellable.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Owners, documents and stored forms for the effect tests.
namespace effecttests {

// A stand-in owner: counts its change announcements and collects the update requests that reach it.
class RecordingOwner : public SVModelObject {
public:
    RecordingOwner() : SVModelObject(nullptr, nullptr) {}

    void publishObjectWillChange() override
    {
        ++willChangeCount;
        SVModelObject::publishObjectWillChange();
    }
    void update(UpdateOptions updates) override
    {
        requests.push_back(updates);
        SVModelObject::update(updates);
    }
    // Every request joined.
    UpdateOptions requested() const
    {
        UpdateOptions all;
        for (const UpdateOptions &options : requests)
            all = all | options;
        return all;
    }
    void reset()
    {
        willChangeCount = 0;
        requests.clear();
    }

    int willChangeCount = 0;
    std::vector<UpdateOptions> requests;
};

// An effect attached to a document with undo and to a recording owner, as a layer holds it.
template <class Effect> struct Attached {
    std::shared_ptr<SVDocument> document = valuetests::documentWithUndo();
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
    std::shared_ptr<Effect> effect = SVModelObject::make<Effect>();

    Attached()
    {
        owner->setDocument(document);
        effect->setDocument(document);
        effect->setParent(owner);
    }
    platform::UndoManager &undo() const { return *document->undoManager(); }
};

template <class Effect> std::shared_ptr<Effect> plistRoundTrip(const Effect &effect)
{
    return SVModelObject::make<Effect>(effect.plist(), nullptr, nullptr);
}

template <class Effect> std::shared_ptr<Effect> structuredRoundTrip(const Effect &effect)
{
    return valuetests::decodeStructured<Effect>(valuetests::structuredTree(effect));
}

inline QStringList allowedArchiveClasses(const QString &className)
{
    return {className, QStringLiteral("SVEnvelope"), QStringLiteral("SVPoint"), QStringLiteral("SVColor"),
            QStringLiteral("NSArray")};
}

template <class Effect> std::shared_ptr<Effect> unarchive(const QByteArray &data, const QString &className)
{
    SVColor::registerArchiveClass();
    return std::dynamic_pointer_cast<Effect>(platform::KeyedUnarchiver::codingObject(
        platform::KeyedUnarchiver::unarchivedObject(data, allowedArchiveClasses(className))));
}

// The archive of the object with `removed` taken out of the root object's own entries.
inline QByteArray archivedWithout(const std::shared_ptr<platform::KeyedCoding> &root, const QStringList &removed)
{
    const QByteArray data = valuetests::archived(root);
    platform::PlistDictionary archive = platform::PropertyList::read(data).toDictionary();
    platform::PlistArray objects = archive.value(QStringLiteral("$objects")).toArray();
    const quint64 rootUid =
        archive.value(QStringLiteral("$top")).toDictionary().value(QStringLiteral("root")).toUid().value;
    platform::PlistDictionary fields = objects[rootUid].toDictionary();
    for (const QString &key : removed)
        fields.remove(key);
    objects[rootUid] = platform::PlistValue(fields);
    archive.insert(QStringLiteral("$objects"), platform::PlistValue(objects));
    return platform::PropertyList::write(platform::PlistValue(archive), platform::PropertyList::Format::binary);
}

inline std::vector<SVPoint::Values> pointValues(const SVEnvelope &envelope)
{
    std::vector<SVPoint::Values> values;
    for (const std::shared_ptr<SVPoint> &point : envelope.points())
        values.push_back(point->values());
    return values;
}

inline bool isConstantOne(const std::shared_ptr<SVEnvelope> &envelope)
{
    return envelope && pointValues(*envelope) == std::vector<SVPoint::Values>{{0, 1}, {1, 1}};
}

// One effect kind for the table tests, driven through its property table: its numbers at creation, the
// numbers a stored form without any of them reads back, and one changed value for the round trips.
struct KindCase {
    using Effect = std::shared_ptr<SVEffectObject>;

    QString className;
    SVEffectType type;
    QStringList observableKeys;
    QVariantMap starting;
    QVariantMap readWhenMissing;
    QString changedKey;
    QVariant changedValue;
    std::function<Effect()> make;
    std::function<Effect(const platform::PlistDictionary &)> fromPlist;
    std::function<Effect(const platform::PlistDictionary &)> fromStructured;
    std::function<Effect(const QByteArray &)> fromArchive;

    // The effect read back on every road (and deep-copied), each with the road's name.
    std::vector<std::pair<QString, Effect>> roundTrips(const Effect &effect) const
    {
        return {
            {QStringLiteral("plist"), fromPlist(effect->plist())},
            {QStringLiteral("structured"), fromStructured(valuetests::structuredTree(*effect))},
            {QStringLiteral("archive"), fromArchive(valuetests::archived(effect))},
            {QStringLiteral("deep copy"), std::dynamic_pointer_cast<SVEffectObject>(effect->deepCopy())},
        };
    }
    // The effect read back on the three stored roads with the keys taken out of its stored forms.
    std::vector<std::pair<QString, Effect>> readsWithout(const Effect &effect, const QStringList &keys) const
    {
        platform::PlistDictionary plist = effect->plist();
        platform::PlistDictionary tree = valuetests::structuredTree(*effect);
        for (const QString &key : keys) {
            plist.remove(key);
            tree.remove(key);
        }
        return {
            {QStringLiteral("plist"), fromPlist(plist)},
            {QStringLiteral("structured"), fromStructured(tree)},
            {QStringLiteral("archive"), fromArchive(archivedWithout(effect, keys))},
        };
    }
};

// `readWhenMissing` empty means the starting values.
template <class E>
KindCase kindCase(const QString &className, SVEffectType type, QVariantMap starting, const QString &changedKey,
                  const QVariant &changedValue, QVariantMap readWhenMissing = {})
{
    if (readWhenMissing.isEmpty())
        readWhenMissing = starting;
    return KindCase{
        className,
        type,
        E::allObservableKeys(),
        std::move(starting),
        std::move(readWhenMissing),
        changedKey,
        changedValue,
        [] { return SVModelObject::make<E>(); },
        [](const platform::PlistDictionary &plist) { return SVModelObject::make<E>(plist, nullptr, nullptr); },
        [](const platform::PlistDictionary &tree) { return valuetests::decodeStructured<E>(tree); },
        [className](const QByteArray &data) { return unarchive<E>(data, className); },
    };
}

inline void expectValues(const SVEffectObject &effect, const QVariantMap &expected, const QString &context)
{
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(effect.value(it.key()), it.value()) << context.toStdString() << " " << it.key().toStdString();
}

// What every kind holds at creation: its type and class, switched off, its own constant envelope of 1 as the
// strength, the case's starting values; its observable keys begin with "enabled" and "amount" and leave "type" out.
inline void expectNewEffect(const KindCase &c)
{
    const std::string name = c.className.toStdString();
    const KindCase::Effect first = c.make();
    const KindCase::Effect second = c.make();
    EXPECT_EQ(first->type(), c.type) << name;
    EXPECT_EQ(first->instanceClassName(), c.className);
    EXPECT_EQ(first->value("enabled"), QVariant(false)) << name;
    const auto amount = std::dynamic_pointer_cast<SVEnvelope>(first->value("amount").value<platform::ObjectPointer>());
    EXPECT_TRUE(isConstantOne(amount)) << name;
    EXPECT_NE(amount, second->value("amount").value<platform::ObjectPointer>()) << "each effect owns its envelope";
    EXPECT_EQ(amount->parent(), first) << name;
    expectValues(*first, c.starting, c.className);
    EXPECT_FALSE(first->requiresPersistentUUID());
    EXPECT_EQ(c.observableKeys.mid(0, 2), (QStringList{"enabled", "amount"})) << name;
    EXPECT_FALSE(c.observableKeys.contains("type"));
}

// Switches the effect on and changes the case's value, then reads it back on every road: type, class, the
// values (with `alsoExpected` over them) and, where the reader attaches them, its children's parent links
// (a decoded object of the structured road gets those from its owner).
inline void expectChangedValueOnEveryRoad(const KindCase &c, const QVariantMap &alsoExpected = {})
{
    const KindCase::Effect effect = c.make();
    effect->setValue(true, "enabled");
    effect->setValue(c.changedValue, c.changedKey);
    QVariantMap expected = c.starting;
    expected.insert(c.changedKey, c.changedValue);
    expected.insert("enabled", true);
    expected.insert(alsoExpected);

    for (const auto &[road, read] : c.roundTrips(effect)) {
        const QString context = c.className + " " + road;
        ASSERT_TRUE(read) << context.toStdString();
        EXPECT_EQ(read->type(), c.type) << context.toStdString();
        EXPECT_EQ(read->instanceClassName(), c.className) << context.toStdString();
        expectValues(*read, expected, context);
        for (const QString &key : road == QStringLiteral("structured") ? QStringList() : c.observableKeys) {
            if (!read->propertyTable().find(key))
                continue; // a stored key with no property of its own
            const auto child =
                std::dynamic_pointer_cast<SVModelObject>(read->value(key).value<platform::ObjectPointer>());
            if (child) {
                EXPECT_EQ(child->parent(), read) << context.toStdString() << " " << key.toStdString();
            }
        }
    }
}

// A switched-on effect read back on the three stored roads without "enabled" and the stored number keys:
// off, with the case's values for missing numbers.
inline void expectMissingNumbersRead(const KindCase &c, const QStringList &storedNumberKeys)
{
    const KindCase::Effect effect = c.make();
    effect->setValue(true, "enabled");
    QStringList removed = storedNumberKeys;
    removed.append("enabled");
    for (const auto &[road, read] : c.readsWithout(effect, removed)) {
        const QString context = c.className + " " + road;
        ASSERT_TRUE(read) << context.toStdString();
        EXPECT_EQ(read->value("enabled"), QVariant(false)) << context.toStdString();
        expectValues(*read, c.readWhenMissing, context);
    }
}

} // namespace effecttests
