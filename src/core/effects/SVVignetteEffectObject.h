#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// Darkens the owner towards its edges: strength `factor`, extent `radius`, softness `feather`.
class SVVignetteEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double factor = 0.5;
        double radius = 1.0;
        double feather = 0.5;
    };

    enum class Key { type, enabled, amount, factor, radius, feather };
    friend QString toString(Key key);

    explicit SVVignetteEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                    const std::shared_ptr<platform::Object> &parent = {});
    explicit SVVignetteEffectObject(const platform::StructuredDecoder &decoder);
    SVVignetteEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                           const std::shared_ptr<platform::Object> &parent);
    explicit SVVignetteEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "factor", "radius", "feather".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double factor() const { return m_values.factor; }
    void setFactor(double factor);
    double radius() const { return m_values.radius; }
    void setRadius(double radius);
    double feather() const { return m_values.feather; }
    void setFeather(double feather);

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
