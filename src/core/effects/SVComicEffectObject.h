#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as a comic drawing, in one of two variants. Stored forms read back from the stylize defaults.
class SVComicEffectObject : public SVStylizeEffectObject {
public:
    explicit SVComicEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                 const std::shared_ptr<platform::Object> &parent = {});
    using SVStylizeEffectObject::SVStylizeEffectObject;

    // The renderer draws the second variant when this is on and `algorithm` is 2.
    static constexpr bool enableAlgorithm2 = true;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
