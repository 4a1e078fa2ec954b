#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include "model/SVPoint.h"

#include <QStringList>
#include <memory>

// Bends the owner's picture as a lens would, around a centre, with a strength (factor) and a radius.
class SVLensDistortionEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        std::shared_ptr<SVPoint> center = std::make_shared<SVPoint>(0.5, 0.5);
        double factor = 0.0;
        double radius = 1.0;
    };

    // The radius is stored before the factor, unlike the record's order.
    enum class Key { type, enabled, amount, center, radius, factor };
    friend QString toString(Key key);

    explicit SVLensDistortionEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                          const std::shared_ptr<platform::Object> &parent = {});
    explicit SVLensDistortionEffectObject(const platform::StructuredDecoder &decoder);
    SVLensDistortionEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                                 const std::shared_ptr<platform::Object> &parent);
    explicit SVLensDistortionEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "center", "radius", "factor".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    std::shared_ptr<SVPoint> center() const { return m_values.center; }
    // Replaces the point object; an empty point is ignored.
    void setCenter(const std::shared_ptr<SVPoint> &center);
    double factor() const { return m_values.factor; }
    void setFactor(double factor);
    double radius() const { return m_values.radius; }
    void setRadius(double radius);

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    Values m_values;
};
