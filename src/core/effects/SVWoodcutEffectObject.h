#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as a woodcut. Stored forms read back from the stylize defaults.
class SVWoodcutEffectObject : public SVStylizeEffectObject {
public:
    explicit SVWoodcutEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                   const std::shared_ptr<platform::Object> &parent = {});
    explicit SVWoodcutEffectObject(const platform::StructuredDecoder &decoder) : SVStylizeEffectObject(decoder) {}
    SVWoodcutEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                          const std::shared_ptr<platform::Object> &parent)
        : SVStylizeEffectObject(plist, document, parent)
    {
    }
    explicit SVWoodcutEffectObject(platform::KeyedUnarchiver &coder) : SVStylizeEffectObject(coder) {}

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
