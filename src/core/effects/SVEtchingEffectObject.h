#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as an etching. Stored forms read back from the stylize defaults.
class SVEtchingEffectObject : public SVStylizeEffectObject {
public:
    explicit SVEtchingEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                   const std::shared_ptr<platform::Object> &parent = {});
    using SVStylizeEffectObject::SVStylizeEffectObject;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
