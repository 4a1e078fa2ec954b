#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as a woodcut. Stored forms read back from the stylize defaults.
class SVWoodcutEffectObject : public SVStylizeEffectObject {
public:
    explicit SVWoodcutEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                   const std::shared_ptr<platform::Object> &parent = {});
    using SVStylizeEffectObject::SVStylizeEffectObject;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
