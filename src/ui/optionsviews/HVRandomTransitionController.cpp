/*
 * Keeps the types that random transitions draw from in step with the preferences. The list itself
 * lives in SVTransitionType: the first call of shared() fills it from the stored JSON, and
 * setCandidates() replaces it and writes it straight back. The bindings copy the current list,
 * change the copy and set it, so they hold no state that could grow stale.
 */
#include "HVRandomTransitionController.h"

#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>

HVRandomTransitionController &HVRandomTransitionController::shared()
{
    // The static pointer is filled once, even with several threads, and the object is not deleted
    // at exit, so other statics can still use it while they are destroyed.
    static HVRandomTransitionController *controller = [] {
        auto *made = new HVRandomTransitionController;
        made->loadPrefs();
        return made;
    }();
    return *controller;
}

void HVRandomTransitionController::loadPrefs()
{
    const QVariant stored = platform::prefs().value(prefsKey);
    // Only a byte array is accepted; the same JSON stored as a string is ignored.
    if (stored.metaType() != QMetaType::fromType<QByteArray>())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return;
    std::vector<SVTransitionType> types;
    for (const QJsonValue &entry : document.array()) {
        // Only whole numbers that name a real type decode (a pseudo type is never drawn); anything else
        // rejects the whole list.
        const double number = entry.toDouble(-1000.0);
        // Within the types' numbers before it is made a whole number: a larger one has none.
        if (!entry.isDouble() || !(number >= 0 && number < double(SVTransitionType::count)) ||
            number != std::floor(number))
            return;
        const auto type = SVTransitionType::fromRawValue(static_cast<long long>(number));
        if (!type || type->rawValue() < 0 || type->rawValue() >= SVTransitionType::count)
            return;
        types.push_back(*type);
    }
    // Reached only when every entry has decoded, so a bad entry cannot leave half a list. An empty
    // array also gets here and sets an empty list.
    setCandidates(types);
}

void HVRandomTransitionController::savePrefs() const
{
    QJsonArray array;
    for (const SVTransitionType type : candidates())
        array.append(type.rawValue());
    platform::prefs().setValue(prefsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::vector<SVTransitionType> HVRandomTransitionController::candidates() const
{
    return SVTransitionType::randomCanditates();
}

void HVRandomTransitionController::setCandidates(const std::vector<SVTransitionType> &candidates)
{
    SVTransitionType::setRandomCanditates(candidates);
    savePrefs();
}

platform::Binding<bool> HVRandomTransitionController::binding(SVTransitionType type)
{
    return platform::Binding<bool>(
        [this, type] {
            const std::vector<SVTransitionType> list = candidates();
            return std::find(list.begin(), list.end(), type) != list.end();
        },
        [this, type](const bool &on) {
            // An observer that reads candidates() during the announcement still sees the old list.
            publishObjectWillChange();
            std::vector<SVTransitionType> list = candidates();
            const bool listed = std::find(list.begin(), list.end(), type) != list.end();
            // Switching on a listed type adds no second entry, while switching off removes every
            // copy: A, B, A without A becomes B.
            if (on && !listed)
                list.push_back(type);
            else if (!on)
                list.erase(std::remove(list.begin(), list.end(), type), list.end());
            setCandidates(list);
        });
}

void HVRandomTransitionController::apply(const std::vector<std::shared_ptr<SVTransitionObject>> &transitions) const
{
    for (const auto &transition : transitions) {
        if (transition)
            transition->setTypeValue(SVTransitionType::random);
    }
}
