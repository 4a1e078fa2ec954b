#include "EffectTestSupport.h"

#include "document/SVMediaFileRef.h"
#include "effects/SVBackgroundEffectObject.h"
#include "effects/SVBackgroundRemovalEffectObject.h"
#include "effects/SVBlendModeEffectObject.h"
#include "effects/SVColorCorrectionEffectObject.h"
#include "effects/SVMaskEffectObject.h"
#include "effects/SVStrokeEffectObject.h"

#include <QUrl>
#include <functional>

// This file's own names, apart from those of the test files compiled with it.
namespace effect_stored_keys_tests {

namespace {

std::shared_ptr<SVMediaFileRef> pictureRef()
{
    SVMediaFileRef::Values values;
    values.url = QUrl::fromLocalFile(QStringLiteral("/pictures/mask.png"));
    return std::make_shared<SVMediaFileRef>(values);
}

// A kind whose effect writes every key it may (its optional children set), with its table's keys.
struct Kind {
    const char *name;
    std::function<std::shared_ptr<SVEffectObject>()> make;
    QStringList tableKeys;
};

template <class E> Kind kind(const char *name, std::function<void(E &)> fill = {})
{
    return {name,
            [fill] {
                auto effect = SVModelObject::make<E>();
                if (fill)
                    fill(*effect);
                return std::shared_ptr<SVEffectObject>(effect);
            },
            E::fields().table().keys()};
}

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all{
        kind<SVStrokeEffectObject>("stroke"),
        kind<SVMaskEffectObject>("mask", [](SVMaskEffectObject &mask) { mask.setFileRef(pictureRef()); }),
        kind<SVBackgroundEffectObject>("background"),
        kind<SVBackgroundRemovalEffectObject>(
            "background removal", [](SVBackgroundRemovalEffectObject &removal) { removal.setFileRef(pictureRef()); }),
        kind<SVBlendModeEffectObject>("blend mode"),
        kind<SVColorCorrectionEffectObject>("colour correction"),
    };
    return all;
}

// The keys an effect writes on each road beyond those of every model object and its "type".
std::vector<std::pair<const char *, QStringList>> ownKeys(const std::shared_ptr<SVEffectObject> &effect)
{
    const auto own = [](const platform::PlistDictionary &stored, const QStringList &base) {
        QStringList keys;
        for (const auto &[key, value] : stored) {
            if (!base.contains(key))
                keys.append(key);
        }
        return keys;
    };
    const QStringList base{"className", "uuid", "version", "locked", "type"};
    return {
        {"structured", own(valuetests::structuredTree(*effect), base)},
        {"plist", own(effect->plist(), base)},
        {"archive", own(valuetests::archivedRootFields(valuetests::archived(effect)),
                        base + QStringList{"$class", "document", "parent"})},
    };
}

} // namespace

// The kinds that store values in forms of their own (checked enumerations, children of other classes,
// older keys) store nothing their field table does not list, on any road, and each of their stored keys is
// written on some road.
TEST(EffectStoredKeysTest, EveryStoredKeyOfTheKindsComesFromTheirFieldTables)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        QStringList written;
        for (const auto &[road, keys] : ownKeys(kind.make())) {
            for (const QString &key : keys) {
                EXPECT_TRUE(kind.tableKeys.contains(key)) << road << " writes " << key.toStdString();
                written.append(key);
            }
        }
        for (const QString &key : kind.tableKeys) {
            // Only read: the arrow's width as older files stored it.
            if (key != QStringLiteral("arrowWidth")) {
                EXPECT_TRUE(written.contains(key)) << key.toStdString() << " is written on no road";
            }
        }
    }
}

} // namespace effect_stored_keys_tests
