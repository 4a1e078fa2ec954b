/*
 * Reads and writes the pan and zoom strategy as an integer in the user defaults, under the key
 * that the shared SVAnalysisPreferences holds. No copy is kept here, so each read goes back to the
 * store.
 */
#include "SVImageAIPrefs.h"

#include "animation/SVAnalysisPreferences.h"

#include "platform/foundation/UserDefaults.h"

#include <QMetaType>

namespace SVImageAI {

const QString Prefs::strategyKey = QStringLiteral("SVImageAI-panAndZoomStrategy");

std::optional<Prefs::PanAndZoomStrategy> Prefs::strategyFromRaw(qint64 raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<PanAndZoomStrategy>(raw);
}

Prefs::PanAndZoomStrategy Prefs::panAndZoomStrategy() const
{
    const QVariant stored = platform::prefs().value(SVAnalysisPreferences::shared().panAndZoomStrategy);
    // The type is checked first because toLongLong() would also convert a text "1" or a true; such
    // values must read as the default.
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return strategyFromRaw(stored.toLongLong()).value_or(defaultValue);
    default:
        return defaultValue;
    }
}

void Prefs::setPanAndZoomStrategy(PanAndZoomStrategy strategy)
{
    m_objectWillChange.send();
    platform::prefs().setValue(SVAnalysisPreferences::shared().panAndZoomStrategy, static_cast<qint64>(strategy));
}

Prefs &prefs()
{
    static Prefs shared;
    return shared;
}

} // namespace SVImageAI
