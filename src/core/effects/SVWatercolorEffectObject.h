#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as a watercolour. Stored forms read back from the stylize defaults.
class SVWatercolorEffectObject : public SVStylizeEffectObject {
public:
    explicit SVWatercolorEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                      const std::shared_ptr<platform::Object> &parent = {});
    explicit SVWatercolorEffectObject(const platform::StructuredDecoder &decoder) : SVStylizeEffectObject(decoder) {}
    SVWatercolorEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                             const std::shared_ptr<platform::Object> &parent)
        : SVStylizeEffectObject(plist, document, parent)
    {
    }
    explicit SVWatercolorEffectObject(platform::KeyedUnarchiver &coder) : SVStylizeEffectObject(coder) {}

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
