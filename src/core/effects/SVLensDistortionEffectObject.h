#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include "model/SVPoint.h"

#include <memory>

struct SVLensDistortionEffectValues : EffectValuesProtocol {
    std::shared_ptr<SVPoint> center = std::make_shared<SVPoint>(0.5, 0.5);
    double factor = 0.0;
    double radius = 1.0;
};

// Bends the owner's picture as a lens would, around a centre, with a strength (factor) and a radius.
class SVLensDistortionEffectObject : public SVEffectKind<SVLensDistortionEffectObject, SVLensDistortionEffectValues> {
public:
    // The radius is stored before the factor, unlike the record's order.
    enum class Key { type, enabled, amount, center, radius, factor };
    friend QString toString(Key key);

    static constexpr SVUpdateOptions valueUpdates{SVUpdateOptions::previewImage, SVUpdateOptions::previewFile,
                                                  SVUpdateOptions::thumbnailImage};

    explicit SVLensDistortionEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                          const std::shared_ptr<platform::Object> &parent = {});
    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "center", "radius", "factor".
    static const SVEffectFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();

    std::shared_ptr<SVPoint> center() const { return m_values.center; }
    // Replaces the point object; an empty point is ignored.
    void setCenter(const std::shared_ptr<SVPoint> &center)
    {
        setChildField(toString(Key::center), center, m_values.center);
    }
    double factor() const { return m_values.factor; }
    void setFactor(double factor) { setField(toString(Key::factor), factor, m_values.factor); }
    double radius() const { return m_values.radius; }
    void setRadius(double radius) { setField(toString(Key::radius), radius, m_values.radius); }

    QString description() const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;
};
