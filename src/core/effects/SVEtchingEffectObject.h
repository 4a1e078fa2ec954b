#pragma once

#include "SVStylizeEffectObject.h"

#include <memory>

// Renders the layer as an etching. Stored forms read back from the stylize defaults.
class SVEtchingEffectObject : public SVStylizeEffectObject {
public:
    explicit SVEtchingEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                   const std::shared_ptr<platform::Object> &parent = {});
    explicit SVEtchingEffectObject(const platform::StructuredDecoder &decoder) : SVStylizeEffectObject(decoder) {}
    SVEtchingEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                          const std::shared_ptr<platform::Object> &parent)
        : SVStylizeEffectObject(plist, document, parent)
    {
    }
    explicit SVEtchingEffectObject(platform::KeyedUnarchiver &coder) : SVStylizeEffectObject(coder) {}

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
