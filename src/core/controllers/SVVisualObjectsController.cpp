/*
 * Answers questions about the selected layers: which envelopes they share, and how the slides
 * under them are timed. The envelope getters read the selection through the inherited values and
 * uniqueValue, and uniqueAnimationEnvelope builds on animationEnvelopes. The three timing getters
 * pass a small measuring function to commonSlideValue, which walks the selection and compares the
 * results. No getter here stores its result, so each call measures again.
 */
#include "SVVisualObjectsController.h"

#include "model/SVEnvelope.h"

#include "layers/SVVisualObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/PropertyTable.h"

#include <algorithm>

namespace {

const QString animationsKey = QStringLiteral("animations");

double outgoingTransitionDuration(const SVSlideObject &slide)
{
    // A transition hangs on the slide it leads into, so the one that ends this slide is found on
    // its successor. The last slide, or a successor without a transition, gives 0.0 and not
    // "none".
    const auto next = slide.succ();
    return next && next->transitionObject() ? next->transitionObject()->duration() : 0.0;
}

// The common value of `measure` over the selected layers that sit on a slide.
std::optional<double> commonSlideValue(const platform::ObjectList &selected,
                                       const std::function<double(const SVSlideObject &)> &measure)
{
    std::optional<double> result;
    for (const auto &object : selected) {
        const auto *layer = dynamic_cast<const SVVisualObject *>(object.get());
        // Objects that are no layers, and layers whose direct parent is not a slide, are skipped
        // and do not affect the result.
        const auto slide = layer ? std::dynamic_pointer_cast<SVSlideObject>(layer->parent()) : nullptr;
        if (!slide)
            continue;
        const double value = measure(*slide);
        // The comparison is exact, without a tolerance: 4.0, 4.0 and 5.0 end in none at the third
        // layer. If no layer was measured, the result is still empty after the loop.
        if (result && *result != value)
            return std::nullopt;
        result = value;
    }
    return result;
}

} // namespace

const platform::PropertyTable &SVVisualObjectsController::staticPropertyTable()
{
    using T = SVVisualObjectsController;
    // Built on the first call and shared from then on. uniqueAnimationEnvelope is computed from
    // animationEnvelopes, so its entry names that property.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<T>(SVMediaObjectsController::staticPropertyTable())
            .property(QStringLiteral("animationEnvelopes"), &T::animationEnvelopes, &T::setAnimationEnvelopes)
            .readOnly(QStringLiteral("uniqueOpacityEnvelope"), &T::uniqueOpacityEnvelope)
            .readOnly(QStringLiteral("uniqueAnimationEnvelope"), &T::uniqueAnimationEnvelope,
                      {QStringLiteral("animationEnvelopes")})
            .build();
    return table;
}

const platform::PropertyTable &SVVisualObjectsController::propertyTable() const
{
    return staticPropertyTable();
}

// Keeps the first of each group of equal envelopes, in selection order. Equality is isEqual and
// not pointer identity, so two layers with separate but equal envelopes contribute one entry.
std::vector<std::shared_ptr<SVEnvelope>> SVVisualObjectsController::animationEnvelopes() const
{
    std::vector<std::shared_ptr<SVEnvelope>> result;
    for (const auto &list : values<std::vector<std::shared_ptr<SVEnvelope>>>(animationsKey)) {
        for (const auto &envelope : list) {
            const bool seen =
                std::any_of(result.begin(), result.end(), [&](const auto &held) { return held->isEqual(*envelope); });
            if (envelope && !seen)
                result.push_back(envelope);
        }
    }
    return result;
}

void SVVisualObjectsController::setAnimationEnvelopes(const std::vector<std::shared_ptr<SVEnvelope>> &envelopes)
{
    // An empty list changes nothing, so this setter cannot clear the animations. Of a longer list
    // only the first envelope is written.
    if (envelopes.empty())
        return;
    writeValues(std::vector<std::vector<std::shared_ptr<SVEnvelope>>>{{envelopes.front()}}, animationsKey);
}

std::optional<QImage> SVVisualObjectsController::uniqueThumbnailImage() const
{
    const platform::ObjectList selected = selectedObjects();
    // The size counts every selected object, so a layer selected together with anything else gives
    // none.
    const auto *layer = selected.size() == 1 ? dynamic_cast<const SVVisualObject *>(selected.front().get()) : nullptr;
    return layer ? layer->thumbnailImage() : std::nullopt;
}

std::shared_ptr<SVEnvelope> SVVisualObjectsController::uniqueOpacityEnvelope() const
{
    return uniqueValue<std::shared_ptr<SVEnvelope>>(QStringLiteral("opacityEnvelope")).value_or(nullptr);
}

std::shared_ptr<SVEnvelope> SVVisualObjectsController::uniqueAnimationEnvelope() const
{
    const auto envelopes = animationEnvelopes();
    // Equal envelopes were merged before this count, so many layers with the same animation still
    // give one. No envelope and several different ones both give null.
    return envelopes.size() == 1 ? envelopes.front() : nullptr;
}

std::optional<double> SVVisualObjectsController::uniqueDuration() const
{
    // A slide of 5.0 whose successor has a transition of 1.0 gives 6.0, so layers on slides of
    // equal length can still disagree.
    return commonSlideValue(selectedObjects(), [](const SVSlideObject &slide) {
        return slide.effectiveDuration() + outgoingTransitionDuration(slide);
    });
}

std::optional<double> SVVisualObjectsController::uniqueIncomingTransitionDuration() const
{
    // A slide's own transition object is the incoming one. A missing transition counts as 0.0, so
    // it disagrees with a slide that has one of 1.0.
    return commonSlideValue(selectedObjects(), [](const SVSlideObject &slide) {
        return slide.transitionObject() ? slide.transitionObject()->duration() : 0.0;
    });
}

std::optional<double> SVVisualObjectsController::uniqueOutgoingTransitionDuration() const
{
    return commonSlideValue(selectedObjects(), outgoingTransitionDuration);
}
