#pragma once

#include "SVMediaObjectsController.h"

#include <QImage>
#include <memory>
#include <optional>
#include <vector>

class SVEnvelope;

// The selection controller of layers of every kind, and the base of the per-kind layer controllers.
class SVVisualObjectsController : public SVMediaObjectsController {
public:
    using SVMediaObjectsController::SVMediaObjectsController;

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The distinct envelopes of the selection's animation lists; a write gives every selected layer the
    // list of just that envelope.
    std::vector<std::shared_ptr<SVEnvelope>> animationEnvelopes() const;
    void setAnimationEnvelopes(const std::vector<std::shared_ptr<SVEnvelope>> &envelopes);

    // The thumbnail of the one selected object, when it is a layer.
    std::optional<QImage> uniqueThumbnailImage() const;
    std::shared_ptr<SVEnvelope> uniqueOpacityEnvelope() const;
    std::shared_ptr<SVEnvelope> uniqueAnimationEnvelope() const;

    // Over the selected layers on slides: the slide's effective duration plus its outgoing transition, the
    // incoming and the outgoing transition durations; none unless every layer gives exactly the same value.
    std::optional<double> uniqueDuration() const;
    std::optional<double> uniqueIncomingTransitionDuration() const;
    std::optional<double> uniqueOutgoingTransitionDuration() const;
};
