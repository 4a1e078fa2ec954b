#pragma once

#include "platform/foundation/Subject.h"

#include <QString>
#include <optional>

namespace SVImageAI {

// The shared image-analysis preferences: how the automatic pan and zoom finds its target, and the margin
// of the picture in which a found item must lie. Main thread only.
class Prefs {
public:
    enum class PanAndZoomStrategy : int { imageCenter = 0, facesOnly = 1, attentionBased = 2 };
    static constexpr PanAndZoomStrategy defaultValue = PanAndZoomStrategy::attentionBased;
    static std::optional<PanAndZoomStrategy> strategyFromRaw(qint64 raw);
    static const QString strategyKey; // "SVImageAI-panAndZoomStrategy"

    // Stored in the user defaults; a missing, non-integer or unknown value reads as attentionBased.
    PanAndZoomStrategy panAndZoomStrategy() const;
    // Sends objectWillChange, then stores the raw value.
    void setPanAndZoomStrategy(PanAndZoomStrategy strategy);

    // Kept in this object only.
    double safeAreaMargin() const { return m_safeAreaMargin; }
    void setSafeAreaMargin(double margin) { m_safeAreaMargin = margin; }

    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

private:
    double m_safeAreaMargin = 0.16;
    platform::Subject<> m_objectWillChange;
};

// The one shared instance, made on first use.
Prefs &prefs();

} // namespace SVImageAI
