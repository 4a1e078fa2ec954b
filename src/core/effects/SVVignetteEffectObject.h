#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <memory>

struct SVVignetteEffectValues : EffectValuesProtocol {
    double factor = 0.5;
    double radius = 1.0;
    double feather = 0.5;
};

// Darkens the owner towards its edges: strength `factor`, extent `radius`, softness `feather`.
class SVVignetteEffectObject : public SVEffectKind<SVVignetteEffectObject, SVVignetteEffectValues> {
public:
    enum class Key { type, enabled, amount, factor, radius, feather };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVVignetteEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                    const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "factor", "radius", "feather".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    double factor() const { return m_values.factor; }
    void setFactor(double factor) { setField(toString(Key::factor), factor, m_values.factor); }
    double radius() const { return m_values.radius; }
    void setRadius(double radius) { setField(toString(Key::radius), radius, m_values.radius); }
    double feather() const { return m_values.feather; }
    void setFeather(double feather) { setField(toString(Key::feather), feather, m_values.feather); }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
